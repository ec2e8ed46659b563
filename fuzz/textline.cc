// The buffered text reader on any bytes, against a byte-at-a-time model of
// its line rule: line(max) takes bytes until a CR, LF or Ctrl-Z or until
// it holds max visible characters, keeps the bytes of 32 and above, leaves a
// Ctrl-Z in front of the reader, takes the LF of a CR LF pair, and returns
// the count, or -1 when it found nothing and no line end. The first two
// bytes of the input are the two limits that the calls alternate (the
// translators' 3 and 255, or anything); the third picks, call by call, the
// form of the read: into a string, as a view, or as a label read that
// measures the rest of its line for the next limit. The rest is the file.
// The same file
// is then read through TextReader, labels and value texts of up to 255
// characters, whose label after a full value text skips that text's own line
// end. The reader's position must follow the file's throughout.
#include <memory>
#include <string>

#include "fuzz/fuzzkit.h"
#include "interchange/textsyntax.h"
#include "platform/file.h"
#include "reading/textreader.h"

using namespace fuzzkit;

namespace {

constexpr char cr = 13, lf = 10, ctrlz = 26;

struct Model {
  std::string_view bytes;
  size_t pos = 0;

  int textline(std::string& line, int max) {
    line.clear();
    int count = 0;
    char last = 0;
    while (last != lf && last != cr && last != ctrlz && count < max && pos < bytes.size()) {
      last = bytes[pos++];
      if (static_cast<unsigned char>(last) >= 32) {
        line.push_back(last);
        ++count;
      }
    }
    if (last == ctrlz) --pos;
    if (last == cr) {
      if (pos < bytes.size() && bytes[pos] == lf) ++pos;
      last = lf;
    }
    return count > 0 || last == lf ? count : -1;
  }
};

// Limits of 0 to 255 from a byte; the translators' own pair is likeliest.
int limit(uint8_t byte) { return byte >= 250 ? (byte == 250 ? 3 : byte == 251 ? 80 : 255) : byte; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch("text");
  if (size < 3) return 0;
  const int limits[2] = {limit(data[0]), limit(data[1])};
  const uint8_t forms = data[2];
  std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  writefile(path, bytes);

  int handle = fileopen(path, 0);
  FUZZ_CHECK(handle > 2);
  DiskFile& file = *diskfile(handle);
  auto in = std::make_unique<TextInput>(file);
  FUZZ_CHECK(in->ok());
  Model model{bytes};
  std::string line, expected, store;
  std::string_view view;
  // Every call consumes a byte or ends the text, so the calls are bounded.
  for (size_t call = 0; call < 2 * bytes.size() + 4; ++call) {
    int max = limits[call % 2];
    int got;
    switch ((forms >> (2 * (call % 4))) & 3) {
      case 0:
        got = in->line(line, max);
        break;
      case 1:
        got = in->line(view, store, max);
        line = view;
        break;
      default:
        got = in->labelline(view, store, max, limits[(call + 1) % 2]);
        line = view;
        break;
    }
    int want = model.textline(expected, max);
    FUZZ_CHECK(got == want);
    FUZZ_CHECK(line == expected);
    FUZZ_CHECK(in->position() == file.position(1));
    if (got == -1 && (model.pos == bytes.size() || bytes[model.pos] == ctrlz)) break;
  }

  // The labels and value texts of the translators' reader.
  in = std::make_unique<TextInput>(file);
  model = Model{bytes};
  interchange::TextReader reader(*in);
  bool full = false;
  for (size_t call = 0; call < bytes.size() + 2; ++call) {
    bool more = reader.readlabel();
    int count = model.textline(expected, 3);
    if (full && count == 0) count = model.textline(expected, 3);
    FUZZ_CHECK(more == (count != -1) && reader.label == expected);
    if (!more) break;
    reader.readvalue();
    full = model.textline(expected, interchange::valuemax) == interchange::valuemax;
    FUZZ_CHECK(reader.value == expected);
  }
  in.reset();
  fileclose(handle);
  return 0;
}
