/*
 * Converts a drawing in a single pass: every record is read into one buffer and sent by its status
 * to the writer for empty records, pictures or settings, and an EOF line closes the text. The
 * version taken from record 0 goes along to the picture and settings writers. ctx.failed is the
 * shared stop flag: it ends the loop and decides the return value.
 */
#include "draw2d/drawingtotext.h"

#include "draw2d/layout2d.h"
#include "draw2d/sectionwriter.h"
#include "interchange/textsyntax.h"
#include "text/bytes.h"
#include "reading/recordread.h"

bool drawingToText(interchange::Context& ctx) {
  using namespace draw2d;
  using namespace interchange;
  uint8_t record[recordsize] = {};
  uint8_t previous[recordsize] = {};
  TextSection section(ctx);

  long got = readrecord(ctx.in, ctx.console, record, recordsize, 0, false);
  ctx.failed = false;
  int version = checkfirstrecord(ctx, got, statusof(record), SAV0DATA, load<int16_t>(record, 2), 52);

  // The meter's total: what each S0 section says. Record 0 is always one.
  int64_t total = 0;
  int64_t number = 0;
  if (!ctx.failed) {
    ctx.console.workstart();
    // Record 0 is written as an S0 section whatever its status.
    setstatus(record, SAV0DATA);
    total = writesettings(section, record, 0, version);
    number = 1;
  }

  bool writeall = true;
  while (!ctx.failed && readrecord(ctx.in, ctx.console, record, recordsize, number, true) != -1) {
    int status = statusof(record);
    if (status == NULDATA) {
      writetextline(ctx, startline("ND", number));
    } else if (status == PICDATA) {
      writepicture(section, record, number, previous, writeall, ctx.options.longFormat, version);
      // With longFormat off, only the first picture is written with writeall set; previous starts
      // zeroed, so no earlier picture exists then.
      writeall = ctx.options.longFormat;
    } else if (settingskind(status) != nullptr) {
      int64_t set = writesettings(section, record, number, version);
      // A negative result leaves the last known total in place.
      if (set >= 0) total = set;
    } else {
      unknownstatus(ctx, status, number);
    }
    int64_t old = number++;
    if (old % 10 == 0) ctx.console.workshow(number, total);
  }
  writetextline(ctx, "EOF");
  if (!ctx.failed) ctx.console.workshow(total, total);
  return !ctx.failed;
}
