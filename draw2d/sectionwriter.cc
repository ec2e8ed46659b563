#include "draw2d/sectionwriter.h"

#include <cstring>
#include <string>

#include "draw2d/fieldtext.h"
#include "draw2d/layout2d.h"
#include "draw2d/textsyntax.h"
#include "front/switches.h"
#include "lib/bytes.h"
#include "lib/console.h"
#include "lib/meter.h"
#include "lib/numtext.h"

namespace draw2d {

namespace {

// The section being written: its lines go to the file in one piece (or in
// a few, for a section longer than the buffer).
struct Section {
  char data[16384];
  size_t used = 0;

  void room() {
    if (used + fields::maxline + 2 > sizeof data) flush();
  }
  void flush() {
    writetextblock(std::string_view(data, used));
    used = 0;
  }
  void add(std::string_view text) {
    room();
    std::memcpy(data + used, text.data(), text.size());
    used += text.size();
  }
  void end() {
    data[used++] = '\r';
    data[used++] = '\n';
  }
};

Section section;

void begin(std::string_view kind, int64_t number) {
  section.used = 0;
  section.add("ST:");
  section.add(kind);
  section.add("   {");
  section.used = static_cast<size_t>(putint(section.data + section.used, number) - section.data);
  section.add("}");
  section.end();
}

void addline(const fields::Line& line, const uint8_t* record, int version) {
  section.room();
  section.used = static_cast<size_t>(fields::putline(section.data + section.used, line, record, version) - section.data);
  section.end();
}

// After a section: its error message if a write failed, else the stop poll.
void endsection(const char* name, int64_t number) {
  section.flush();
  if (errorFlag) {
    conprintf("%sERROR in %s record number: %lld%s", crlf, name, static_cast<long long>(number), crlf);
  } else {
    errorFlag = stoppoll();
  }
}

}  // namespace

int64_t writesettings(const uint8_t* record, int64_t number, int version) {
  const Kind& kind = *settingskind(statusof(record));
  begin(kind.section, number);
  int64_t total = -1;
  for (const fields::Line& line : kind.lines) {
    if (line.hook == fields::Hook::total) {
      // The first four counts, added in 16 bits, are the records of the file.
      uint16_t sum = 0;
      for (int i = 0; i < 4; ++i) sum = static_cast<uint16_t>(sum + load<uint16_t>(record, line.values[i].offset));
      total = sum;
    }
    addline(line, record, version);
  }
  endsection(kind.record, number);
  return total;
}

void writepicture(const uint8_t* record, int64_t number, uint8_t* previous, bool writeall, int version) {
  begin("PD", number);
  for (const fields::Line& line : pictureattributes()) {
    if (line.has(fields::always)) {
      addline(line, record, version);
    } else if (writeall || !fields::samevalues(line, record, previous)) {
      // The held values matter only to the short format.
      if (!longFormat) fields::copyvalues(line, previous, record);
      addline(line, record, version);
    }
  }
  const PictureClass* kind = pictureclass(classof(record));
  if (kind == nullptr) {
    section.flush();
    unknownstatus(statusof(record), number);
    return;
  }
  section.add("CL:");
  section.add(kind->section);
  section.end();
  for (const fields::Line& line : kind->lines) addline(line, record, version);
  endsection(kind->name, number);
}

}  // namespace draw2d
