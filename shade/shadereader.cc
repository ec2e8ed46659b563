#include "shade/shadereader.h"

#include <cerrno>

#include "front/switches.h"
#include "lib/console.h"
#include "lib/ioresult.h"
#include "lib/meter.h"
#include "lib/recordread.h"
#include "shade/shadelayout.h"

namespace shade {

bool ShadeReader::next(uint8_t* record, bool meter) {
  errno = 0;
  long got = readrecord(shadeHandle, record, recordsize, number_, meter);
  if (got > 0) {
    ++number_;
    return true;
  }
  // The end of the file leaves the error number 0; anything else is a failed
  // read and fails the translation.
  if (errno != 0 && !ioresult(-1)) errorFlag = 1;
  return false;
}

void endsearly() {
  conprintf("%s%cWarning: shade file ends before its end record%s", crlf, bell, crlf);
  workstart();
}

}  // namespace shade
