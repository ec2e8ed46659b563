// The interchange text to scene file translation (/d /3).
#pragma once

// Reads the text in textHandle and writes one 32-byte record per section to
// the scene file in drawingHandle: the kind's new record with every key line
// applied, or 32 zero bytes for a section of no known kind. Returns 1 on
// success, 0 with errorFlag set.
int textToScene();
