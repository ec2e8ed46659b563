#include "draw2d/sectionreader.h"

#include <cstring>
#include <string>

#include "draw2d/defaults2d.h"
#include "draw2d/layout2d.h"
#include "interchange/fieldtext.h"
#include "text/bytes.h"

namespace draw2d {

namespace {

using interchange::Context;
using interchange::TextReader;

// After the version line of an S0 section: any version but 52 to 54 is
// warned about, and the drawing gets the current one.
void checkversion(Context& ctx, uint8_t* record, const fields::Line& line) {
  int16_t version = load<int16_t>(record, line.values[0].offset);
  if (version < 52 || version > 54) {
    ctx.console.printf("%sWarning: Tarvo ascii file is version: %d", crlf, version);
    ctx.console.printf("%s  should be: %d%s", crlf, currentversion, crlf);
    ctx.console.printf("Will attempt to complete translation%s", crlf);
  }
  store<int16_t>(record, line.values[0].offset, currentversion);
}

void endlabel(TextReader& reader) {
  if (reader.label != "ST:") reader.label = "EOF";
}

// Reads the next key line of a section; false at the end of the section.
bool nextkeyline(Context& ctx, TextReader& reader) {
  if (ctx.failed || !reader.readlabel() || !interchange::keyline(reader.label)) return false;
  reader.readvalue();
  return true;
}

}  // namespace

int stkind(Context& ctx, TextReader& reader) {
  static constexpr const char* names[] = {"ND", "S0", "S1", "S2", "S3", "S4", "S5",
                                          "S6", "SD", "WD", "PL", "SY", "PD"};
  reader.readvalue();
  if (reader.value.size() >= 2) {
    for (int status = 0; status <= PICDATA; ++status) {
      if (reader.value[0] == names[status][0] && reader.value[1] == names[status][1]) return status;
    }
  }
  ctx.console.printf("%s%cWarning bad status, dumping a NULDATA%s", crlf, bell, crlf);
  ctx.console.workstart();
  return NULDATA;
}

void savinfo(Context& ctx, TextReader& reader, int status) {
  uint8_t record[recordsize] = {};
  setstatus(record, status);
  defsettings(record, status);
  const Kind* kind = settingskind(status);
  std::string section = kind != nullptr ? std::string("ST:") + kind->section : std::string();
  while (nextkeyline(ctx, reader)) {
    if (kind != nullptr) {
      const fields::Line* line = kind->keys.find(reader.label);
      if (line == nullptr) {
        interchange::unknownline(ctx, section, reader);
      } else {
        fields::applyline(*line, reader.value, record);
        if (line->hook == fields::Hook::version) checkversion(ctx, record, *line);
        if (line->hook == fields::Hook::total) ctx.carry.settextTotal(recordtotal(record));
      }
    }
    if (ctx.stoppoll()) ctx.failed = true;
  }
  if (!ctx.failed && !ctx.check(ctx.out.write(record, recordsize))) {
    ctx.console.printf("%sERROR writing to drawing file%s", crlf, crlf);
    ctx.console.printf("  STATUS: %d%s", status, crlf);
  }
  endlabel(reader);
}

void picinfo(Context& ctx, TextReader& reader, uint8_t* templ) {
  setbits(templ, classword, 3, 0, 0);
  const PictureClass* kind = nullptr;
  const fields::KeyIndex& attributes = pictureattributekeys();
  while (nextkeyline(ctx, reader)) {
    const std::string_view label = reader.label;
    if (kind == nullptr && label.size() >= 2 && label[0] == 'C' && label[1] == 'L') {
      const std::string chosen(reader.value.substr(0, 2));
      kind = chosen.size() == 2 ? pictureclass(chosen.c_str()) : nullptr;
      if (kind != nullptr) {
        setbits(templ, classword, 3, 0, static_cast<unsigned>(kind->code));
      } else {
        ctx.console.printf("%s%cUnknown Object Class:%s", crlf, bell, crlf);
        ctx.console.printf("    %.*s%s", static_cast<int>(label.size()), label.data(), chosen.c_str());
        ctx.console.workstart();
      }
    } else if (kind == nullptr) {
      const fields::Line* line = attributes.find(label);
      if (line != nullptr) {
        fields::applyline(*line, reader.value, templ);
      } else {
        interchange::unknownline(ctx, "ST:PD", reader);
      }
    } else if (kind->code == POINT) {
      ctx.console.printf("%s%cpoint??", crlf, bell);
      ctx.console.workstart();
    } else {
      const fields::Line* line = kind->keys.find(label);
      if (line != nullptr) {
        fields::applyline(*line, reader.value, templ);
      } else {
        interchange::unknownline(ctx, std::string("CL:") + kind->section, reader);
      }
    }
    ctx.failed = ctx.stoppoll() != 0;
  }
  if (!ctx.failed) {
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
    if (!ctx.check(ctx.out.write(templ, recordsize))) {
      ctx.console.printf("%sERROR: writing to drawingfile%s", crlf, crlf);
      ctx.console.printf("  In PICDATA.CLASS: %d%s", code, crlf);
    }
  }
  endlabel(reader);
}

}  // namespace draw2d
