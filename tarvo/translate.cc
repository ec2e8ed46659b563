#include "draw2d/drawingtotext.h"
#include "draw2d/texttodrawing.h"
#include "interchange/inmemory.h"
#include "model3d/scenetotext.h"
#include "model3d/texttoscene.h"
#include "shade/shadetext.h"
#include "shade/shadetodrawing.h"
#include "tarvo/tarvo.h"
#include "tarvo/translators.h"

#ifndef TARVO_VERSION
#define TARVO_VERSION "0.0.0"
#endif

namespace tarvo {

namespace {

interchange::Options optionsof(const Switches& switches) {
  interchange::Options options;
  options.longFormat = switches.longFormat;
  options.overrideBadFirst = switches.overrideBadFirst;
  return options;
}

}  // namespace

interchange::Translator translatorof(Mode mode) {
  switch (mode) {
    case Mode::textToDrawing: return textToDrawing;
    case Mode::drawingToText: return drawingToText;
    case Mode::textToScene: return textToScene;
    case Mode::sceneToText: return sceneToText;
    case Mode::textToShade: return textToShade;
    case Mode::shadeToText: return shadeToText;
    case Mode::shadeToDrawing: return shadeToDrawing;
  }
  return nullptr;
}

bool translate(Mode mode, std::string_view input, std::string& output, const Switches& switches, Sink& console) {
  interchange::Translator translator = translatorof(mode);
  if (translator == nullptr) return false;
  interchange::Translated got = interchange::translateinmemory(translator, input, optionsof(switches));
  console.write(got.console);
  output = std::move(got.output);
  return got.ok;
}

const char* version() { return TARVO_VERSION; }

}  // namespace tarvo
