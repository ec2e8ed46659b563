// tarvo /d: the interchange text to a 2D drawing, one record per section.
#pragma once

// Reads textHandle from its first line and appends the records to
// drawingHandle. 1 on success, 0 on failure (errorFlag set).
int textToDrawing();
