#include "platform/staging.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/outfile.h"
#include "platform/sys.h"

namespace {

// Each thread's number, given on its first call: a batch's workers get
// 0, 1, 2, ... in the order they come.
unsigned threadnumber() {
  static std::atomic<unsigned> next{0};
  thread_local unsigned number = next.fetch_add(1);
  return number;
}

// True for a directory of this user's that nobody else may enter or change.
bool mineonly(int fd) {
  struct stat info;
  return sys::fstat(fd, info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

Staging::Staging(int dir, unsigned threads) : dir_(dir) {
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) places_.push_back(std::make_unique<Place>());
}

Staging::~Staging() {
  for (auto& place : places_) {
    if (place->fd < 0) continue;
    sys::close(place->fd);
    if (sys::rmdirat(dir_, place->name) == 0 || errno == ENOENT) sys::keeponsignal(place->arming);
  }
}

int Staging::mine() {
  if (dir_ < 0) return -1;
  Place& place = *places_[threadnumber() % places_.size()];
  std::call_once(place.made, [&] { make(place); });
  return place.fd;
}

void Staging::make(Place& place) {
  std::string name;
  if (makehidden(dir_, true, [this](const std::string& tried) { return sys::mkdirat(dir_, tried, 0700); }, name,
                 place.arming) < 0) {
    return;
  }
  // Another user who may write the directory could have put a name of
  // their own in its place by now.
  int fd = sys::openat(dir_, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd >= 0 && mineonly(fd)) {
    place.fd = fd;
    place.name = std::move(name);
    return;
  }
  if (fd >= 0) {
    sys::close(fd);
  } else {
    sys::rmdirat(dir_, name);
  }
  sys::keeponsignal(place.arming);
  place.arming = -1;
}
