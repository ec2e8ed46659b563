// The translator of each mode of the library, for the programs built on it.
#pragma once

#include "interchange/context.h"
#include "tarvo/tarvo.h"

namespace tarvo {

interchange::Translator translatorof(Mode mode);

}  // namespace tarvo
