// Console output. Every message is formatted printf-style into the console's
// message buffer and written at once, unbuffered, to its sink: standard
// output for the programs, memory for a translation whose messages are shown
// later (a batch on many cores) or looked at by a test. The progress meter
// belongs to the console, since whether a reading can be held back depends
// on what the console wrote since the last one.
#pragma once

#include <cstdarg>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

// CR LF, the line end of every console message and of every text line written.
inline constexpr const char* crlf = "\r\n";
inline constexpr char bell = 7;

// Where console bytes go.
class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all of `bytes`; false when the system refused (the bytes are
  // then dropped: a console carries messages only).
  virtual bool write(std::string_view bytes) = 0;
  // A failure report for the error number `error` is about to be written.
  virtual void reporting(int /*error*/) {}
};

// Standard output, one write(2) per message (retried until all is out).
class StdoutSink final : public Sink {
 public:
  bool write(std::string_view bytes) override;
};

// Memory: the bytes are kept in order.
class MemorySink final : public Sink {
 public:
  bool write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  const std::string& bytes() const { return bytes_; }
  // What was written since the last call, and forgets it.
  std::string take() { return std::exchange(bytes_, {}); }

 private:
  std::string bytes_;
};

// Standard output in turn, for one of several jobs that run side by side
// and are shown one after another: the bytes are held until the job's turn
// comes, then written with everything after them; or dropped, for a job that
// is no longer shown. A job that holds more than `limit` bytes before its
// turn waits for it, so memory stays bounded.
class TurnSink final : public Sink {
 public:
  static constexpr size_t limit = 256 << 10;

  bool write(std::string_view bytes) override;
  // The job's turn has come (on the thread that shows the jobs).
  void turn();
  // The same, but what is held is handed back to be written by the caller
  // (with what it writes itself, in one piece) rather than written here.
  std::string taketurn();
  // The job is no longer shown: what it holds and writes goes nowhere.
  void drop();
  // Waits for the turn (or the drop); true when the turn has come.
  bool waitturn();
  // How many bytes have gone to standard output so far.
  size_t shown();
  // The first `count` bytes written are not shown: a job made again in
  // place of one that had shown them writes them again.
  void skip(size_t count);
  // From a failure report of an error for which `which` is true on, the
  // job's bytes are held again (also after its turn, then without waiting),
  // until taketurn hands them over or drop drops them: a job that may be
  // made again has shown nothing of a failure that it may not meet again.
  void holdfailures(bool (*which)(int error)) { holdfailures_ = which; }
  void reporting(int error) override;

 private:
  enum class State { held, shown, heldback, dropped };
  // Shows `bytes`, less what is still to be skipped (under the lock).
  bool show(std::string_view bytes);

  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::held;
  std::string held_;
  size_t shown_ = 0;
  size_t skip_ = 0;
  bool (*holdfailures_)(int) = nullptr;
  size_t failedat_ = std::string::npos;  // where such a failure began in held_
  StdoutSink out_;
};

class Console {
 public:
  explicit Console(Sink& sink) : sink_(sink) {}
  // Writes what is held back.
  ~Console() { flush(); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes `text` in one piece, after what is held back. Returns the number
  // of bytes written or -1; callers ignore it.
  long write(std::string_view text);
  // Formats into the message buffer and writes it.
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(const char* format, va_list args);
  // Holds `text` back until the next write (or flush): for output that would
  // not change what the screen shows, such as a meter reading equal to the
  // one on screen.
  void writelater(std::string_view text);
  // Writes what is held back.
  void flush();
  // How many times write has written: tells whether anything came between.
  unsigned long writes() const { return writes_; }

  // The "Work done:" meter: the header with no line end, and a reading that
  // moves back over the last four characters and shows done * 100 / total,
  // clamped to 0..100, as "%3d%"; a total of 0 or less shows 100.
  void workstart();
  void workshow(int64_t done, int64_t total);

  // Reports a failed file operation: for a result of -1 writes LF, the error
  // number, ": " and its text, and returns false; any other result is a
  // success (true).
  bool ioresult(long result);
  // The error number of the last failure that ioresult reported; 0 if none.
  int lasterror() const { return lasterror_; }

 private:
  Sink& sink_;
  std::string held_;
  std::string message_ = std::string(512, '\0');
  unsigned long writes_ = 0;
  char shown_[8] = {};             // the last reading written
  unsigned long shownafter_ = 0;  // writes_ right after it
  int lasterror_ = 0;
};

// The program's own console, on standard output; what it holds back is
// written when the program ends.
Console& console();

// A file name as a message shows it: when standard output is a terminal,
// each control byte (0 to 31 and 127) becomes '?', so that a name cannot
// send escape sequences to the user's terminal; else the name as it is.
std::string shownname(std::string_view name);

// Puts the standard streams into binary mode. POSIX streams are binary already.
void stdbinary();

// The program's console as the library's programs use it.
inline long conwrite(std::string_view text) { return console().write(text); }
void conprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
