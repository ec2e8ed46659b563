// Texts into XML: markup escaped, what XML forbids dropped or replaced, code
// page 437 converted; whatever the bytes, a parser takes the result.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "svg/svgcheck.h"
#include "svg/xmltext.h"
#include "testkit/harness.h"

namespace {

using svg::appendxml;

// Spelled out rather than taken from svg::replacement, so that a wrong constant there would be
// noticed.
const std::string fffd = "\xEF\xBF\xBD";

std::string escaped(std::string_view text) {
  std::string out;
  appendxml(out, text);
  return out;
}

TEST(XmlText, EscapesMarkupAndKeepsOnlyWhatXmlAllows) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The row of control bytes gives its length, 8, because a plain literal would end at the leading
  // NUL. DEL (7F) stays, since XML 1.0 allows it.
  const Case cases[] = {
      {"a<b>&\"'c", "a&lt;b&gt;&amp;&quot;&apos;c"},
      {"tab\there\r\nline", "tab here  line"},
      {std::string("\0\x01\x08\x0b\x0c\x1f" "x\x7f", 8), "x\x7f"},
      {"caf\xC3\xA9 \xE2\x96\x91 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x96\x91 \xF0\x9F\x98\x80"},
      {"cut \xC3", "cut " + fffd},
      {"\xC0\xAF", fffd + fffd},                  // overlong '/'
      {"\xE0\x80\xAF", fffd + fffd + fffd},       // overlong '/' in three bytes
      {"\xED\xA0\x80", fffd + fffd + fffd},       // a surrogate
      {"\xEF\xBF\xBE!", fffd + fffd + fffd + "!"},  // U+FFFE
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80\xBF\xFE\xFF", fffd + fffd + fffd + fffd},
      {"\xC3\x28", fffd + "("},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.in), c.out) << testkit::visible(c.in);
}

// Wraps the escaped text as an element's text and an attribute's value.
bool parses(const std::string& escapedtext) {
  // Both places are needed: a quote breaks only the attribute, while a bare "<" breaks either.
  svgcheck::Document doc("<a b=\"" + escapedtext + "\">" + escapedtext + "</a>");
  return doc.ok();
}

TEST(XmlText, AnyBytesParseAsTextAndAsAttribute) {
  // All 65,536 pairs, so each lead byte is met with each possible second byte, and the leads of
  // longer sequences are met cut short.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      // Braces make a string of these two characters; parentheses would mean a count and a fill
      // character.
      std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_TRUE(parses(escaped(bytes))) << a << " " << b;
    }
  }
  // A fixed seed, so that a failure comes back on the next run.
  std::mt19937 random(16);
  svg::DosText dos;
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 0 to 39, so the empty text is tried too.
    std::string bytes(random() % 40, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::string viados;
    dos.append(viados, bytes);
    ASSERT_TRUE(parses(escaped(bytes))) << testkit::visible(bytes);
    ASSERT_TRUE(parses(viados)) << testkit::visible(bytes);
  }
}

TEST(DosText, ConvertsCodePage437ToUtf8AndEscapes) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Some literals are split because a hex escape takes every hex digit that follows: "\xE1e" would
  // be read as a single escape.
  const Case cases[] = {
      {"caf\x82", "caf\xC3\xA9"},              // é
      {"Stra\xE1" "e", "Stra\xC3\x9F" "e"},    // ß
      {"\x9C" "5", "\xC2\xA3" "5"},            // £
      {"\xB0\xDB\xC9\xCD", "\xE2\x96\x91\xE2\x96\x88\xE2\x95\x94\xE2\x95\x90"},  // ░█╔═
      {"\xE3\xF8\xFD", "\xCF\x80\xC2\xB0\xC2\xB2"},  // π°²
      {"<\x82&>", "&lt;\xC3\xA9&amp;&gt;"},
      {"\x01" "a\x1F" "b\tc", "ab c"},
      {"\xFF", "\xC2\xA0"},
      {"", ""},
  };
  // One object serves all rows, so text left in its buffer by an earlier row would show up in a
  // later one, most plainly in the empty last row.
  svg::DosText dos;
  for (const Case& c : cases) {
    std::string out;
    dos.append(out, c.in);
    EXPECT_EQ(out, c.out) << testkit::visible(c.in);
  }
}

}  // namespace
