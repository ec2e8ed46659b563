// The shade file and its interchange text: the one section "ST:SHD" with an
// SC line for the header, a PY line for each polygon record (the end record
// included), a PT line for each point record, and "EOF".
#pragma once

#include "interchange/context.h"

// Shade file (ctx.in) to text (ctx.out).
bool shadeToText(interchange::Context& ctx);

// Text (ctx.in) to shade file (ctx.out).
bool textToShade(interchange::Context& ctx);
