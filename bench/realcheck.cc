// The real writer against the C library, and its speed beside it:
//
//   realcheck [MILLIONS [SEED]]
//
// For MILLIONS (10) million values of each kind below, putreal must give
// byte for byte what snprintf's "%.15g" gives in the C locale; every
// mismatch is printed (the first 20) and makes the exit status 1. Then each
// kind is timed: putreal, snprintf and std::to_chars (general form,
// precision 15), in ns per value (best of three passes).
//
// The kinds: everyday drawing values (a few decimals), widened singles of
// random bits, doubles of random bits, singles of coordinates with three
// decimals, short binary fractions (ties at the sixteenth digit), and the
// neighbourhood of every power of ten with its carries into a new digit.
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/numtext.h"

namespace {

using Values = std::vector<double>;

Values make(int kind, size_t count, std::mt19937_64& random) {
  Values values;
  values.reserve(count);
  while (values.size() < count) {
    uint64_t bits = random();
    double value = 0;
    switch (kind) {
      case 0:
        value = static_cast<double>(static_cast<int64_t>(bits % 2000000) - 1000000) /
                std::pow(10.0, static_cast<double>(random() % 5));
        break;
      case 1: {
        float single;
        auto low = static_cast<uint32_t>(bits);
        std::memcpy(&single, &low, sizeof single);
        value = static_cast<double>(single);
        break;
      }
      case 2: std::memcpy(&value, &bits, sizeof value); break;
      case 3:
        value = static_cast<double>(static_cast<float>(static_cast<double>(bits % 2000001) / 1000.0 - 1000.0));
        break;
      case 4:
        value = std::ldexp(static_cast<double>((bits % 1000000) | 1), -static_cast<int>(random() % 90));
        break;
      default: {
        double power = std::pow(10.0, static_cast<double>(static_cast<int>(bits % 90) - 45));
        double centre = (random() % 2 ? 9.999999999999995 : 1.0) * power;
        if (random() % 2) centre = static_cast<double>(static_cast<float>(centre));
        for (int step = static_cast<int>(random() % 8); step > 0; --step) {
          centre = std::nextafter(centre, random() % 2 ? 0.0 : HUGE_VAL);
        }
        value = random() % 2 ? -centre : centre;
      }
    }
    values.push_back(value);
  }
  return values;
}

const char* names[] = {"everyday", "singles", "doubles", "coordinates", "fractions", "powers of ten"};

template <typename Write>
double nanoseconds(const Values& values, Write write) {
  static char out[1 << 16];
  double best = 1e300;
  for (int pass = 0; pass < 3; ++pass) {
    auto start = std::chrono::steady_clock::now();
    size_t at = 0;
    for (double value : values) {
      at += static_cast<size_t>(write(out + at, value) - (out + at));
      if (at > sizeof out - 64) at = 0;
    }
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / static_cast<double>(values.size()));
    if (out[0] == 1) std::puts("");  // keeps the writes
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  double millions = argc > 1 ? std::atof(argv[1]) : 10;
  std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  auto count = static_cast<size_t>(millions * 1e6);
  long mismatches = 0;
  for (int kind = 0; kind < 6; ++kind) {
    Values values = make(kind, count, random);
    for (double value : values) {
      char want[64], got[maxnumber + 8];
      int length = std::snprintf(want, sizeof want, "%.15g", value);
      char* end = putreal(got, value);
      if (end - got > maxnumber || std::string(got, end) != std::string(want, static_cast<size_t>(length))) {
        if (++mismatches <= 20) {
          std::printf("mismatch: %a: putreal \"%.*s\", printf \"%s\"\n", value, static_cast<int>(end - got), got, want);
        }
      }
    }
    double ours = nanoseconds(values, [](char* out, double value) { return putreal(out, value); });
    double printed = nanoseconds(values, [](char* out, double value) {
      return out + std::snprintf(out, 64, "%.15g", value);
    });
    double charconv = nanoseconds(values, [](char* out, double value) {
      return std::to_chars(out, out + 64, value, std::chars_format::general, 15).ptr;
    });
    std::printf("%-14s %5.1f M values same as printf   putreal %6.1f ns   snprintf %6.1f ns   to_chars %6.1f ns\n",
                names[kind], static_cast<double>(values.size()) / 1e6, ours, printed, charconv);
  }
  std::printf("%ld mismatches\n", mismatches);
  return mismatches == 0 ? 0 : 1;
}
