#include "shapes/records.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

#include "platform/sys.h"
#include "reading/recordread.h"
#include "reading/textreader.h"

namespace shapes {

namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

bool BinarySource::pass(RecordHandler& handler) {
  if (passes_++ > 0 && in_.seek(1, 0) < 0) {
    failure_ = "cannot read it again: " + reason(errno);
    return false;
  }
  NullSink quiet;
  Console console(quiet);
  uint8_t record[128];
  for (int64_t number = 0;; ++number) {
    long got = readrecord(in_, console, record, size_, number, false);
    if (got <= 0) break;
    if (got < size_) short_ = true;
    if (!handler.record(record)) break;
  }
  if (int error = in_.error()) {
    failure_ = "cannot read it: " + reason(error);
    return false;
  }
  return true;
}

namespace {

// A nameless file for scratch records; null where none can be made.
std::unique_ptr<DiskFile> scratchfile() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  int fd = sys::open(dir, O_TMPFILE | O_RDWR, 0600);
  if (fd < 0) return nullptr;
  return std::make_unique<DiskFile>(fd);
}

}  // namespace

bool TextSource::pass(RecordHandler& handler) {
  if (binary_ != nullptr) {
    bool read = binary_->pass(handler);
    if (!read) failure_ = "cannot read its records again: " + binary_->failure();
    return read;
  }
  // The first pass keeps what it translates; a pass after one that could
  // not keep it translates again.
  if (passes_++ == 0) scratch_ = scratchfile();
  NullSink quiet;
  Console console(quiet);
  RecordFile out(handler, size_, scratch_.get());
  interchange::Options options;
  interchange::Carry carry;
  interchange::Context ctx{options, console, in_, out, carry};
  bool done = translator_(ctx);
  if (int error = in_.error()) {
    failure_ = "cannot read it: " + reason(error);
    return false;
  }
  if (!done) {
    // Nothing but the first line can make a translation from text fail
    // here: the records go to memory, which takes every write.
    failure_ = "not an interchange text: its first line is no section start";
    return false;
  }
  if (scratch_ != nullptr) {
    if (out.copied() && scratch_->flush() == 0 && scratch_->seek(1, 0) == 0) {
      binary_ = std::make_unique<BinarySource>(*scratch_, size_);
    } else {
      scratch_.reset();
    }
  }
  return true;
}

long RecordFile::read(void*, long) {
  errno = 0;
  return -1;
}

long RecordFile::write(const void* buffer, long count) {
  if (count <= 0) return -1;
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  size_t left = static_cast<size_t>(count);
  while (left > 0) {
    size_t take = std::min(left, size_ - filled_);
    std::memcpy(record_ + filled_, from, take);
    filled_ += take;
    from += take;
    left -= take;
    if (filled_ == size_) {
      if (wanted_) wanted_ = handler_.record(record_);
      if (copy_ != nullptr && copied_) {
        copied_ = copy_->write(record_, static_cast<long>(size_)) == static_cast<long>(size_);
      }
      filled_ = 0;
    }
  }
  written_ += count;
  return count;
}

int64_t RecordFile::seek(int, int64_t) {
  errno = ESPIPE;
  return -1;
}

bool isshadetext(File& in) {
  TextInput text(in);
  std::string first;
  if (!text.ok() || text.line(first, 6) < 0) return false;
  return first == "ST:SHD";
}

}  // namespace shapes
