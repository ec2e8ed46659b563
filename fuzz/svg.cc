// tarvosvg: any bytes as a 2D drawing, a shade file or an interchange text
// give a well-formed SVG (checked by a real XML parser) in which no
// coordinate or size is NaN or infinite; a drawing's picture is the same
// whatever the memory budget. The first byte says the kind (its low 7 bits
// mod 3) and, with bit 7, a small budget.
#include <cstring>

#include "draw2d/texttodrawing.h"
#include "fuzz/fuzzkit.h"
#include "platform/file.h"
#include "shade/shadetext.h"
#include "svg/drawingsvg.h"
#include "shapes/records.h"
#include "svg/shadesvg.h"
#include "svg/svgcheck.h"

using namespace fuzzkit;

namespace {

struct Picture {
  bool ok = false;
  std::string svg;
  svg::Report report;
};

Picture render(int kind, const std::string& file, size_t budget) {
  MemoryFile in(file), out;
  Picture p;
  if (kind == 0) {
    shapes::BinarySource source(in, 128);
    p.ok = svg::renderdrawing(source, out, "fuzz.2d", p.report, {}, budget);
  } else if (kind == 1) {
    shapes::BinarySource source(in, 8);
    p.ok = svg::rendershade(source, out, "fuzz.shd", p.report);
  } else if (shapes::isshadetext(in)) {
    shapes::TextSource source(in, textToShade, 8);
    p.ok = svg::rendershade(source, out, "fuzz.twg", p.report);
  } else {
    shapes::TextSource source(in, textToDrawing, 128);
    p.ok = svg::renderdrawing(source, out, "fuzz.twg", p.report, {}, budget);
  }
  p.svg = out.bytes();
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int kind = (data[0] & 0x7F) % 3;
  size_t budget = (data[0] & 0x80) != 0 ? 300 : svg::defaultbudget;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  Picture p = render(kind, file, budget);
  if (!p.ok) {
    // Only a text can fail, at its first line: the files are in memory.
    FUZZ_CHECK(kind == 2 && !p.report.failure.empty());
    return 0;
  }
  svgcheck::Document doc(p.svg);
  FUZZ_CHECK(doc.ok());
  for (const std::string& v : doc.values("//@d | //@points | //@x | //@y | //@width | //@height | //@viewBox | "
                                         "//@font-size | //@stroke-width")) {
    FUZZ_CHECK(v.find_first_of("nNiI") == std::string::npos);
  }
  if (kind == 0) {
    Picture other = render(kind, file, budget == 300 ? svg::defaultbudget : 300);
    FUZZ_CHECK(other.ok && other.svg == p.svg);
  }
  return 0;
}
