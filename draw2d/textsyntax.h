// What every interchange text shares: the line writer of the translations
// to text, the label / value reading of the translations from text, and the
// warnings they print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 1 if the label is neither "ST:" nor "EOF" (a key line or some other line).
int keyline(std::string_view label);

// Writes `text` and CR LF to the text file (textHandle) unless errorFlag is
// set; a failed write is reported through ioresult and sets errorFlag.
void writetextline(std::string_view text);
// The same for a line held in a string, written with its CR LF in one piece.
void writetextline(std::string& text);

// Writes several lines at once, each already ended by CR LF, as the line
// writer would write them one by one (a section of a record, for speed).
void writetextblock(std::string_view lines);

// The start line "ST:<kind>   {<number>}".
std::string startline(std::string_view kind, int64_t number);

// The reading side: the current label (at most 3 characters) and value text.
struct TextReader {
  std::string label;
  std::string value;
  int valuemax = 80;

  // Reads the next label; false at the end of the text.
  bool readlabel();
  // Reads the rest of the line as the value text.
  void readvalue();

 private:
  // The last value text filled valuemax: the reader may stand right in
  // front of its line end, which ends that line and is no empty line.
  bool full_ = false;
};

// The two-line warning for a line whose key the section does not know,
// naming the section ("ST:S1", "CL:LN"), then a fresh meter header.
void unknownline(std::string_view section, const TextReader& reader);

// The translations to text: checks record 0 of the binary file, just read
// with result `got`. A failed read, or a record 0 whose status is not
// `wanted` (unless /o), sets errorFlag; a version outside `lowest`..54 is
// warned about. Returns the file's version, 0 when record 0 is not of
// `wanted`.
int checkfirstrecord(long got, int status, int wanted, int version, int lowest);

// "Unknown status" for a record of no known kind (or class), then a fresh
// meter header.
void unknownstatus(int status, int64_t number);

// "invalid file, bad first label" with the reader's hint.
void badfirstlabel(std::string_view label, const char* hint);
