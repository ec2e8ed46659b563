// Turns the bytes of a file into the lines that textdump writes to the
// console: every byte becomes a token (printable bytes as themselves, CR and
// LF as markers followed by a real line break, every other byte as its value
// in angle brackets), and the tokens are collected into lines that are
// written out whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A line is written out before a token that would take it past this many
// characters, whatever the byte.
inline constexpr std::size_t dumplinemax = 255;
// Tokens other than the CR and LF markers are appended while the line stays
// within this many characters.
inline constexpr std::size_t dumpwidth = 80;

// The display form of one byte: at most 6 characters.
std::string dumptoken(unsigned char byte);

// Collects tokens into lines and hands every finished line to `write`, which
// sees each line exactly once and never an empty one. No line end is added:
// the line breaks are those inside the CR and LF tokens.
class Dumper {
 public:
  using Writer = std::function<void(std::string_view)>;

  explicit Dumper(Writer write);

  // Adds the token of `byte`, writing out the line first if the token may
  // not join it.
  void add(unsigned char byte);

  // Writes out what is left of the line.
  void finish();

 private:
  void flush();

  Writer write_;
  std::string line_;
};

// The lines that the dump of `bytes` writes out, in order.
std::vector<std::string> dumplines(std::string_view bytes);
