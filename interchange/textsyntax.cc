/*
 * Writes the lines of an interchange text and prints the warnings of both directions of
 * translation. A section gathers its lines in a buffer, which goes out through the block writer
 * when it runs short of room or the section ends. Errors travel in ctx.failed: once it is set, the
 * writers here write nothing more.
 */
#include "interchange/textsyntax.h"

#include <cstring>

#include "interchange/fieldtext.h"
#include "reading/lineio.h"
#include "text/numtext.h"

namespace interchange {

void writetextline(Context& ctx, std::string_view text) {
  if (!ctx.failed) ctx.check(linewrite(ctx.out, text));
}

void writetextblock(Context& ctx, std::string_view lines) {
  if (ctx.failed || lines.empty()) return;
  ctx.check(ctx.out.write(lines.data(), static_cast<long>(lines.size())));
}

void TextSection::flush() {
  writetextblock(ctx_, std::string_view(data_, used_));
  // Reset even when the write failed or was skipped, so the buffer has room again and callers can
  // go on adding lines.
  used_ = 0;
}

void TextSection::begin(std::string_view kind, int64_t number) {
  // Text of an earlier section that was not flushed is dropped here.
  used_ = 0;
  put("ST:");
  put(kind);
  put("   {");
  used_ = static_cast<size_t>(putint(data_ + used_, number) - data_);
  put("}\r\n");
}

void TextSection::end(const char* name, int64_t number) {
  // The flush comes first so that a failure in the last piece is still reported with this record's
  // number; the stop poll is asked only when nothing has failed.
  flush();
  if (ctx_.failed) {
    ctx_.console.printf("%sERROR in %s record number: %lld%s", crlf, name, static_cast<long long>(number), crlf);
  } else if (ctx_.stoppoll()) {
    ctx_.failed = true;
  }
}

std::string startline(std::string_view kind, int64_t number) {
  std::string line = "ST:";
  line += kind;
  line += "   {";
  appendint(line, number);
  line += '}';
  return line;
}

void unknownline(Context& ctx, std::string_view section, const TextReader& reader) {
  // The views need not end in a null byte, so each is printed with its length.
  ctx.console.printf("%s%cunknown line in %.*s%s", crlf, bell, static_cast<int>(section.size()), section.data(), crlf);
  ctx.console.printf("    %.*s%.*s%s", static_cast<int>(reader.label.size()), reader.label.data(),
                     static_cast<int>(reader.value.size()), reader.value.data(), crlf);
  ctx.console.workstart();
}

int checkfirstrecord(Context& ctx, long got, int status, int wanted, int version, int lowest) {
  if (!ctx.console.ioresult(got)) {
    ctx.failed = true;
    ctx.console.printf("%sERROR: Could not read file%s", crlf, crlf);
    return 0;
  }
  if (status != wanted) {
    // With overrideBadFirst the translation goes on, but the caller still gets 0 and not the
    // version.
    ctx.failed = !ctx.options.overrideBadFirst;
    ctx.console.printf("%sERROR, BAD first Record, STATUS:%d%s", crlf, status, crlf);
    ctx.console.printf("Should be: %d%s", wanted, crlf);
    return 0;
  }
  // Only a warning: with `lowest` 50, a version of 55 prints it and is still returned as 55.
  if (!ctx.failed && (version < lowest || version > 54)) {
    ctx.console.printf("%sWarning, BAD Version Number:%d", crlf, version);
    ctx.console.printf("%s  Version should be : %d%s", crlf, 54, crlf);
    ctx.console.printf("Will attempt to complete translation%s", crlf);
  }
  return version;
}

void unknownstatus(Context& ctx, int status, int64_t number) {
  ctx.console.printf("%s%cUnknown status: %d   rec num: %lld%s", crlf, bell, status, static_cast<long long>(number),
                     crlf);
  ctx.console.workstart();
}

void badfirstlabel(Context& ctx, std::string_view label, const char* hint) {
  ctx.console.printf("%sinvalid file, bad first label: '%.*s'%s", crlf, static_cast<int>(label.size()), label.data(),
                     crlf);
  ctx.console.write(hint);
}

bool otherkindfirst(Context& ctx, TextReader& reader, std::string_view own, const char* hint) {
  if (reader.label != "ST:") return false;
  // The longest name and the byte after it; the value text as the reader
  // takes it has lost its tabs and other control bytes.
  std::string_view rest = reader.ahead(4);
  // Four bytes tell a full name from a longer one: "SHD " gives "SHD", while "SHDX" has no end
  // mark, stays whole and matches nothing.
  std::string_view name = rest.substr(0, rest.find_first_of(std::string_view(" \t\r\n\x1a", 5)));
  for (std::string_view first : {"S0", "3S0", "SHD"}) {
    if (name == first && name != own) {
      badfirstlabel(ctx, "ST:" + std::string(name), hint);
      ctx.failed = true;
      return true;
    }
  }
  return false;
}

bool opentext(Context& ctx, TextInput& in) {
  if (in.ok()) return true;
  ctx.console.printf("%c%sFATAL ERROR: not enough memory%s", bell, crlf, crlf);
  ctx.failed = true;
  return false;
}

}  // namespace interchange
