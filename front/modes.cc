/*
 * Holds a fixed table with the extensions and messages of each translation, and picks the row for
 * a direction and kind. A separate check tells whether a file extension belongs to a different
 * kind of file than the one expected.
 */
#include "front/modes.h"

#include "text/strings.h"

namespace {

// Row order matters, as modefor() computes indexes: each kind has two adjacent rows, from text
// first, and shade to drawing stays at index 6.
const Mode modes[] = {
    {tarvo::Mode::textToDrawing,
     ".twg", ".2d",
     "Tarvo ascii file: %s to Drawing file: %s %s", "%sClosing Tarvo ascii file..."},
    {tarvo::Mode::drawingToText,
     ".2d", ".twg",
     "Drawing file: %s to Tarvo ascii file: %s%s", "%sClosing Drawing file..."},
    {tarvo::Mode::textToScene,
     ".twg", ".3d",
     "Tarvo ascii file: %s to Scene file: %s %s", "%sClosing Tarvo ascii file..."},
    {tarvo::Mode::sceneToText,
     ".3d", ".twg",
     "Scene file: %s to Tarvo ascii file: %s%s", "%sClosing Scene file..."},
    {tarvo::Mode::textToShade,
     ".twg", ".shd",
     "Tarvo ascii file: %s to Shade file: %s %s", "%sClosing Tarvo ascii file..."},
    {tarvo::Mode::shadeToText,
     ".shd", ".twg",
     "Shade file: %s to Tarvo ascii file: %s%s", "%sClosing Shade file..."},
    {tarvo::Mode::shadeToDrawing,
     ".shd", ".2d",
     "Shade file: %s to Drawing file: %s%s", "%sClosing Shade file..."},
};

}  // namespace

const Mode& modefor(Direction direction, Kind kind) {
  if (direction == Direction::shadeToDrawing) return modes[6];
  // Scene to text, for example, gives 2 + 1 = row 3.
  int row = kind == Kind::drawing ? 0 : kind == Kind::scene ? 2 : 4;
  return modes[row + (direction == Direction::toText ? 1 : 0)];
}

// Own must be in lower case, since only ext is lowered: ".SHD" against ".2d" is true. An unlisted
// or empty extension gives false.
bool anotherkind(const std::string& ext, const char* own) {
  std::string lowered = ext;
  strlower(lowered);
  for (const char* kind : {".2d", ".3d", ".shd", ".twg"}) {
    if (lowered == kind) return lowered != own;
  }
  return false;
}
