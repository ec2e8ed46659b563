/*
 * Bytes pass through dumptoken into Dumper::add, which gathers their tokens in line_ until flush
 * hands the text to the writer. A flush happens only when a later token does not fit or at finish,
 * so finish must follow the last add or the tail stays unwritten.
 */
#include "textdump/dump.h"

#include <utility>

#include "console/console.h"

namespace {

constexpr unsigned char cr = 13, lf = 10;

}  // namespace

std::string dumptoken(unsigned char byte) {
  if (byte >= 32 && byte <= 126) return std::string(1, static_cast<char>(byte));
  if (byte == cr) return std::string("<CR>") + crlf;
  if (byte == lf) return std::string("<LF>") + crlf;
  return "<" + std::to_string(byte) + ">";
}

Dumper::Dumper(Writer write) : write_(std::move(write)) { line_.reserve(dumplinemax); }

void Dumper::add(unsigned char byte) {
  std::string token = dumptoken(byte);
  bool linebreak = byte == cr || byte == lf;
  std::size_t length = line_.size() + token.size();
  // Line ends always join the line so that their marker ends a screen line,
  // but never past the line's capacity.
  if (length > dumplinemax || (length > dumpwidth && !linebreak)) flush();
  line_ += token;
}

void Dumper::finish() { flush(); }

void Dumper::flush() {
  if (line_.empty()) return;
  write_(line_);
  line_.clear();
}

std::vector<std::string> dumplines(std::string_view bytes) {
  std::vector<std::string> lines;
  // Each line is copied into its own string, because the view points into line_, which flush
  // clears afterwards.
  Dumper dumper([&lines](std::string_view line) { lines.emplace_back(line); });
  for (char ch : bytes) dumper.add(static_cast<unsigned char>(ch));
  dumper.finish();
  return lines;
}
