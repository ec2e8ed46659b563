#include "lib/meter.h"

#include "lib/console.h"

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
  conwrite(std::string_view(text, 8));
}

int stoppoll() { return 0; }
