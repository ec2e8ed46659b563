#include "shapes/records.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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

// Records on their way from the thread that translates a text to the thread
// of the pass, in chunks of many records, a few chunks at a time: the two
// threads meet once a chunk, and the translation is at most a few chunks
// ahead, whatever the text's size.
class RecordPipe {
 public:
  explicit RecordPipe(size_t size) : size_(size), perchunk_(std::max<size_t>(1, chunkbytes / size)) {}

  // On the translating thread: the handler of its records. Once the pass
  // wants no more, it takes no more.
  class Feed final : public RecordHandler {
   public:
    explicit Feed(RecordPipe& pipe) : pipe_(pipe) {}
    bool record(const uint8_t* bytes) override { return pipe_.put(bytes); }

   private:
    RecordPipe& pipe_;
  };

  // On the translating thread, at its end: the records gathered go too.
  void close() {
    std::lock_guard lock(mutex_);
    if (!filling_.empty() && !refused_) full_.push_back(std::move(filling_));
    closed_ = true;
    changed_.notify_all();
  }

  // On the pass's thread: the next chunk, into `chunk` (whose storage goes
  // back for reuse); false once every chunk is taken and the translating
  // thread is done.
  bool take(std::vector<uint8_t>& chunk) {
    std::unique_lock lock(mutex_);
    if (chunk.capacity() > 0) {
      chunk.clear();
      spare_.push_back(std::move(chunk));
    }
    changed_.wait(lock, [&] { return !full_.empty() || closed_; });
    if (full_.empty()) return false;
    chunk = std::move(full_.front());
    full_.pop_front();
    changed_.notify_all();
    return true;
  }

  // On the pass's thread: it wants no more records. What is under way is
  // dropped, and the translating thread no longer waits to hand over.
  void refuse() {
    std::lock_guard lock(mutex_);
    refused_ = true;
    full_.clear();
    changed_.notify_all();
  }

 private:
  static constexpr size_t chunkbytes = 64 * 1024;
  static constexpr size_t inflight = 4;

  // Takes a record into the chunk being filled, and a full chunk into the
  // pipe once there is room; false once the pass wants no more.
  bool put(const uint8_t* bytes) {
    if (filling_.empty()) {
      std::lock_guard lock(mutex_);
      if (refused_) return false;
      if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
      } else {
        filling_.reserve(perchunk_ * size_);
      }
    }
    filling_.insert(filling_.end(), bytes, bytes + size_);
    if (filling_.size() < perchunk_ * size_) return true;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return full_.size() < inflight || refused_; });
    if (refused_) return false;
    full_.push_back(std::move(filling_));
    filling_.clear();
    changed_.notify_all();
    return true;
  }

  size_t size_, perchunk_;
  std::vector<uint8_t> filling_;  // the chunk being filled; the translating thread's own
  std::mutex mutex_;              // for all below
  std::condition_variable changed_;
  std::deque<std::vector<uint8_t>> full_;   // chunks handed over, in order
  std::vector<std::vector<uint8_t>> spare_;  // chunks taken, for reuse
  bool closed_ = false, refused_ = false;
};

// What a translation of a whole text made.
struct Translation {
  bool done = false;    // the translator succeeded
  bool copied = false;  // every record reached the scratch file
};

// Runs `translator` over the text `in`, from where it stands, handing each
// record to `handler` and copying it to `scratch` (if any); `stop`, once
// set, ends the translation early.
Translation translateall(interchange::Translator translator, File& in, int size, File* scratch,
                         RecordHandler& handler, const std::atomic<bool>* stop) {
  NullSink quiet;
  Console console(quiet);
  RecordFile out(handler, size, scratch);
  interchange::Options options;
  interchange::Carry carry;
  interchange::Context ctx{options, console, in, out, carry};
  ctx.stop = stop;
  Translation made;
  made.done = translator(ctx);
  made.copied = out.copied();
  return made;
}

// The same on a thread of its own, while this thread hands the records to
// `handler`: the pass takes as long as the longer of the two, not both.
// False, with nothing done, where no thread can be started.
bool translatebeside(interchange::Translator translator, File& in, int size, File* scratch,
                     RecordHandler& handler, Translation& made) {
  RecordPipe pipe(static_cast<size_t>(size));
  std::atomic<bool> abandoned{false};
  std::exception_ptr thrown;
  std::thread translating;
  try {
    // The ending signals are the calling thread's to take.
    sys::EndingSignalsBlocked blocked;
    translating = std::thread([&] {
      try {
        RecordPipe::Feed feed(pipe);
        made = translateall(translator, in, size, scratch, feed, &abandoned);
      } catch (...) {
        thrown = std::current_exception();
      }
      pipe.close();
    });
  } catch (const std::system_error&) {
    return false;
  }
  // Whatever ends the pass (a handler that throws), the translation is told
  // to stop and its thread is joined before the pipe goes.
  struct Joiner {
    std::thread& thread;
    RecordPipe& pipe;
    std::atomic<bool>& abandoned;
    bool finished = false;
    ~Joiner() {
      if (!finished) {
        abandoned = true;
        pipe.refuse();
      }
      if (thread.joinable()) thread.join();
    }
  } joiner{translating, pipe, abandoned};
  std::vector<uint8_t> chunk;
  bool wanted = true;
  while (wanted && pipe.take(chunk)) {
    for (size_t at = 0; wanted && at < chunk.size(); at += static_cast<size_t>(size)) {
      wanted = handler.record(chunk.data() + at);
    }
  }
  // A pass that wants no more records lets the translation go on into the
  // scratch file, for the passes after it.
  if (!wanted) pipe.refuse();
  joiner.finished = true;
  translating.join();
  if (thrown) std::rethrow_exception(thrown);
  return true;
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
  Translation made;
  if (!translatebeside(translator_, in_, size_, scratch_.get(), handler, made)) {
    made = translateall(translator_, in_, size_, scratch_.get(), handler, nullptr);
  }
  bool done = made.done;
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
    if (made.copied && scratch_->flush() == 0 && scratch_->seek(1, 0) == 0) {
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
