/*
 * Checks translations by running them backwards in memory: text is first scanned for its line
 * rules, then translated back and measured or compared with what went in. The drawing checks
 * compare sizes only, one 128-byte record per section. The shade check compares bytes, against
 * records gathered by a separate walk over the file.
 */
#include "fuzz/properties.h"

#include <cmath>
#include <cstring>

#include "interchange/textsyntax.h"
#include "fuzz/fuzzkit.h"

namespace fuzzkit {

namespace {

constexpr size_t drawingrecord = 128;
constexpr size_t shaderecord = 8;

int16_t word(std::string_view bytes, size_t at) {
  int16_t value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

bool isnanat(std::string_view bytes, size_t at) {
  float value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return std::isnan(value);
}

}  // namespace

void checkwrittentext(const std::string& text) {
  FUZZ_CHECK(text.ends_with("EOF\r\n"));
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
      // Only bytes from 32 up count towards the length, so a line needs three of them; the closing
      // EOF just passes.
      FUZZ_CHECK(length >= 3);
      ++i;
      length = 0;
      continue;
    }
    FUZZ_CHECK(c != '\n' && c != '\x1A');
    // Other control bytes are dropped by the reader and break no line.
    if (static_cast<unsigned char>(c) >= 32) FUZZ_CHECK(++length <= 3 + static_cast<size_t>(interchange::valuemax));
  }
}

size_t sections(std::string_view text) {
  size_t count = text.starts_with("ST:") ? 1 : 0;
  // Stepping 2 past a match skips its CR LF, so the search goes on from the ST: itself.
  for (size_t at = 0; (at = text.find("\r\nST:", at)) != std::string_view::npos; at += 2) ++count;
  return count;
}

std::string checkdrawingtext(const std::string& text) {
  Result back = translate(texttodrawing(), text);
  FUZZ_CHECK(back.ok);
  FUZZ_CHECK(back.output.size() == sections(text) * drawingrecord);
  return back.output;
}

void checkdrawingfromtext(const std::string& drawing, const interchange::Options& options) {
  interchange::Options going = options;
  going.overrideBadFirst = true;
  Result text = translate(drawingtotext(), drawing, going);
  FUZZ_CHECK(text.ok);
  checkwrittentext(text.output);
  std::string again = checkdrawingtext(text.output);
  FUZZ_CHECK(again.size() == drawing.size());
}

ShadeWalk walkshade(std::string_view file) {
  // Rounds up, so 17 bytes make 3 records; an empty file counts 0 but is still padded to one zero
  // header.
  size_t count = (file.size() + shaderecord - 1) / shaderecord;
  std::string padded(file);
  padded.resize(std::max<size_t>(count, 1) * shaderecord, '\0');
  auto record = [&padded](size_t n) { return std::string_view(padded).substr(n * shaderecord, shaderecord); };

  ShadeWalk walk;
  walk.records = record(0);
  walk.nan = isnanat(record(0), 4);
  size_t next = 1;
  while (next < count) {
    std::string_view polygon = record(next++);
    walk.records += polygon;
    walk.nan |= isnanat(polygon, 4);
    int corners = word(polygon, 0);
    int read = 0;
    while (read < corners && next < count) {
      std::string_view point = record(next++);
      walk.records += point;
      walk.nan |= isnanat(point, 0) || isnanat(point, 4);
      ++read;
    }
    // Points read in a row give one edge fewer than points, even when the file is cut: 4 corners
    // with 3 points read give 2 edges. A complete polygon of more than 2 corners gains its closing
    // edge below, so 4 corners give 4.
    if (corners >= 2 && read >= 1) walk.edges = static_cast<uint16_t>(walk.edges + read - 1);
    if (read < corners) break;  // the file ends inside the polygon
    if (corners > 2) ++walk.edges;
    if (corners <= 0) break;  // the end record
  }
  return walk;
}

void checkshadetext(std::string_view file, const std::string& text) {
  checkwrittentext(text);
  Result back = translate(texttoshade(), text);
  FUZZ_CHECK(back.ok);
  ShadeWalk walk = walkshade(file);
  if (!walk.nan) FUZZ_CHECK(back.output == walk.records);
}

}  // namespace fuzzkit
