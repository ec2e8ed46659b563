// The translator of each mode of the library, for the programs built on it.
#pragma once

#include "interchange/context.h"
#include "tarvo/tarvo.h"

// Outside namespace tarvo: not part of the library's interface.
interchange::Translator translatorof(tarvo::Mode mode);
