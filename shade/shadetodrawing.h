// A shade file straight to a 2D drawing: the seven settings records, then one
// line object for every polygon edge.
#pragma once

#include "interchange/context.h"

// Shade file (ctx.in) to drawing (ctx.out).
bool shadeToDrawing(interchange::Context& ctx);
