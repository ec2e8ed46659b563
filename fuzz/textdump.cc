// textdump: the dump of any bytes, read from a file through the text reader
// as textdump reads it. Every line written is non-empty and at most 255
// characters, breaks fall between tokens, a line is written out only when
// the next token may not join it, and the tokens in order are those of the
// input's bytes: each maps back to its byte.
#include <string>
#include <vector>

#include "fuzz/fuzzkit.h"
#include "platform/file.h"
#include "reading/textreader.h"
#include "textdump/dump.h"

using namespace fuzzkit;

namespace {

// The display form of a byte, stated apart from the code under test.
std::string token(unsigned char byte) {
  if (byte == 13) return "<CR>\r\n";
  if (byte == 10) return "<LF>\r\n";
  if (byte >= 32 && byte <= 126) return std::string(1, static_cast<char>(byte));
  return "<" + std::to_string(byte) + ">";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch("dump");
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  writefile(path, bytes);

  std::vector<std::string> lines;
  int handle = fileopen(path, 0);
  FUZZ_CHECK(handle > 2);
  TextInput in(*diskfile(handle));
  FUZZ_CHECK(in.ok());
  Dumper dumper([&lines](std::string_view line) { lines.emplace_back(line); });
  size_t delivered = 0;
  char ch;
  while (in.getc(ch) == 0) {
    FUZZ_CHECK(delivered < size && ch == bytes[delivered]);
    ++delivered;
    dumper.add(static_cast<unsigned char>(ch));
  }
  dumper.finish();
  fileclose(handle);
  FUZZ_CHECK(delivered == size);
  FUZZ_CHECK(lines == dumplines(bytes));

  // Walk the lines token by token along the input.
  size_t line = 0, at = 0;
  for (size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    std::string t = token(byte);
    FUZZ_CHECK(dumptoken(byte) == t);
    FUZZ_CHECK(line < lines.size());
    if (at == lines[line].size()) {
      // The line ended here: the token would have taken it past 255, or
      // past 80 when it is not a line end.
      size_t joined = lines[line].size() + t.size();
      FUZZ_CHECK(joined > dumplinemax || (joined > dumpwidth && byte != 13 && byte != 10));
      ++line;
      at = 0;
      FUZZ_CHECK(line < lines.size());
    }
    FUZZ_CHECK(lines[line].compare(at, t.size(), t) == 0);
    at += t.size();
  }
  FUZZ_CHECK(size == 0 ? lines.empty() : line + 1 == lines.size() && at == lines[line].size());
  for (const std::string& l : lines) FUZZ_CHECK(!l.empty() && l.size() <= dumplinemax);
  return 0;
}
