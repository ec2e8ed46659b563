#include "draw2d/drawingtotext.h"

#include <cstring>

#include "draw2d/layout2d.h"
#include "draw2d/sectionwriter.h"
#include "interchange/textsyntax.h"
#include "front/switches.h"
#include "lib/bytes.h"
#include "lib/console.h"
#include "lib/ioresult.h"
#include "lib/meter.h"
#include "lib/recordread.h"

namespace {

// The total of the meter: set by each S0 section, kept across a batch.
int64_t progressTotal = 0;

}  // namespace

int drawingToText() {
  using namespace draw2d;
  uint8_t record[recordsize] = {};
  uint8_t previous[recordsize] = {};

  long got = readrecord(drawingHandle, record, recordsize, 0, false);
  errorFlag = 0;
  int version = checkfirstrecord(got, statusof(record), SAV0DATA, load<int16_t>(record, 2), 52);

  int64_t number = 0;
  if (!errorFlag) {
    workstart();
    // Record 0 is written as an S0 section whatever its status.
    setstatus(record, SAV0DATA);
    int64_t total = writesettings(record, 0, version);
    if (total >= 0) progressTotal = total;
    number = 1;
  }

  bool writeall = true;
  while (!errorFlag && readrecord(drawingHandle, record, recordsize, number, true) != -1) {
    int status = statusof(record);
    if (status == NULDATA) {
      writetextline(startline("ND", number));
    } else if (status == PICDATA) {
      writepicture(record, number, previous, writeall, version);
      writeall = longFormat != 0;
    } else if (settingskind(status) != nullptr) {
      int64_t total = writesettings(record, number, version);
      if (total >= 0) progressTotal = total;
    } else {
      unknownstatus(status, number);
    }
    int64_t old = number++;
    if (old % 10 == 0) workshow(number, progressTotal);
  }
  writetextline("EOF");
  if (!errorFlag) workshow(progressTotal, progressTotal);
  return errorFlag ? 0 : 1;
}
