/*
 * Builds JSON by appending to a caller's string, with no document tree and no check of nesting.
 * Strings pass through a UTF-8 check and reals through one function that quotes non-finite values,
 * so both rules hold for fields and shapes alike. The functions for fields and shapes write
 * members that begin with a comma, so the caller must already have opened an object and written a
 * member in it.
 */
#include "info/json.h"

#include <cstdint>
#include <cstdio>

namespace info {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t utf8length(std::string_view s) {
  // Unsigned, so that bytes from 0x80 up compare correctly where char is signed.
  auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  // The bounds test comes first, so a sequence cut off by the end of the text gives 0. Only b(0)
  // is read unchecked, so the text must not be empty.
  auto tail = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  uint8_t c = b(0);
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so these
  // fall through to 0.
  if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!tail(1) || !tail(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!tail(1) || !tail(2) || !tail(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;
    // Would lie above U+10FFFF.
    if (c == 0xF4 && b(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

void appendstring(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    char c = text[0];
    size_t n = utf8length(text);
    if (n == 0) {
      out += "\\ufffd";
      // Only the bad byte is skipped and decoding resumes at the next one: E2 82 41 gives two
      // replacement characters, then A.
      n = 1;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<uint8_t>(c)));
      out += escaped;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  out += '"';
}

void appendreal(std::string& out, double x, bool single) {
  std::string text = tarvo::realtext(x, single);
  if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
    appendstring(out, text);
  } else {
    out += text;
  }
}

void appendvalue(std::string& out, const tarvo::Field& f) {
  switch (f.type) {
    case tarvo::ValueType::real: appendreal(out, f.real); break;
    case tarvo::ValueType::single: appendreal(out, f.real, true); break;
    case tarvo::ValueType::text: appendstring(out, f.text); break;
    case tarvo::ValueType::levels: {
      out += '[';
      for (size_t i = 0; i < f.levels.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(f.levels[i]);
      }
      out += ']';
      break;
    }
    default: out += std::to_string(f.integer); break;
  }
}

void appendfields(std::string& out, const tarvo::Record& record) {
  // One pass per object, so fields of the two parts may be interleaved in the record.
  for (bool classpart : {false, true}) {
    if (classpart && record.pictureclass[0] == '\0') break;
    out += classpart ? ",\"classfields\":{" : ",\"fields\":{";
    bool first = true;
    for (const tarvo::Field& f : record.fields) {
      if (f.classpart != classpart) continue;
      // Index 0 writes the key and the last index closes the array, so a key's values must be
      // adjacent and in order: three values 1, 2, 3 under K come out as "K":[1,2,3].
      if (f.index == 0) {
        if (!first) out += ',';
        first = false;
        appendstring(out, f.key);
        out += ':';
        if (f.count > 1) out += '[';
      } else {
        out += ',';
      }
      appendvalue(out, f);
      if (f.count > 1 && f.index == f.count - 1) out += ']';
    }
    out += '}';
  }
}

namespace {

void appendpoint(std::string& out, const tarvo::Point& p) {
  out += '[';
  appendreal(out, p.x);
  out += ',';
  appendreal(out, p.y);
  out += ']';
}

// The name is written unescaped, so it must need no escaping.
void appendmember(std::string& out, const char* name, double x) {
  out += ",\"";
  out += name;
  out += "\":";
  appendreal(out, x);
}

}  // namespace

void appendshapes(std::string& out, const tarvo::Record& record) {
  if (record.shapes.empty()) return;
  out += ",\"shapes\":[";
  for (size_t i = 0; i < record.shapes.size(); ++i) {
    const tarvo::Shape& s = record.shapes[i];
    if (i > 0) out += ',';
    out += "{\"kind\":";
    appendstring(out, tarvo::shapename(s.kind));
    out += ",\"level\":" + std::to_string(s.level) + ",\"pen\":" + std::to_string(s.pen) +
           ",\"record\":" + std::to_string(s.record);
    if (s.kind == tarvo::ShapeKind::arc) {
      out += ",\"centre\":";
      appendpoint(out, s.centre);
      out += ",\"axes\":";
      // The two radii share the pair form of a point, x radius first.
      appendpoint(out, {s.rx, s.ry});
      appendmember(out, "rotation", s.rotation);
      appendmember(out, "start", s.start);
      appendmember(out, "sweep", s.sweep);
    } else {
      out += ",\"points\":[";
      for (size_t n = 0; n < s.points.size(); ++n) {
        if (n > 0) out += ',';
        appendpoint(out, s.points[n]);
      }
      out += ']';
    }
    if (s.kind == tarvo::ShapeKind::polyline) out += std::string(",\"closed\":") + (s.closed ? "true" : "false");
    // Arcs write a rotation too, but no shape is both kinds, so the key never repeats in an
    // object.
    if (s.kind == tarvo::ShapeKind::text) {
      out += ",\"text\":";
      appendstring(out, s.text);
      appendmember(out, "height", s.height);
      appendmember(out, "rotation", s.rotation);
    }
    if (s.kind == tarvo::ShapeKind::marker) {
      out += ",\"class\":";
      appendstring(out, s.objectclass);
    }
    out += '}';
  }
  out += ']';
}

}  // namespace info
