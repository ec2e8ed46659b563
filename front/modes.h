// The seven translation modes of tarvo: which translator runs, the default
// extensions and the messages of each.
#pragma once

#include <string>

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

// True when `ext` (".2D", say) is the extension of one of the four kinds of
// file (.2d, .3d, .shd, .twg, in any letter case) other than `own`'s.
bool anotherkind(const std::string& ext, const char* own);
