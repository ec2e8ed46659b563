#include "shade/shadereader.h"

#include <cerrno>

#include "front/switches.h"
#include "lib/console.h"
#include "lib/file.h"
#include "lib/ioresult.h"
#include "lib/meter.h"
#include "lib/recordread.h"
#include "shade/shadelayout.h"

namespace shade {

bool ShadeReader::next(uint8_t* record, bool meter) {
  long got = readrecord(shadeHandle, record, recordsize, number_, meter);
  if (got > 0) {
    ++number_;
    bytes_ += got;
    return true;
  }
  // A read that failed is no end of the file: it fails the translation.
  if (int error = fileerror(shadeHandle)) {
    errno = error;
    ioresult(-1);
    errorFlag = 1;
  }
  return false;
}

int64_t ShadeReader::position() const { return bytes_ / recordsize; }

void endsearly() {
  conprintf("%s%cWarning: shade file ends before its end record%s", crlf, bell, crlf);
  workstart();
}

}  // namespace shade
