/*
 * Translates a file to the interchange text and back in memory, then walks both versions in step,
 * one Reader on each, to explain what changed. The two translations come first, and a failure in
 * either ends the call with a message and no comparison. Each pair of records goes through two
 * passes: fields whose value changed, then differing bytes that no changed field accounts for.
 * Both passes append to the same RoundTrip, whose verdict is set last.
 */
#include "tarvo/roundtrip.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "draw2d/drawingtotext.h"
#include "draw2d/texttodrawing.h"
#include "interchange/inmemory.h"
#include "model3d/scenetotext.h"
#include "model3d/texttoscene.h"
#include "shade/shadetext.h"

namespace tarvo {

namespace {

// Reals are compared by their bits, not with ==: 0.0 and -0.0 are equal to == but differ here, and
// a NaN with the same bits counts as unchanged. Only a's type picks the member compared, so both
// fields must be of the same type.
bool samevalue(const Field& a, const Field& b) {
  switch (a.type) {
    case ValueType::real:
    case ValueType::single: return std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
    case ValueType::text: return a.text == b.text;
    case ValueType::levels: return a.levels == b.levels;
    default: return a.integer == b.integer;
  }
}

std::string valuetext(const Field& f) {
  switch (f.type) {
    case ValueType::real:
    case ValueType::single: return realtext(f.real, f.type == ValueType::single);
    case ValueType::text: return "\"" + f.text + "\"";
    case ValueType::levels: {
      // Levels 1 and 3 read "levels 1 3".
      std::string out = "levels";
      for (int n : f.levels) out += " " + std::to_string(n);
      return f.levels.empty() ? "no level" : out;
    }
    default: return std::to_string(f.integer);
  }
}

// What printing a real with 15 significant digits and reading it back
// gives, as the two directions of the text do it.
double fifteendigits(const Field& f) {
  // In the C locale's form whatever locale the host has set, as the
  // translators print and read.
  char text[64];
  // 0.30000000000000004 is printed as 0.3 and read back as 0.3, another double, so such a value
  // does not survive.
  std::to_chars_result end = std::to_chars(text, text + sizeof text, f.real, std::chars_format::general, 15);
  double back = 0;
  std::from_chars(text, end.ptr, back);
  // A single is narrowed to float and widened again, so the result has the form of a float held in
  // a double and can be matched bit by bit with f.real.
  return f.type == ValueType::single ? static_cast<double>(static_cast<float>(back)) : back;
}

std::string fieldname(const Field& f) {
  return f.count > 1 ? std::string(f.key) + " " + std::to_string(f.index + 1) : std::string(f.key);
}

// The first cause that fits wins, from the most specific to the plain statement of both values.
// The order matters: a fixed text explains the change of a real whether or not 15 digits could
// hold it.
std::string reason(const Field& was, const Field& back, const Record& record) {
  for (const Damage& d : record.damage) {
    if (d.kind == DamageKind::outofrange && d.key == was.key) return d.what;
  }
  if (was.fixed != nullptr) {
    return std::string("the text writes \"") + was.fixed + "\" for it whatever the record holds: " + valuetext(was) +
           " comes back as " + valuetext(back);
  }
  if (was.type == ValueType::real || was.type == ValueType::single) {
    double fifteen = fifteendigits(was);
    if (std::memcmp(&fifteen, &was.real, sizeof fifteen) != 0) {
      return "a real that 15 digits cannot hold: " + valuetext(was) + " comes back as " + valuetext(back);
    }
  }
  return "the text carries " + valuetext(was) + " back as " + valuetext(back);
}

// Compares one record of the file with the record that its text gave back.
void compare(const Record& was, const Record& back, RoundTrip& out) {
  const std::string& a = was.bytes;
  const std::string& b = back.bytes;
  // One flag for each byte of the original record, set by the field pass so that the second pass
  // does not report the same byte again.
  std::vector<bool> explained(a.size(), false);
  bool any = false;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) {
      any = true;
      ++out.bytes;
    }
  }
  if (!any) return;
  std::string kind = was.kind;
  if (was.pictureclass[0] != '\0') kind += std::string(" ") + was.pictureclass;
  for (size_t n = 0; n < was.fields.size() && n < back.fields.size(); ++n) {
    const Field& f = was.fields[n];
    const Field& g = back.fields[n];
    if (samevalue(f, g)) continue;
    // The span runs from the first to the last differing byte of the field: if bytes 10 and 13
    // differ, it is 10 to 13, though 11 and 12 may agree.
    int first = -1, last = -1;
    for (int i = f.offset; i < f.offset + f.size && i < static_cast<int>(a.size()); ++i) {
      if (a[static_cast<size_t>(i)] == b[static_cast<size_t>(i)]) continue;
      if (first < 0) first = i;
      last = i;
      explained[static_cast<size_t>(i)] = true;
    }
    if (first < 0) continue;
    out.differences.push_back({was.number, kind, first, last, fieldname(f), reason(f, g, was)});
  }
  // The bytes left: in no field whose value changed.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i] || explained[i]) continue;
    // Neighbouring unexplained bytes make one entry: if 20, 21 and 22 differ, it covers 20 to 22,
    // and the loop goes on at 23.
    size_t end = i;
    while (end + 1 < a.size() && a[end + 1] != b[end + 1] && !explained[end + 1]) ++end;
    std::string key;
    std::string why = "bytes that no field holds, which the text does not carry";
    for (const Field& f : was.fields) {
      // The field holding the run's first byte names the whole run. Had that field's value
      // changed, the first pass would have marked the byte, so the cause lies beside the value and
      // not in it.
      if (static_cast<int>(i) >= f.offset && static_cast<int>(i) < f.offset + f.size) {
        key = fieldname(f);
        why = f.type == ValueType::text ? "bytes after the terminator of a text, which the text does not carry"
                                        : "bits beside the field's that no field holds, which the text does not carry";
        break;
      }
    }
    out.differences.push_back({was.number, kind, static_cast<int>(i), static_cast<int>(end), key, why});
    i = end;
  }
}

}  // namespace

