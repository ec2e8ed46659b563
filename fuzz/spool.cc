// plotspool: the pieces of a spool file of any bytes, and the whole spool
// loop sending it to LPT1, whose device here is a plain file. Pieces hold at
// most 80 bytes and end at the first CR or LF; together they are the input
// with the LF of every CR LF pair left out, and that is what the port gets.
#include <cstdlib>
#include <string>

#include "fuzz/fuzzkit.h"
#include "platform/file.h"
#include "reading/lineio.h"
#include "spool/spooler.h"

using namespace fuzzkit;

namespace {

std::string port;

// The input without the LF of each CR LF pair.
std::string expected(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r') continue;
    out += bytes[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quietconsole();
  port = scratch("lpt1");
  writefile(port, "");
  setenv("PLOTSPOOL_LPT1", port.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch("plot.spl");
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  writefile(path, bytes);
  std::string want = expected(bytes);

  int handle = fileopen(path, 0);
  FUZZ_CHECK(handle > 2);
  std::string pieces, piece;
  int count;
  while ((count = lineread(handle, piece, 80, 1)) >= 0) {
    FUZZ_CHECK(static_cast<size_t>(count) == piece.size());
    FUZZ_CHECK(!piece.empty() && piece.size() <= 80);
    // A piece ends at its first line end, or is full.
    size_t end = piece.find_first_of("\r\n");
    FUZZ_CHECK(end == std::string::npos ? piece.size() == 80 || pieces.size() + piece.size() == want.size()
                                        : end + 1 == piece.size());
    pieces += piece;
    FUZZ_CHECK(pieces.size() <= want.size());
  }
  fileclose(handle);
  FUZZ_CHECK(pieces == want);

  writefile(port, "");
  FUZZ_CHECK(spool(path, "plot.spl", "LPT1", PortKind::parallel) == 0);
  FUZZ_CHECK(readfile(port) == want);
  return 0;
}
