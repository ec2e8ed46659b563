#include "model3d/scenetotext.h"

#include "interchange/textsyntax.h"
#include "text/bytes.h"
#include "reading/recordread.h"
#include "model3d/layout3d.h"

namespace {

using namespace model3d;

// Writes the start line and the key lines of `kind` for `record`; a failed
// write is reported with the kind's name and the record number.
void writesection(interchange::TextSection& section, const Kind& kind, const uint8_t* record, int64_t number,
                  int version) {
  section.begin(kind.section, number);
  for (const fields::Line& key : kind.lines) section.addline(key, record, version);
  section.end(kind.name, number);
}

}  // namespace

bool sceneToText(interchange::Context& ctx) {
  using namespace interchange;
  uint8_t record[recordsize] = {};
  TextSection section(ctx);
  ctx.failed = false;
  int64_t total = ctx.in.length(recordsize);
  long got = readrecord(ctx.in, ctx.console, record, recordsize, 0, false);
  int version = checkfirstrecord(ctx, got, statusof(record), HEADER, load<int16_t>(record, 2), 53);

  int64_t number = 0;
  if (!ctx.failed) {
    ctx.console.workstart();
    // Record 0 is written as a HEADER section whatever its status.
    writesection(section, *kindof(HEADER), record, 0, version);
    number = 1;
  }
  while (!ctx.failed && readrecord(ctx.in, ctx.console, record, recordsize, number, true) != -1) {
    int status = statusof(record);
    if (const Kind* kind = kindof(status)) {
      writesection(section, *kind, record, number, version);
    } else if (status != NULDATA) {
      unknownstatus(ctx, status, number);
    }
    int64_t old = number++;
    if (old % 10 == 0) ctx.console.workshow(number, total);
  }
  writetextline(ctx, "EOF");
  if (!ctx.failed) ctx.console.workshow(total, total);
  return !ctx.failed;
}
