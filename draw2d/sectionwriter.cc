#include "draw2d/sectionwriter.h"

#include <string>

#include "draw2d/fieldtext.h"
#include "draw2d/layout2d.h"
#include "draw2d/textsyntax.h"
#include "front/switches.h"
#include "lib/bytes.h"
#include "lib/console.h"
#include "lib/meter.h"

namespace draw2d {

namespace {

std::string& scratch() {
  static std::string line;
  return line;
}

void writekeyline(const fields::Line& line, const uint8_t* record, int version) {
  std::string& text = scratch();
  text.clear();
  fields::writeline(text, line, record, version);
  writetextline(text);
}

// After a section: its error message if a write failed, else the stop poll.
void endsection(const char* name, int64_t number) {
  if (errorFlag) {
    conprintf("%sERROR in %s record number: %lld%s", crlf, name, static_cast<long long>(number), crlf);
  } else {
    errorFlag = stoppoll();
  }
}

}  // namespace

int64_t writesettings(const uint8_t* record, int64_t number, int version) {
  const Kind& kind = *settingskind(statusof(record));
  writetextline(startline(kind.section, number));
  int64_t total = -1;
  for (const fields::Line& line : kind.lines) {
    if (line.hook == fields::Hook::total) {
      // The first four counts, added in 16 bits, are the records of the file.
      uint16_t sum = 0;
      for (int i = 0; i < 4; ++i) sum = static_cast<uint16_t>(sum + load<uint16_t>(record, line.values[i].offset));
      total = sum;
    }
    writekeyline(line, record, version);
  }
  endsection(kind.record, number);
  return total;
}

void writepicture(const uint8_t* record, int64_t number, uint8_t* previous, bool writeall, int version) {
  writetextline(startline("PD", number));
  for (const fields::Line& line : pictureattributes()) {
    if (line.has(fields::always)) {
      writekeyline(line, record, version);
    } else if (writeall || !fields::samevalues(line, record, previous)) {
      fields::copyvalues(line, previous, record);
      writekeyline(line, record, version);
    }
  }
  const PictureClass* kind = pictureclass(classof(record));
  if (kind == nullptr) {
    conprintf("%s%cUnknown status: %d   rec num: %lld%s", crlf, bell, statusof(record),
              static_cast<long long>(number), crlf);
    workstart();
    return;
  }
  std::string label = "CL:";
  label += kind->section;
  writetextline(label);
  for (const fields::Line& line : kind->lines) writekeyline(line, record, version);
  endsection(kind->name, number);
}

}  // namespace draw2d
