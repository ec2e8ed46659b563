// tarvodxf: any bytes as a 2D drawing, a shade file or an interchange text
// give a DXF file that a small group-code reader takes apart: pairs of
// lines, each code a number of the DXF range and each value one line of
// printable bytes; sections that open and close in order, entities only in
// the ENTITIES section, reals that are finite numbers, and "0 EOF" last; or
// a clear error (only a text can fail, at its first line). The first byte
// says the kind (its low 7 bits mod 3) and, with bit 7, the markers reading.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "draw2d/texttodrawing.h"
#include "dxf/dxfwriter.h"
#include "fuzz/fuzzkit.h"
#include "platform/file.h"
#include "shade/shadetext.h"
#include "shapes/records.h"

using namespace fuzzkit;

namespace {

struct Converted {
  bool ok = false;
  std::string dxf;
  dxf::Report report;
};

Converted convert(int kind, const std::string& file, bool markers) {
  MemoryFile in(file), out;
  Converted c;
  shapes::Reading reading{markers};
  if (kind == 0) {
    shapes::BinarySource source(in, 128);
    c.ok = dxf::writedrawing(source, out, reading, c.report);
  } else if (kind == 1) {
    shapes::BinarySource source(in, 8);
    c.ok = dxf::writeshade(source, out, c.report);
  } else if (shapes::isshadetext(in)) {
    shapes::TextSource source(in, textToShade, 8);
    c.ok = dxf::writeshade(source, out, c.report);
  } else {
    shapes::TextSource source(in, textToDrawing, 128);
    c.ok = dxf::writedrawing(source, out, reading, c.report);
  }
  c.dxf = out.bytes();
  return c;
}

// Whether the codes `code` hold reals (points, sizes, angles).
bool realcode(int code) {
  return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
         (code >= 1010 && code <= 1059);
}

// Takes the DXF apart; FUZZ_CHECK stops on the first broken property.
void parse(std::string_view dxf) {
  FUZZ_CHECK(!dxf.empty() && dxf.back() == '\n');
  size_t at = 0;
  auto next = [&]() {
    size_t end = dxf.find('\n', at);
    FUZZ_CHECK(end != std::string_view::npos);
    std::string_view line = dxf.substr(at, end - at);
    at = end + 1;
    return line;
  };
  std::string section;
  bool insection = false, ended = false;
  while (at < dxf.size()) {
    FUZZ_CHECK(!ended);
    std::string codeline(next());
    char* end = nullptr;
    long code = std::strtol(codeline.c_str(), &end, 10);
    FUZZ_CHECK(!codeline.empty() && *end == '\0' && code >= 0 && code <= 1071);
    FUZZ_CHECK(at < dxf.size());
    std::string_view value = next();
    for (char c : value) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32 && c != 127);
    if (realcode(static_cast<int>(code))) {
      std::string v(value);
      double x = std::strtod(v.c_str(), &end);
      FUZZ_CHECK(!v.empty() && *end == '\0' && std::isfinite(x));
    }
    if (code != 0) continue;
    if (value == "SECTION") {
      FUZZ_CHECK(!insection);
      insection = true;
      std::string name(next());
      FUZZ_CHECK(name == "  2");
      section = next();
    } else if (value == "ENDSEC") {
      FUZZ_CHECK(insection);
      insection = false;
    } else if (value == "EOF") {
      FUZZ_CHECK(!insection);
      ended = true;
    } else if (value == "LINE" || value == "LWPOLYLINE" || value == "ELLIPSE" || value == "SPLINE" ||
               value == "HATCH" || value == "TEXT") {
      FUZZ_CHECK(insection && section == "ENTITIES");
    }
  }
  FUZZ_CHECK(ended);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int kind = (data[0] & 0x7F) % 3;
  bool markers = (data[0] & 0x80) != 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  Converted c = convert(kind, file, markers);
  if (!c.ok) {
    // Only a text can fail, at its first line: the files are in memory.
    FUZZ_CHECK(kind == 2 && !c.report.failure.empty());
    return 0;
  }
  parse(c.dxf);
  return 0;
}
