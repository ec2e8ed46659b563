#include "lib/meter.h"

#include <cstring>

#include "lib/console.h"

namespace {
char shown[8] = {};            // the last reading written
unsigned long shownafter = 0;  // conwrites() right after it
}

void workstart() { conwrite("Work done:    %"); }

void workshow(int64_t done, int64_t total) {
  int64_t percent = 100;
  if (total > 0) {
    // done * 100 cannot overflow for any count that a file can hold; the
    // clamp guards the rest.
    percent = done >= INT64_MAX / 100 ? 100 : done * 100 / total;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
  }
  char text[8] = {'\b', '\b', '\b', '\b', ' ', ' ', ' ', '%'};
  int64_t value = percent;
  int at = 6;
  do {
    text[at--] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  // A reading equal to the one on screen changes nothing there: it is held
  // back and written with the next output, so the bytes stay the same while
  // a run that shows the meter per record makes no system call for each.
  std::string_view reading(text, 8);
  if (conwrites() == shownafter && reading == std::string_view(shown, 8)) {
    conwritelater(reading);
  } else {
    conwrite(reading);
    std::memcpy(shown, text, 8);
    shownafter = conwrites();
  }
}

int stoppoll() { return 0; }
