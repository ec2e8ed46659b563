// A program built on libtarvo: translates one file in one of the seven
// modes and shows the library's console bytes, line ends made Unix ones.
//
//   translate MODE INPUT OUTPUT
//
// MODE is one of drawing-to-text, text-to-drawing, scene-to-text,
// text-to-scene, shade-to-text, text-to-shade, shade-to-drawing.
#include <tarvo/tarvo.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Writes the console bytes to standard output without the CR of each line
// end, the bell and the meter's backspaces.
class Terminal final : public tarvo::Sink {
 public:
  void write(std::string_view bytes) override {
    for (char c : bytes) {
      if (c != '\r' && c != '\a' && c != '\b') std::putchar(c);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  static const struct {
    const char* name;
    tarvo::Mode mode;
  } modes[] = {
      {"drawing-to-text", tarvo::Mode::drawingToText}, {"text-to-drawing", tarvo::Mode::textToDrawing},
      {"scene-to-text", tarvo::Mode::sceneToText},     {"text-to-scene", tarvo::Mode::textToScene},
      {"shade-to-text", tarvo::Mode::shadeToText},     {"text-to-shade", tarvo::Mode::textToShade},
      {"shade-to-drawing", tarvo::Mode::shadeToDrawing},
  };
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s MODE INPUT OUTPUT (libtarvo %s)\n", argv[0], tarvo::version());
    return 2;
  }
  for (const auto& m : modes) {
    if (std::strcmp(argv[1], m.name) != 0) continue;
    // A hidden temporary file goes with the process on Ctrl-C.
    tarvo::removetemporariesonsignal();
    Terminal terminal;
    bool ok = tarvo::translatefile(m.mode, argv[2], argv[3], tarvo::Switches{}, terminal);
    std::printf("\n%s\n", ok ? "translated" : "failed");
    return ok ? 0 : 1;
  }
  std::fprintf(stderr, "%s: unknown mode %s\n", argv[0], argv[1]);
  return 2;
}
