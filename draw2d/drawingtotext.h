// tarvo /t: a 2D drawing to the interchange text, one section per record.
#pragma once

#include "interchange/context.h"

// Reads the drawing ctx.in from byte 0 and writes its text to ctx.out.
bool drawingToText(interchange::Context& ctx);
