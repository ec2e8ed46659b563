// tarvo /t: a 2D drawing to the interchange text, one section per record.
#pragma once

// Reads drawingHandle from byte 0 and writes textHandle. 1 on success, 0 on
// failure (errorFlag set).
int drawingToText();
