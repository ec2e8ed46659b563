#include "interchange/textsyntax.h"

#include <cstring>

#include "interchange/fieldtext.h"
#include "front/switches.h"
#include "lib/console.h"
#include "lib/file.h"
#include "lib/ioresult.h"
#include "lib/lineio.h"
#include "lib/meter.h"
#include "lib/numtext.h"
#include "lib/textreader.h"

int keyline(std::string_view label) { return label != "ST:" && label != "EOF" ? 1 : 0; }

void writetextline(std::string_view text) {
  if (errorFlag) return;
  if (!ioresult(linewrite(textHandle, text))) errorFlag = 1;
}

void writetextblock(std::string_view lines) {
  if (errorFlag || lines.empty()) return;
  if (!ioresult(filewrite(textHandle, lines.data(), static_cast<long>(lines.size())))) errorFlag = 1;
}

void TextSection::flush() {
  writetextblock(std::string_view(data_, used_));
  used_ = 0;
}

void TextSection::begin(std::string_view kind, int64_t number) {
  used_ = 0;
  put("ST:");
  put(kind);
  put("   {");
  used_ = static_cast<size_t>(putint(data_ + used_, number) - data_);
  put("}\r\n");
}

void TextSection::end(const char* name, int64_t number) {
  flush();
  if (errorFlag) {
    conprintf("%sERROR in %s record number: %lld%s", crlf, name, static_cast<long long>(number), crlf);
  } else {
    errorFlag = stoppoll();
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

bool TextReader::readlabel() {
  int count = textline(textHandle, label, 3);
  // Nothing visible after a full value text: that was its own line's end.
  if (full_ && count == 0) count = textline(textHandle, label, 3);
  full_ = false;
  return count != -1;
}

void TextReader::readvalue() { full_ = textline(textHandle, value, valuemax) == valuemax; }

void unknownline(std::string_view section, const TextReader& reader) {
  conprintf("%s%cunknown line in %.*s%s", crlf, bell, static_cast<int>(section.size()), section.data(), crlf);
  conprintf("    %s%s%s", reader.label.c_str(), reader.value.c_str(), crlf);
  workstart();
}

int checkfirstrecord(long got, int status, int wanted, int version, int lowest) {
  if (!ioresult(got)) {
    errorFlag = 1;
    conprintf("%sERROR: Could not read file%s", crlf, crlf);
    return 0;
  }
  if (status != wanted) {
    errorFlag = overrideBadFirst ? 0 : 1;
    conprintf("%sERROR, BAD first Record, STATUS:%d%s", crlf, status, crlf);
    conprintf("Should be: %d%s", wanted, crlf);
    return 0;
  }
  if (!errorFlag && (version < lowest || version > 54)) {
    conprintf("%sWarning, BAD Version Number:%d", crlf, version);
    conprintf("%s  Version should be : %d%s", crlf, 54, crlf);
    conprintf("Will attempt to complete translation%s", crlf);
  }
  return version;
}

void unknownstatus(int status, int64_t number) {
  conprintf("%s%cUnknown status: %d   rec num: %lld%s", crlf, bell, status, static_cast<long long>(number), crlf);
  workstart();
}

void badfirstlabel(std::string_view label, const char* hint) {
  conprintf("%sinvalid file, bad first label: '%.*s'%s", crlf, static_cast<int>(label.size()), label.data(), crlf);
  conwrite(hint);
}
