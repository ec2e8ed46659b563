// The translation run: completes the names, refuses a translation onto its own
// input, opens the input, creates the output, calls the mode's translator and
// closes both files, or aborts and removes the partial output. A first name
// whose name part is "*" translates every matching file of its directory.
#pragma once

#include <string>

#include "front/modes.h"

// Returns only when every file of the run was translated; every failure ends
// the program with status -1.
void translationRun(const Mode& mode, const std::string& firstName, const std::string& secondName,
                    const interchange::Options& options);
