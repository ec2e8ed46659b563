// tarvo /d: the interchange text to a 2D drawing, one record per section.
#pragma once

#include "interchange/context.h"

// Reads the text ctx.in from its first line and appends one record per
// section to the drawing ctx.out. The meter's total starts from what the
// text before it in a batch left (ctx.carry) and TT lines set it.
bool textToDrawing(interchange::Context& ctx);
