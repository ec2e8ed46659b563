/*
 * Runs the number scanners and the C library's sscanf over the same texts and demands the same
 * value and the same count of characters consumed. The helpers mine and reference each return that
 * pair, with -1 as the count on failure. Both start from the same initial value, so a target
 * written by a failed conversion shows up too. Two smaller tests cover word widths and a chain of
 * scans on one view.
 */
#include "text/scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// What sscanf makes of `text` for one conversion followed by %n.
template <typename T>
std::pair<int, T> reference(const std::string& text, const char* format, T initial) {
  T value = initial;
  int used = -1;
  // %n is not counted in the result, so 1 means the conversion itself succeeded; c_str() makes
  // sscanf stop at an embedded NUL.
  int got = std::sscanf(text.c_str(), format, &value, &used);
  return {got == 1 ? used : -1, value};
}

template <typename T, typename Scan>
std::pair<int, T> mine(const std::string& text, Scan scan, T initial) {
  T value = initial;
  std::string_view in(text);
  bool ok = scan(in, value);
  // A failed scan may already have skipped blanks, so its progress is not compared.
  return {ok ? static_cast<int>(text.size() - in.size()) : -1, value};
}

template <typename T>
bool same(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    // Bytes are compared because == would take -0.0 for 0.0; two NaNs pass whatever their bits.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
  } else {
    return a == b;
  }
}

// Inputs that exercise every branch: plain numbers, signs, exponents, cut
// exponents, hexadecimal, inf and nan, overflow, junk after the digits.
std::vector<std::string> corpus() {
  // The last texts are given explicit lengths, since a literal alone would end at its first NUL.
  std::vector<std::string> texts = {
      "", " ", "54", " 54", "-0", "+7", "-", "+", "1e", "1e+", "1e5", "1E-5", "1.", ".5", "-.5",
      ".", "-.", "0x1p3", "0x", "0X1A", "inf", "-INF", "infinity", "nan", "nan(123)", "NaN(",
      "1e400", "-1e400", "1e-400", "4.9e-324", "2.4703282292062327e-324", "3.4028235e38",
      "3.4028236e38", "1e39", "1.0000000000000002", "0.1", "100.3", "70000", "-70000",
      "99999999999999999999", "-99999999999999999999", "9223372036854775807",
      "9223372036854775808", "-9223372036854775808", "00000000000000000000012", "12abc",
      "5,3", "1.5.2", "1e5e5", "--1", "+-1", " \t 42", "1.5e+308", "2.5", "1e8",
      "0000.000", "123456789012345678901234567890", "7 8", "0.30000000000000004",
      std::string("12\0 34", 6), std::string("ab\0cd", 5), std::string("1.5\0", 4), std::string("\0", 1),
  };
  std::mt19937 random(11);
  const char alphabet[] = "0123456789.eE+-xXpainfINF ";
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    int length = static_cast<int>(random() % 12);
    for (int j = 0; j < length; ++j) text.push_back(alphabet[random() % (sizeof alphabet - 1)]);
    texts.push_back(text);
  }
  for (int i = 0; i < 50000; ++i) {
    char text[64];
    // Precisions run from 1 to 20, so a text can exceed the 19 digits that the fast path keeps.
    std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 20) + 1,
                  std::ldexp(static_cast<double>(random()), static_cast<int>(random() % 200) - 100));
    texts.push_back(text);
  }
  return texts;
}

TEST(Scan, SameAsSscanfOnEveryInput) {
  for (const std::string& text : corpus()) {
    auto d = mine(text, scandouble, 42.0);
    auto dr = reference(text, "%lf%n", 42.0);
    ASSERT_EQ(d.first, dr.first) << "'" << text << "'";
    ASSERT_TRUE(same(d.second, dr.second)) << "'" << text << "' " << d.second << " " << dr.second;
    auto f = mine(text, scanfloat, 42.0f);
    auto fr = reference(text, "%f%n", 42.0f);
    ASSERT_EQ(f.first, fr.first) << "'" << text << "'";
    ASSERT_TRUE(same(f.second, fr.second)) << "'" << text << "'";
    // Here large values wrap instead of saturating: "70000" gives 70000 - 65536 = 4464.
    auto s = mine(text, scanshort, int16_t{42});
    auto sr = reference(text, "%hd%n", int16_t{42});
    ASSERT_EQ(s, sr) << "'" << text << "'";
    auto l = mine(text, scanlong, int64_t{42});
    // %ld writes a long, which need not be the type that int64_t names, so the reference is made
    // by hand here.
    long lr = 42;
    int used = -1;
    int got = std::sscanf(text.c_str(), "%ld%n", &lr, &used);
    ASSERT_EQ(l.first, got == 1 ? used : -1) << "'" << text << "'";
    ASSERT_EQ(l.second, static_cast<int64_t>(lr)) << "'" << text << "'";
  }
}

TEST(ScanWord, WidthAndBlanks) {
  std::string word = "keep";
  std::string_view in = "   abcdefghijkl rest";
  ASSERT_TRUE(scanword(in, word, 10));
  EXPECT_EQ(word, "abcdefghij");
  // The width stopped the first scan inside the word, so this one goes on at "kl" with no blank to
  // skip.
  ASSERT_TRUE(scanword(in, word));
  EXPECT_EQ(word, "kl");
  ASSERT_TRUE(scanword(in, word));
  EXPECT_EQ(word, "rest");
  EXPECT_FALSE(scanword(in, word));
  EXPECT_EQ(word, "rest");
}

TEST(Scan, SequenceStopsAtTheFirstFailure) {
  std::string_view in = "1.5 x 3";
  double a = 0, b = 9;
  EXPECT_TRUE(scandouble(in, a));
  EXPECT_FALSE(scandouble(in, b));
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 9);
}

}  // namespace
