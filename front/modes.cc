#include "front/modes.h"

#include "draw2d/drawingtotext.h"
#include "draw2d/texttodrawing.h"
#include "model3d/scenetotext.h"
#include "model3d/texttoscene.h"
#include "shade/shadetext.h"
#include "shade/shadetodrawing.h"

namespace {

const Mode modes[] = {
    {textToDrawing,
     ".twg", ".2d",
     "Tarvo ascii file: %s to Drawing file: %s %s", "%sClosing Tarvo ascii file..."},
    {drawingToText,
     ".2d", ".twg",
     "Drawing file: %s to Tarvo ascii file: %s%s", "%sClosing Drawing file..."},
    {textToScene,
     ".twg", ".3d",
     "Tarvo ascii file: %s to Scene file: %s %s", "%sClosing Tarvo ascii file..."},
    {sceneToText,
     ".3d", ".twg",
     "Scene file: %s to Tarvo ascii file: %s%s", "%sClosing Scene file..."},
    {textToShade,
     ".twg", ".shd",
     "Tarvo ascii file: %s to Shade file: %s %s", "%sClosing Tarvo ascii file..."},
    {shadeToText,
     ".shd", ".twg",
     "Shade file: %s to Tarvo ascii file: %s%s", "%sClosing Shade file..."},
    {shadeToDrawing,
     ".shd", ".2d",
     "Shade file: %s to Drawing file: %s%s", "%sClosing Shade file..."},
};

}  // namespace

const Mode& modefor(Direction direction, Kind kind) {
  if (direction == Direction::shadeToDrawing) return modes[6];
  int row = kind == Kind::drawing ? 0 : kind == Kind::scene ? 2 : 4;
  return modes[row + (direction == Direction::toText ? 1 : 0)];
}
