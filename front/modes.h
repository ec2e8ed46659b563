// The seven translation modes of tarvo: which translator runs, the default
// extensions and the messages of each.
#pragma once

#include "interchange/context.h"
#include "tarvo/tarvo.h"

struct Mode {
  tarvo::Mode mode;
  const char* inext;
  const char* outext;
  const char* opening;  // filled with the input path, the output path and CR LF
  const char* closing;  // filled with CR LF
};

enum class Direction { toBinary = 0, toText = 1, shadeToDrawing = 2 };
enum class Kind { drawing = 2, scene = 3, shade = 4 };

const Mode& modefor(Direction direction, Kind kind);
