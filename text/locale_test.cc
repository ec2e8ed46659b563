// Numbers are read and written as in the C locale whatever locale the host
// process has set: a library inside a program that set a German locale (a
// decimal comma) reads "0x1.8p-1" as 0.75 and writes 1.5 as "1.5".
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text/numtext.h"
#include "text/scan.h"

namespace {

// Sets the process's locale for the test's life, and the C locale back.
class HostLocale {
 public:
  explicit HostLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
  ~HostLocale() { std::setlocale(LC_ALL, "C"); }
  HostLocale(const HostLocale&) = delete;
  HostLocale& operator=(const HostLocale&) = delete;
  bool set() const { return set_; }

 private:
  bool set_;
};

constexpr const char* german = "de_DE.UTF-8";

// What one scan made of a text: the bytes consumed (-1 for a failure) and
// the value's bits.
struct Read {
  int used = -1;
  double value = 42;
  bool operator==(const Read& other) const {
    return used == other.used && (std::memcmp(&value, &other.value, sizeof value) == 0 ||
                                  (std::isnan(value) && std::isnan(other.value)));
  }
};

template <typename T, typename Scan>
Read scanned(const std::string& text, Scan scan) {
  T value = 42;
  std::string_view in(text);
  Read read;
  if (scan(in, value)) read.used = static_cast<int>(text.size() - in.size());
  read.value = static_cast<double>(value);
  return read;
}

// The forms that leave the fast path of the real scanners, and decimal
// commas, which the C locale does not take.
const std::vector<std::string> texts = {
    "0x1.8p-1", "-0x1.8p-1", "0X1P3", "0x1.8p", "0x.8", "0x", "1e", "1e+", "1.5e", "inf", "-infinity",
    "nan", "nan(12)", "1e400", "-1e-400", "3.4028236e38", "1e39", "123456789012345678901234567890.5",
    "1,5", "0,5e3", "-1,25", ",5", "1.5", "1 234", "  7,0", "1.000,5",
};

std::vector<Read> scanall(bool single) {
  std::vector<Read> reads;
  for (const std::string& text : texts) {
    reads.push_back(single ? scanned<float>(text, scanfloat) : scanned<double>(text, scandouble));
  }
  return reads;
}

TEST(HostLocale, ScansReadAsInTheCLocale) {
  std::vector<Read> doubles = scanall(false), singles = scanall(true);
  HostLocale host(german);
  if (!host.set()) GTEST_SKIP() << german << " is not available: generate it with locale-gen";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  std::vector<Read> hostdoubles = scanall(false), hostsingles = scanall(true);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(hostdoubles[i], doubles[i]) << "'" << texts[i] << "' as a double: " << hostdoubles[i].value
                                          << " from " << hostdoubles[i].used << " bytes";
    EXPECT_EQ(hostsingles[i], singles[i]) << "'" << texts[i] << "' as a single";
  }
  // Known values, not only agreement: a decimal comma ends the number.
  EXPECT_EQ(scanned<double>("0x1.8p-1", scandouble), (Read{8, 0.75}));
  EXPECT_EQ(scanned<float>("0x1.8p-1", scanfloat), (Read{8, 0.75}));
  EXPECT_EQ(scanned<double>("1,5", scandouble), (Read{1, 1.0}));
}

TEST(HostLocale, RealsAreWrittenWithAPoint) {
  const double values[] = {1.5, -0.25, 1e-5, 123456.789, 1e300, 0.1f, 3.4028234663852886e38};
  std::vector<std::string> inc;
  for (double value : values) {
    std::string text;
    appendreal(text, value);
    inc.push_back(text);
  }
  HostLocale host(german);
  if (!host.set()) GTEST_SKIP() << german << " is not available: generate it with locale-gen";
  for (size_t i = 0; i < std::size(values); ++i) {
    std::string text;
    appendreal(text, values[i]);
    EXPECT_EQ(text, inc[i]);
    char buffer[maxnumber + 1] = {};
    *putreal(buffer, values[i]) = '\0';
    EXPECT_STREQ(buffer, inc[i].c_str());
  }
  std::string text;
  appendreal(text, 1.5);
  EXPECT_EQ(text, "1.5");
}

}  // namespace
