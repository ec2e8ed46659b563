// The scene file to interchange text translation (/t /3).
#pragma once

#include "interchange/context.h"

// Reads the scene file ctx.in record by record and writes one text section
// per record to ctx.out, then "EOF". NULDATA records and records of no known
// kind get no section.
bool sceneToText(interchange::Context& ctx);
