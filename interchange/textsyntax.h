// What every interchange text shares: the line writer of the translations
// to text, the label / value reading of the translations from text, and the
// warnings they print.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "interchange/context.h"
#include "interchange/fieldtable.h"
#include "interchange/fieldtext.h"
#include "interchange/linewriter.h"
#include "reading/textreader.h"

namespace interchange {

// 1 if the label is neither "ST:" nor "EOF" (a key line or some other line).
inline int keyline(std::string_view label) { return label != "ST:" && label != "EOF" ? 1 : 0; }

// Writes `text` and CR LF to the text (ctx.out) unless the translation has
// failed; a failed write is reported and fails it.
void writetextline(Context& ctx, std::string_view text);
// Writes several lines at once, each already ended by CR LF, as the line
// writer would write them one by one (a section of a record, for speed).
void writetextblock(Context& ctx, std::string_view lines);

// The section of one record being written by a translation to text: its
// start line and key lines are collected and go to the file in one piece
// (or in a few, for a section longer than the buffer).
class TextSection {
 public:
  explicit TextSection(Context& ctx) : ctx_(ctx) {}
  TextSection(const TextSection&) = delete;
  TextSection& operator=(const TextSection&) = delete;

  // Starts the section with "ST:<kind>   {<number>}".
  void begin(std::string_view kind, int64_t number);
  // Adds the key line of `line` for `record`.
  void addline(const fields::Line& line, const uint8_t* record, int version) {
    room();
    char* end = fields::putline(data_ + used_, line, record, version);
    end[0] = '\r';
    end[1] = '\n';
    used_ = static_cast<size_t>(end + 2 - data_);
  }
  // Adds the key line of line `i` of the writer's table for `record`.
  void addline(const fields::LineWriter& writer, size_t i, const uint8_t* record, int version) {
    room();
    char* end = writer.put(data_ + used_, i, record, version);
    end[0] = '\r';
    end[1] = '\n';
    used_ = static_cast<size_t>(end + 2 - data_);
  }
  // Adds the key lines of every line of the writer's table, in its order.
  void addlines(const fields::LineWriter& writer, const uint8_t* record, int version) {
    for (size_t i = 0; i < writer.size(); ++i) addline(writer, i, record, version);
  }
  // Adds a line of fixed text, made of `text` and `more`.
  void addtext(std::string_view text, std::string_view more = {}) {
    put(text);
    put(more);
    put("\r\n");
  }
  // Writes what is collected.
  void flush();
  // Writes the section, then reports a failed write for record `number` of
  // the kind `name` ("ERROR in ... record number"), or asks the stop poll.
  void end(const char* name, int64_t number);
  // The translation the section is written for.
  Context& context() { return ctx_; }

 private:
  void room() {
    if (used_ + fields::maxline + 2 > sizeof data_) flush();
  }
  void put(std::string_view text) {
    room();
    if (text.empty()) return;  // an empty view may hold no pointer at all
    std::memcpy(data_ + used_, text.data(), text.size());
    used_ += text.size();
  }

  Context& ctx_;
  char data_[16384];
  size_t used_ = 0;
};

// The start line "ST:<kind>   {<number>}".
std::string startline(std::string_view kind, int64_t number);

// The longest value text that every reader takes after a label. The writers
// write lines of up to 3 + 125 characters (a note, four reals in exponent
// form), so each of them reads back whole; what a longer line holds past
// this goes on as a line of its own.
inline constexpr int valuemax = 255;

// The reading side: the current label (at most 3 characters) and value text.
class TextReader {
 public:
  explicit TextReader(TextInput& in) : in_(in) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The label stays valid until the next readlabel (the caller may set it,
  // to "EOF" for one), the value text until the next read of either.
  std::string_view label;
  std::string_view value;

  // Reads the next label; false at the end of the text.
  bool readlabel() {
    std::string_view got;
    int count = in_.labelline(got, labelstore_, 3, valuemax);
    // Nothing visible after a full value text: that was its own line's end.
    if (full_ && count == 0) count = in_.labelline(got, labelstore_, 3, valuemax);
    full_ = false;
    // The label outlives the value text read after it, which may load the
    // buffer anew: it is kept apart.
    if (got.size() == 3) {
      std::memcpy(labeltext_, got.data(), 3);
    } else {
      for (size_t i = 0; i < got.size(); ++i) labeltext_[i] = got[i];
    }
    label = std::string_view(labeltext_, got.size());
    return count != -1;
  }
  // Reads the rest of the line as the value text.
  void readvalue() { full_ = in_.line(value, valuestore_, valuemax) == valuemax; }
  // Up to `count` bytes of the text after the label, as they stand.
  std::string_view ahead(int count) const { return in_.ahead(count); }
  // The position of the text file reached, in bytes.
  int64_t position() const { return in_.position(); }

 private:
  TextInput& in_;
  char labeltext_[3] = {};
  std::string labelstore_;
  std::string valuestore_;
  // The last value text filled valuemax: the reader may stand right in
  // front of its line end, which ends that line and is no empty line.
  bool full_ = false;
};

// The two-line warning for a line whose key the section does not know,
// naming the section ("ST:S1", "CL:LN"), then a fresh meter header.
void unknownline(Context& ctx, std::string_view section, const TextReader& reader);

// The translations to text: checks record 0 of the binary file, just read
// with result `got`. A failed read, or a record 0 whose status is not
// `wanted` (unless /o), fails the translation; a version outside
// `lowest`..54 is warned about. Returns the file's version, 0 when record 0
// is not of `wanted`.
int checkfirstrecord(Context& ctx, long got, int status, int wanted, int version, int lowest);

// "Unknown status" for a record of no known kind (or class), then a fresh
// meter header.
void unknownstatus(Context& ctx, int status, int64_t number);

// "invalid file, bad first label" with the reader's hint.
void badfirstlabel(Context& ctx, std::string_view label, const char* hint);

// The translations from text, on the first label just read: a first line
// "ST:" whose section name (up to the first blank, tab, CR, LF or Ctrl-Z)
// begins another kind's text (S0 a drawing's, 3S0 a scene's, SHD a shade
// file's) gets the bad-first-label lines with "ST:" and that name as the
// label, and fails the translation (true). `own` is the reader's own first
// section. Nothing is read: the reader stands where it stood.
bool otherkindfirst(Context& ctx, TextReader& reader, std::string_view own, const char* hint);

// The translations from text: starts the reader on ctx.in. False (with the
// fatal message, the translation failed) when it could not have its buffer.
bool opentext(Context& ctx, TextInput& in);

}  // namespace interchange
