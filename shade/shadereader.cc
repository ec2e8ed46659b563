#include "shade/shadereader.h"

#include <cerrno>

#include "reading/recordread.h"
#include "shade/shadelayout.h"

namespace shade {

bool ShadeReader::next(uint8_t* record, bool meter) {
  // A batch that no longer wants the translation ends it here.
  if (ctx_.stoppoll()) {
    ctx_.failed = true;
    return false;
  }
  long got = readrecord(ctx_.in, ctx_.console, record, recordsize, number_, meter);
  if (got > 0) {
    ++number_;
    bytes_ += got;
    return true;
  }
  // A read that failed is no end of the file: it fails the translation.
  if (int error = ctx_.in.error()) {
    errno = error;
    ctx_.check(-1);
  }
  return false;
}

int64_t ShadeReader::position() const { return bytes_ / recordsize; }

void endsearly(interchange::Context& ctx) {
  ctx.console.printf("%s%cWarning: shade file ends before its end record%s", crlf, bell, crlf);
  ctx.console.workstart();
}

}  // namespace shade
