/*
 * Serves the fuzz targets: it splits the fuzzer's bytes into options and a file, runs the
 * translator of one mode over that file in memory, and stops the process when a checked property
 * is broken. A target passes what splitinput returns to translate and checks the result. Scratch
 * files have real paths instead, in one directory per process that is made at the first call of
 * scratch and removed at normal exit.
 */
#include "fuzz/fuzzkit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <iterator>
#include <string>
#include <unistd.h>

#include "interchange/inmemory.h"
#include "platform/file.h"
#include "tarvo/translators.h"

namespace fuzzkit {

namespace {

// The scratch directory of this process and the files made in it.
struct Scratch {
  std::string dir;
  // A fixed limit on different names: scratch aborts at the seventeenth.
  std::string made[16];
  int count = 0;

  // Named by the process id, so that whoever started the process can remove
  // what a crash leaves behind; one left by an earlier process of the same
  // id is taken over.
  Scratch() {
    // /dev/shm keeps the files in memory; /tmp does where it is missing.
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string name = std::string(base) + "/tarvo-fuzz-" + std::to_string(getpid());
      if (mkdir(name.c_str(), 0700) == 0 || errno == EEXIST) {
        dir = name;
        return;
      }
    }
    std::fprintf(stderr, "fuzzkit: cannot make a scratch directory: %s\n", std::strerror(errno));
    std::abort();
  }

  ~Scratch() {
    // A listed path may never have been written; the failed unlink is then ignored.
    for (int i = 0; i < count; ++i) unlink(made[i].c_str());
    rmdir(dir.c_str());
  }
};

Scratch& scratchdir() {
  // Made on first use, so a target that needs no scratch file leaves no directory.
  static Scratch s;
  return s;
}

}  // namespace

void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\n==fuzz check failed: %s (%s:%d)\n", what, file, line);
  // A trap raises a signal, which the fuzzer records as a crash together with its input.
  __builtin_trap();
}

void quietconsole() {
  // Only descriptor 1 is redirected, so the messages of fail still reach standard error.
  int null = open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, 1) < 0) {
    std::perror("fuzzkit: /dev/null");
    std::abort();
  }
  close(null);
}

// Only reserves the path; the file itself comes with writefile. Asking again for a name gives the
// same path and takes no further place in the list.
std::string scratch(const std::string& name) {
  Scratch& s = scratchdir();
  std::string path = s.dir + "/" + name;
  for (int i = 0; i < s.count; ++i) {
    if (s.made[i] == path) return path;
  }
  if (s.count == static_cast<int>(std::size(s.made))) {
    std::fprintf(stderr, "fuzzkit: too many scratch files\n");
    std::abort();
  }
  s.made[s.count++] = path;
  return path;
}

void writefile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FUZZ_CHECK(fd >= 0);
  size_t done = 0;
  // One write may take only part of the bytes, so the rest is offered again.
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<size_t>(n);
  }
  close(fd);
}

std::string readfile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    FUZZ_CHECK(n >= 0);
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

Input splitinput(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  // The first byte holds the options and the rest is the file, seen in place: the view is valid
  // only as long as data is.
  return {switches(data[0]), std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

interchange::Options switches(uint8_t byte) {
  interchange::Options options;
  // Bit 0 is the long format and bit 1 the override, so 3 sets both; the other bits change
  // nothing.
  options.longFormat = (byte & 1) != 0;
  options.overrideBadFirst = (byte & 2) != 0;
  return options;
}

const Mode& texttodrawing() { return modefor(Direction::toBinary, Kind::drawing); }
const Mode& drawingtotext() { return modefor(Direction::toText, Kind::drawing); }
const Mode& texttoscene() { return modefor(Direction::toBinary, Kind::scene); }
const Mode& scenetotext() { return modefor(Direction::toText, Kind::scene); }
const Mode& texttoshade() { return modefor(Direction::toBinary, Kind::shade); }
const Mode& shadetotext() { return modefor(Direction::toText, Kind::shade); }
const Mode& shadetodrawing() { return modefor(Direction::shadeToDrawing, Kind::drawing); }

Result translate(const Mode& mode, std::string_view input, const interchange::Options& options) {
  interchange::Translator translator = translatorof(mode.mode);
  FUZZ_CHECK(translator != nullptr);
  interchange::Translated got = interchange::translateinmemory(translator, input, options);
  return {got.ok, std::move(got.output), std::move(got.console)};
}

}  // namespace fuzzkit
