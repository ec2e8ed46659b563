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
     ".twg", &textHandle, ".2d", &drawingHandle,
     "Tarvo ascii file: %s to Drawing file: %s %s", "%sClosing Tarvo ascii file..."},
    {drawingToText,
     ".2d", &drawingHandle, ".twg", &textHandle,
     "Drawing file: %s to Tarvo ascii file: %s%s", "%sClosing Drawing file..."},
    {textToScene,
     ".twg", &textHandle, ".3d", &drawingHandle,
     "Tarvo ascii file: %s to Scene file: %s %s", "%sClosing Tarvo ascii file..."},
    {sceneToText,
     ".3d", &drawingHandle, ".twg", &textHandle,
     "Scene file: %s to Tarvo ascii file: %s%s", "%sClosing Scene file..."},
    {textToShade,
     ".twg", &textHandle, ".shd", &shadeHandle,
     "Tarvo ascii file: %s to Shade file: %s %s", "%sClosing Tarvo ascii file..."},
    {shadeToText,
     ".shd", &shadeHandle, ".twg", &textHandle,
     "Shade file: %s to Tarvo ascii file: %s%s", "%sClosing Shade file..."},
    {shadeToDrawing,
     ".shd", &shadeHandle, ".2d", &drawingHandle,
     "Shade file: %s to Drawing file: %s%s", "%sClosing Shade file..."},
};

}  // namespace

const Mode& modefor(Direction direction, Kind kind) {
  if (direction == Direction::shadeToDrawing) return modes[6];
  int row = kind == Kind::drawing ? 0 : kind == Kind::scene ? 2 : 4;
  return modes[row + (direction == Direction::toText ? 1 : 0)];
}
