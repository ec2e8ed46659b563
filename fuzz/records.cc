// The reading API: any bytes, as any kind of file, give records whose
// fields lie inside them, texts in well-formed UTF-8 and damage with a
// reason, or a clear failure for a text that does not translate; never a
// crash. The C API steps through the same records, and the round trip of
// a binary file says it survives only when it has no difference. The first
// byte says the kind (mod 5: told by the bytes, drawing, scene, shade file,
// text).
#include <cstring>

#include "fuzz/fuzzkit.h"
#include "tarvo/records.h"
#include "tarvo/roundtrip.h"
#include "tarvo/tarvo_c.h"

using namespace fuzzkit;

namespace {

bool wellformed(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<uint8_t>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const tarvo::InputKind kinds[] = {tarvo::InputKind::guess, tarvo::InputKind::drawing,
                                           tarvo::InputKind::scene, tarvo::InputKind::shade,
                                           tarvo::InputKind::text};
  int choice = data[0] % 5;
  std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  tarvo::Reader reader;
  if (!reader.openbytes(file, kinds[choice])) {
    FUZZ_CHECK(!reader.error().empty());
    return 0;
  }
  size_t recordsize = reader.kind() == tarvo::FileKind::drawing ? 128 : reader.kind() == tarvo::FileKind::scene ? 32 : 8;
  int64_t count = 0;
  size_t walked = 0;
  std::string binary;
  while (const tarvo::Record* r = reader.next()) {
    FUZZ_CHECK(r->number == count);
    FUZZ_CHECK(r->bytes.size() == recordsize);
    for (const tarvo::Field& f : r->fields) {
      FUZZ_CHECK(f.offset >= 0 && f.size > 0 && static_cast<size_t>(f.offset + f.size) <= recordsize);
      FUZZ_CHECK(f.index < f.count);
      if (f.type == tarvo::ValueType::text) FUZZ_CHECK(wellformed(f.text));
    }
    for (const tarvo::Damage& d : r->damage) FUZZ_CHECK(!d.what.empty());
    // A shape comes from this record, or from the polygon record that this
    // point record completes.
    for (const tarvo::Shape& s : r->shapes) {
      FUZZ_CHECK(s.record >= 0 && s.record <= r->number);
      FUZZ_CHECK(wellformed(s.text));
    }
    walked += recordsize;
    binary += r->bytes;
    ++count;
  }
  FUZZ_CHECK(reader.error().empty());
  // A drawing or scene is read to its end, a short last record included.
  if (!reader.fromtext() && reader.kind() != tarvo::FileKind::shade) {
    FUZZ_CHECK(walked >= file.size() && walked < file.size() + recordsize);
  }

  tarvo_reader* c = nullptr;
  FUZZ_CHECK(tarvo_open_bytes(file.data(), file.size(), choice, &c) == TARVO_OK);
  int64_t stepped = 0;
  while (tarvo_step(c) == TARVO_RECORD) ++stepped;
  FUZZ_CHECK(stepped == count);
  tarvo_close(c);

  if (!reader.fromtext() && file.size() <= 64 * 1024) {
    tarvo::RoundTrip trip = tarvo::roundtrip(reader.kind(), file);
    // It survives exactly when nothing differs and nothing failed.
    FUZZ_CHECK(trip.survives == (trip.differences.empty() && trip.failure.empty()));
  }
  return 0;
}
