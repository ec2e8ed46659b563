/*
 * Forwards the meter calls to the program's one console, which keeps their state.
 */
#include "console/meter.h"

#include "console/console.h"

void workstart() { console().workstart(); }

void workshow(int64_t done, int64_t total) { console().workshow(done, total); }

int stoppoll() { return 0; }
