// The translators' reading of a text as labels and value texts, where a line
// meets the 4096-byte loads of the reader and its other rules.
#include "interchange/textsyntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "reading/textreader.h"

namespace {

using interchange::TextReader;
using interchange::valuemax;

constexpr size_t load = 4096;

// Lines "FL:x...x" CR LF of 100 bytes and fewer, `bytes` in all (at least 5
// unless 0), so that what follows begins at that offset of the file.
std::string filler(size_t bytes) {
  std::string text;
  while (bytes > 0) {
    size_t line = bytes >= 105 ? 100 : bytes;
    text += "FL:" + std::string(line - 5, 'x') + "\r\n";
    bytes -= line;
  }
  return text;
}

// Every label and value text that TextReader reads from `bytes`, after the
// filler pairs, as "label|value"; "end" where readlabel finds the end.
std::vector<std::string> pairs(const std::string& bytes, size_t skip) {
  MemoryFile file(bytes);
  TextInput in(file);
  TextReader reader(in);
  std::vector<std::string> got;
  for (int i = 0; i < 10000; ++i) {
    bool more = reader.readlabel();
    if (!more) {
      got.push_back("end|" + std::string(reader.label));
      break;
    }
    reader.readvalue();
    got.push_back(std::string(reader.label) + "|" + std::string(reader.value));
  }
  got.erase(got.begin(), got.begin() + static_cast<long>(std::min(skip, got.size())));
  return got;
}

struct Case {
  const char* what;
  size_t at;          // file offset where `text` begins (a filler before it)
  std::string text;
  std::vector<std::string> want;
};

TEST(TextReader, LinesAgainstTheLoads) {
  const std::string full(valuemax, 'v');
  const Case cases[] = {
      {"label and value in one load", 100, "VR: 54\r\nEOF\r\n", {"VR:| 54", "EOF|", "end|"}},
      {"label split by the load", load - 2, "VR: 54\r\nEOF\r\n", {"VR:| 54", "EOF|", "end|"}},
      {"label ends the load", load - 3, "VR: 54\r\nEOF\r\n", {"VR:| 54", "EOF|", "end|"}},
      {"value split by the load", load - 5, "VR: 54\r\nEOF\r\n", {"VR:| 54", "EOF|", "end|"}},
      {"CR ends the load, LF begins the next", load - 7, "VR: 54\r\nEOF\r\n", {"VR:| 54", "EOF|", "end|"}},
      {"lone CR ends the load", load - 7, "VR: 54\rEOF\r\n", {"VR:| 54", "EOF|", "end|"}},
      {"LF alone ends the load", load - 7, "VR: 54\nEOF\n", {"VR:| 54", "EOF|", "end|"}},
      {"full value, then CR LF", 100, "NT:" + full + "\r\nEOF\r\n", {"NT:|" + full, "EOF|", "end|"}},
      {"full value across the load", load - 100, "NT:" + full + "\r\nEOF\r\n", {"NT:|" + full, "EOF|", "end|"}},
      {"full value, CR LF across the load", load - 3 - valuemax - 1, "NT:" + full + "\r\nEOF\r\n",
       {"NT:|" + full, "EOF|", "end|"}},
      {"full value, then an empty line", 100, "NT:" + full + "\r\n\r\nEOF\r\n", {"NT:|" + full, "|EOF", "end|"}},
      {"one more than a full value", 100, "NT:" + full + "w\r\nEOF\r\n", {"NT:|" + full, "w|EOF", "end|"}},
      {"control bytes inside a value", 100, "VR: 5\t4\x01 \x7F\r\nEOF\r\n", {"VR:| 54 \x7F", "EOF|", "end|"}},
      {"control byte in the label", 100, "V\x02R: 54\r\nEOF\r\n", {"VR:| 54", "EOF|", "end|"}},
      {"control byte across the load", load - 5, "VR:\t54\r\nEOF\r\n", {"VR:|54", "EOF|", "end|"}},
      {"Ctrl-Z in a value", 100, "VR: 5\x1A" "4\r\nEOF\r\n", {"VR:| 5", "end|"}},
      {"Ctrl-Z in a value across the load", load - 5, "VR: 5\x1A" "4\r\nEOF\r\n", {"VR:| 5", "end|"}},
      {"Ctrl-Z in a label", 100, "V\x1AR: 54\r\n", {"V|", "end|"}},
      {"short label takes the next line", 100, "V\r\nR: 54\r\nEOF\r\n", {"V|R: 54", "EOF|", "end|"}},
      {"empty line", load - 1, "\r\nVR: 54\r\n", {"|VR: 54", "end|"}},
      {"text ends in a value", load - 5, "VR: 54", {"VR:| 54", "end|"}},
      {"text ends in a CR", load - 7, "VR: 54\r", {"VR:| 54", "end|"}},
  };
  for (const Case& c : cases) {
    std::string before = filler(c.at);
    size_t skip = 0;
    for (char ch : before) skip += ch == '\n';
    ASSERT_EQ(before.size(), c.at) << c.what;
    EXPECT_EQ(pairs(before + c.text, skip), c.want) << c.what;
  }
}

}  // namespace
