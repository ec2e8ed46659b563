// The translation run: completes the names, refuses a translation onto its own
// input, opens the input, creates the output, calls the mode's translator and
// closes both files, or aborts and removes the partial output. A first name
// whose name part is "*" translates every matching file of its directory, on
// every core, showing and leaving what one file after another would.
#pragma once

#include <string>

#include "front/modes.h"

// True when every file of the run was translated; the first failure ends
// the run (false), and no file after it is shown or left.
bool translationRun(const Mode& mode, const std::string& firstName, const std::string& secondName,
                    const interchange::Options& options);
