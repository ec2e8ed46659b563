#include "upgrade/rewrite.h"

#include <sys/types.h>

#include "platform/file.h"
#include "platform/sys.h"

namespace {

// Puts `bytes` back at the start of the file, however many writes it takes.
void restore(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = sys::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
  sys::fsync(fd);
}

}  // namespace

int rewritehead(int handle, std::span<const uint8_t> now, std::span<const uint8_t> before) {
  // A handle is the system's descriptor. Output the file layer still holds
  // for it goes out first, so nothing of it lands over the new bytes later.
  if (fileflush(handle) != 0) return 0;
  ssize_t put = sys::pwrite(handle, now.data(), now.size(), 0);
  if (put == static_cast<ssize_t>(now.size()) && sys::fsync(handle) == 0) return 1;
  restore(handle, before);
  return 0;
}