RoundTrip roundtrip(FileKind kind, std::string_view file) {
  RoundTrip out;
  interchange::Translator there = kind == FileKind::drawing ? drawingToText : kind == FileKind::scene ? sceneToText : shadeToText;
  interchange::Translator back = kind == FileKind::drawing ? textToDrawing : kind == FileKind::scene ? textToScene : textToShade;
  interchange::Translated text = interchange::translateinmemory(there, file);
  if (!text.ok) {
    out.failure = "the translation to text fails";
    return out;
  }
  interchange::Translated again = interchange::translateinmemory(back, text.output);
  if (!again.ok) {
    out.failure = "its text does not translate back";
    return out;
  }
  InputKind as = kind == FileKind::drawing ? InputKind::drawing : kind == FileKind::scene ? InputKind::scene : InputKind::shade;
  // Two readers, so that the current record of each side can be held at the same time.
  Reader a, b;
  a.openbytes(file, as);
  b.openbytes(again.output, as);
  const Record* ra = nullptr;
  const Record* rb = nullptr;
  int64_t records = 0;
  while ((ra = a.next()) != nullptr && (rb = b.next()) != nullptr) {
    ++records;
    size_t before = out.differences.size();
    compare(*ra, *rb, out);
    // After a record that the text left out or added, every record that
    // follows is compared with its neighbour: one is enough.
    if (file.size() != again.output.size() && out.differences.size() != before) break;
  }
  if (file.size() != again.output.size()) {
    out.differences.push_back({-1, "", 0, 0, "",
                               "the file has " + std::to_string(file.size()) + " bytes, and its text gives back " +
                                   std::to_string(again.output.size())});
  }
  // The whole files are compared as well, because the loop stops when either reader runs out and
  // so may leave bytes that no pair of records covered.
  out.survives = out.differences.empty() && file == again.output;
  return out;
}

}  // namespace tarvo
