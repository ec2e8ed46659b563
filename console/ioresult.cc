/*
 * Reports through the program's own console, turning its bool into 1 or 0.
 */
#include "console/ioresult.h"

#include "console/console.h"

int ioresult(long result) { return console().ioresult(result) ? 1 : 0; }
