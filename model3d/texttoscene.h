// The interchange text to scene file translation (/d /3).
#pragma once

#include "interchange/context.h"

// Reads the text ctx.in and writes one 32-byte record per section to the
// scene file ctx.out: the kind's new record with every key line applied, or
// 32 zero bytes for a section of no known kind.
bool textToScene(interchange::Context& ctx);
