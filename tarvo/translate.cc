#include "draw2d/drawingtotext.h"
#include "draw2d/texttodrawing.h"
#include "lib/console.h"
#include "lib/file.h"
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

// The caller's sink as the console's.
class ToCaller final : public ::Sink {
 public:
  explicit ToCaller(tarvo::Sink& to) : to_(to) {}
  bool write(std::string_view bytes) override {
    to_.write(bytes);
    return true;
  }

 private:
  tarvo::Sink& to_;
};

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
  MemoryFile in{std::string(input)}, out;
  ToCaller sink(console);
  bool ok;
  {
    Console screen(sink);
    interchange::Options options = optionsof(switches);
    interchange::Carry carry;
    interchange::Context ctx{options, screen, in, out, carry};
    ok = translator(ctx);
  }
  output = out.bytes();
  return ok;
}

const char* version() { return TARVO_VERSION; }

}  // namespace tarvo
