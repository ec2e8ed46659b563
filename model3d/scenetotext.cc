#include "model3d/scenetotext.h"

#include <cstring>
#include <string_view>

#include "interchange/fieldtext.h"
#include "interchange/textsyntax.h"
#include "front/switches.h"
#include "lib/bytes.h"
#include "lib/console.h"
#include "lib/file.h"
#include "lib/ioresult.h"
#include "lib/meter.h"
#include "lib/numtext.h"
#include "lib/recordread.h"
#include "model3d/layout3d.h"

namespace {

using namespace model3d;

TextSection section;

// Writes the start line and the key lines of `kind` for `record`; a failed
// write is reported with the kind's name and the record number.
void writesection(const Kind& kind, const uint8_t* record, int64_t number, int version) {
  section.begin(kind.section, number);
  for (const fields::Line& key : kind.lines) section.addline(key, record, version);
  section.end(kind.name, number);
}

}  // namespace

int sceneToText() {
  uint8_t record[recordsize] = {};
  errorFlag = 0;
  int64_t total = filelength(drawingHandle, recordsize);
  long got = readrecord(drawingHandle, record, recordsize, 0, false);
  int version = checkfirstrecord(got, statusof(record), HEADER, load<int16_t>(record, 2), 53);

  int64_t number = 0;
  if (!errorFlag) {
    workstart();
    // Record 0 is written as a HEADER section whatever its status.
    writesection(*kindof(HEADER), record, 0, version);
    number = 1;
  }
  while (!errorFlag && readrecord(drawingHandle, record, recordsize, number, true) != -1) {
    int status = statusof(record);
    if (const Kind* kind = kindof(status)) {
      writesection(*kind, record, number, version);
    } else if (status != NULDATA) {
      unknownstatus(status, number);
    }
    int64_t old = number++;
    if (old % 10 == 0) workshow(number, total);
  }
  writetextline("EOF");
  if (!errorFlag) workshow(total, total);
  return errorFlag ? 0 : 1;
}
