// upgrade: the conversion of the seven settings records on any 896 bytes
// (the input cut or padded with zeros). Each new record must be what the
// rules of its kind make of the old one, byte for byte; records of the kinds
// that are copied come out unchanged; converting again changes nothing but
// SAV5DATA, whose switch words move on each time.
#include <array>
#include <cstring>

#include "fuzz/fuzzkit.h"
#include "upgrade/convert.h"

using namespace fuzzkit;

namespace {

constexpr size_t size = 128;
using Record = const uint8_t*;

uint16_t word(Record r, size_t at) { return static_cast<uint16_t>(r[at] | r[at + 1] << 8); }

bool same(Record a, Record b, size_t first, size_t last) { return std::memcmp(a + first, b + first, last - first + 1) == 0; }

bool zero(Record r, size_t first, size_t last) {
  for (size_t i = first; i <= last; ++i) {
    if (r[i] != 0) return false;
  }
  return true;
}

bool holds(Record r, size_t at, double value) {
  double stored;
  std::memcpy(&stored, r + at, sizeof stored);
  return std::memcmp(&stored, &value, sizeof value) == 0;
}

// The new record `to` made of the old record `from`.
void checkrecord(Record from, Record to) {
  int status = from[1] >> 3;
  if (status != 1 && (status < 3 || status > 7)) {
    FUZZ_CHECK(same(from, to, 0, size - 1));
    return;
  }
  FUZZ_CHECK(word(to, 0) == status << 11);
  switch (status) {
    case 1:  // SAV0DATA: VR 54, TT and DT kept, the three texts empty
      FUZZ_CHECK(word(to, 2) == 54);
      FUZZ_CHECK(same(from, to, 4, 17));
      FUZZ_CHECK(zero(to, 18, size - 1));
      break;
    case 3:  // SAV2DATA: bytes 2 to 85 kept, SN and UN empty
      FUZZ_CHECK(same(from, to, 2, 85));
      FUZZ_CHECK(zero(to, 86, size - 1));
      break;
    case 4:  // SAV3DATA: switches kept with WI on and ED off, levels kept, the rest new
      FUZZ_CHECK(word(to, 2) == ((word(from, 2) & 0xFFFC) | 0x0002));
      FUZZ_CHECK(same(from, to, 4, 35));
      FUZZ_CHECK(holds(to, 36, 1.0) && word(to, 44) == 1 && word(to, 46) == 0x1F00);
      FUZZ_CHECK(holds(to, 48, 0.15625) && holds(to, 56, 0.1396263402));
      FUZZ_CHECK(holds(to, 64, 1.0) && holds(to, 72, 0.015625) && holds(to, 80, 0.625) && holds(to, 88, 0.125));
      FUZZ_CHECK(holds(to, 96, 0.0625) && holds(to, 104, 0.0625) && holds(to, 112, 0.25) && holds(to, 120, 0.15625));
      break;
    case 5: {  // SAV4DATA: fields kept, GP up to its terminator
      FUZZ_CHECK(same(from, to, 2, 57));
      size_t gp = strnlen(reinterpret_cast<const char*>(from + 58), 70);
      if (gp > 0) FUZZ_CHECK(same(from, to, 58, 58 + gp - 1));
      FUZZ_CHECK(gp == 70 || zero(to, 58 + gp, size - 1));
      break;
    }
    case 6: {  // SAV5DATA: numbers kept, the switch pairs moved
      FUZZ_CHECK(same(from, to, 2, 117));
      uint16_t old118 = word(from, 118), old120 = word(from, 120);
      FUZZ_CHECK(word(to, 118) == (old118 & 0xF3FF));
      FUZZ_CHECK(word(to, 120) == (((old120 >> 1) & 0x7800) | ((old120 >> 2) & 0x03FC)));
      FUZZ_CHECK(word(to, 122) == ((((old118 >> 11) & 1) << 13) | (((old118 >> 10) & 1) << 10)));
      FUZZ_CHECK(zero(to, 124, size - 1));
      break;
    }
    case 7:  // SAV6DATA: bytes 2 to 61 kept, DE "."
      FUZZ_CHECK(same(from, to, 2, 61));
      FUZZ_CHECK(to[62] == '.' && zero(to, 63, size - 1));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t length) {
  std::array<uint8_t, upgrade::headsize> old{};
  std::memcpy(old.data(), data, std::min(length, old.size()));
  std::array<uint8_t, upgrade::headsize> converted;
  converted.fill(0xA5);  // every byte must be written
  upgrade::convertrecords(old, converted);

  std::array<uint8_t, upgrade::headsize> twice;
  upgrade::convertrecords(converted, twice);
  for (size_t at = 0; at < upgrade::headsize; at += size) {
    checkrecord(old.data() + at, converted.data() + at);
    // Each record by its own kind, wherever it stands.
    uint8_t alone[size];
    upgrade::convertrecord(old.data() + at, alone);
    FUZZ_CHECK(same(alone, converted.data() + at, 0, size - 1));
    if ((old[at + 1] >> 3) != 6) FUZZ_CHECK(same(converted.data() + at, twice.data() + at, 0, size - 1));
  }
  return 0;
}
