#include "draw2d/sectionreader.h"

#include <cstring>
#include <string>

#include "draw2d/defaults2d.h"
#include "interchange/fieldtext.h"
#include "draw2d/layout2d.h"
#include "front/switches.h"
#include "lib/bytes.h"
#include "lib/console.h"
#include "lib/file.h"
#include "lib/ioresult.h"
#include "lib/meter.h"

namespace draw2d {

namespace {

// After the version line of an S0 section: any version but 52 to 54 is
// warned about, and the drawing gets the current one.
void checkversion(uint8_t* record, const fields::Line& line) {
  int16_t version = load<int16_t>(record, line.values[0].offset);
  if (version < 52 || version > 54) {
    conprintf("%sWarning: Tarvo ascii file is version: %d", crlf, version);
    conprintf("%s  should be: %d%s", crlf, currentversion, crlf);
    conprintf("Will attempt to complete translation%s", crlf);
  }
  store<int16_t>(record, line.values[0].offset, currentversion);
}

void settotal(const uint8_t* record) { progresstotal() = recordtotal(record); }

void endlabel(TextReader& reader) {
  if (reader.label != "ST:") reader.label = "EOF";
}

// Reads the next key line of a section; false at the end of the section.
bool nextkeyline(TextReader& reader) {
  if (errorFlag || !reader.readlabel() || !keyline(reader.label)) return false;
  reader.readvalue();
  return true;
}

}  // namespace

int64_t& progresstotal() {
  static int64_t total = 32767;
  return total;
}

int stkind(TextReader& reader) {
  static constexpr const char* names[] = {"ND", "S0", "S1", "S2", "S3", "S4", "S5",
                                          "S6", "SD", "WD", "PL", "SY", "PD"};
  reader.readvalue();
  if (reader.value.size() >= 2) {
    for (int status = 0; status <= PICDATA; ++status) {
      if (reader.value.compare(0, 2, names[status]) == 0) return status;
    }
  }
  conprintf("%s%cWarning bad status, dumping a NULDATA%s", crlf, bell, crlf);
  workstart();
  return NULDATA;
}

void savinfo(TextReader& reader, int status) {
  uint8_t record[recordsize] = {};
  setstatus(record, status);
  defsettings(record, status);
  const Kind* kind = settingskind(status);
  std::string section = kind != nullptr ? std::string("ST:") + kind->section : std::string();
  while (nextkeyline(reader)) {
    if (kind != nullptr) {
      const fields::Line* line = fields::findline(kind->lines, reader.label);
      if (line == nullptr) {
        unknownline(section, reader);
      } else {
        fields::applyline(*line, reader.value, record);
        if (line->hook == fields::Hook::version) checkversion(record, *line);
        if (line->hook == fields::Hook::total) settotal(record);
      }
    }
    if (stoppoll()) errorFlag = 1;
  }
  if (!errorFlag && !ioresult(filewrite(drawingHandle, record, recordsize))) {
    errorFlag = 1;
    conprintf("%sERROR writing to drawing file%s", crlf, crlf);
    conprintf("  STATUS: %d%s", status, crlf);
  }
  endlabel(reader);
}

void picinfo(TextReader& reader, uint8_t* templ) {
  setbits(templ, classword, 3, 0, 0);
  const PictureClass* kind = nullptr;
  while (nextkeyline(reader)) {
    const std::string& label = reader.label;
    if (kind == nullptr && label.compare(0, 2, "CL") == 0) {
      const std::string chosen = reader.value.substr(0, 2);
      kind = chosen.size() == 2 ? pictureclass(chosen.c_str()) : nullptr;
      if (kind != nullptr) {
        setbits(templ, classword, 3, 0, static_cast<unsigned>(kind->code));
      } else {
        conprintf("%s%cUnknown Object Class:%s", crlf, bell, crlf);
        conprintf("    %s%s", label.c_str(), chosen.c_str());
        workstart();
      }
    } else if (kind == nullptr) {
      const fields::Line* line = fields::findline(pictureattributes(), label);
      if (line != nullptr) {
        fields::applyline(*line, reader.value, templ);
      } else {
        unknownline("ST:PD", reader);
      }
    } else if (kind->code == POINT) {
      conprintf("%s%cpoint??", crlf, bell);
      workstart();
    } else {
      const fields::Line* line = fields::findline(kind->lines, label);
      if (line != nullptr) {
        fields::applyline(*line, reader.value, templ);
      } else {
        unknownline(std::string("CL:") + kind->section, reader);
      }
    }
    errorFlag = stoppoll();
  }
  if (!errorFlag) {
    int code = classof(templ);
    if (code == WORDS) {
      const fields::Value& lf = fields::keyed(pictureclass(WORDS)->lines, "LF").values[0];
      if (fields::number(templ, lf) == 0) fields::setnumber(templ, lf, 1);
    }
    if (code == ELLIPSE) {
      auto lines = pictureclass(ELLIPSE)->lines;
      const fields::Value& pg = fields::keyed(lines, "PG").values[0];
      const fields::Value& sd = fields::keyed(lines, "SD").values[0];
      double sides = fields::number(templ, sd);
      if (fields::number(templ, pg) != 0 && (sides < 3 || sides > 180)) {
        fields::setnumber(templ, sd, sides < 3 ? 3 : 180);
      }
    }
    if (!ioresult(filewrite(drawingHandle, templ, recordsize))) {
      errorFlag = 1;
      conprintf("%sERROR: writing to drawingfile%s", crlf, crlf);
      conprintf("  In PICDATA.CLASS: %d%s", code, crlf);
    }
  }
  endlabel(reader);
}

}  // namespace draw2d
