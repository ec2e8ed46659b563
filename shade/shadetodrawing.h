// A shade file straight to a 2D drawing: the seven settings records, then one
// line object for every polygon edge.
#pragma once

// Shade file (shadeHandle) to drawing (drawingHandle). 1 on success, else 0.
int shadeToDrawing();
