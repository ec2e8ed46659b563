#include <cerrno>
#include <exception>

#include "draw2d/drawingtotext.h"
#include "draw2d/texttodrawing.h"
#include "interchange/inmemory.h"
#include "console/console.h"
#include "platform/file.h"
#include "platform/outfile.h"
#include "platform/sys.h"
#include "model3d/scenetotext.h"
#include "model3d/texttoscene.h"
#include "shade/shadetext.h"
#include "shade/shadetodrawing.h"
#include "tarvo/tarvo.h"
#include "tarvo/translators.h"

#ifndef TARVO_VERSION
#define TARVO_VERSION "0.0.0"
#endif

interchange::Translator translatorof(tarvo::Mode mode) {
  using tarvo::Mode;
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

namespace tarvo {

namespace {

// The caller's sink as the console's. Once the caller's write has thrown,
// or while an exception unwinds the call, nothing more reaches the caller:
// the console writes what it holds back when it is destroyed, and a throw
// from there would end the process.
class ToCaller final : public ::Sink {
 public:
  explicit ToCaller(tarvo::Sink& to) : to_(to) {}
  bool write(std::string_view bytes) override {
    if (broken_ || std::uncaught_exceptions() > unwinding_) return false;
    // Stays set if the write throws.
    broken_ = true;
    to_.write(bytes);
    broken_ = false;
    return true;
  }

 private:
  tarvo::Sink& to_;
  const int unwinding_ = std::uncaught_exceptions();
  bool broken_ = false;
};

// The input of a translation, closed on every way out.
struct ClosedAtEnd {
  int& handle;
  ~ClosedAtEnd() { fileclose(handle); }
};

// The output of a translation: unless it was saved, the file written and
// its hidden name are removed and its directory closed on every way out (an
// earlier file of the real name stays as it was). A saved output has
// nothing left to remove.
struct DroppedAtEnd {
  Output& file;
  int& handle;
  ~DroppedAtEnd() { outputdrop(file, handle); }
};

interchange::Options optionsof(const Switches& switches) {
  interchange::Options options;
  options.longFormat = switches.longFormat;
  options.overrideBadFirst = switches.overrideBadFirst;
  return options;
}

}  // namespace

bool translate(Mode mode, std::string_view input, std::string& output, const Switches& switches, Sink& console) {
  interchange::Translator translator = translatorof(mode);
  if (translator == nullptr) return false;
  interchange::Translated got = interchange::translateinmemory(translator, input, optionsof(switches));
  console.write(got.console);
  output = std::move(got.output);
  return got.ok;
}

bool translatefile(Mode mode, const std::string& input, const std::string& output, const Switches& switches,
                   Sink& console) {
  interchange::Translator translator = translatorof(mode);
  if (translator == nullptr) return false;
  ToCaller sink(console);
  Console screen(sink);
  if (hostsame(input, output)) {
    screen.write("Cannot translate to file of the same name.");
    return false;
  }
  int source = hostopen(input, 0);
  if (!screen.ioresult(source)) return false;
  ClosedAtEnd closesource{source};
  Output file;
  int target = outputopen(file, output);
  DroppedAtEnd droptarget{file, target};
  bool ok = screen.ioresult(target);
  if (ok) {
    interchange::Options options = optionsof(switches);
    interchange::Carry carry;
    interchange::Context ctx{options, screen, *diskfile(source), *diskfile(target), carry};
    ok = translator(ctx) && !ctx.failed;
    // A read that failed was taken for the end of the input.
    if (ok && fileerror(source) != 0) {
      errno = fileerror(source);
      ok = screen.ioresult(-1);
    }
    // Everything for the sink goes out before the output takes its name: a
    // sink that throws then leaves no output behind.
    screen.flush();
    ok = ok && screen.ioresult(outputsave(file, target) ? 0 : -1);
  }
  return ok;
}

void removetemporariesonsignal() { sys::removeonendingsignals(); }

const char* version() { return TARVO_VERSION; }

}  // namespace tarvo
