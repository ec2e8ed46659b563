// tarvo against what no fuzzed input reaches: another user swapping links
// into the output's directory, closed standard descriptors, signals, a
// console without a reader, a disk that fails at the last moment, earlier
// outputs with modes of their own or that are no regular files, odd names
// and inputs that are FIFOs.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "draw2d/gen2d.h"
#include "model3d/gen3d.h"
#include "testkit/harness.h"

namespace {

using namespace std::chrono_literals;
using testkit::Background;
using testkit::run;
using testkit::TempDir;
using testkit::visible;

// Makes the program behave as on a file system without nameless files: it
// falls back to a hidden name.
const std::map<std::string, std::string> named = {{"TARVO_FAULT", "tmpfile:1:95"}};

const std::string& drawing() {
  static const std::string bytes = draw2d::generatedrawing(11, 400);
  return bytes;
}

// What tarvo makes of `input` (a file `name`) with `args`, in a quiet place.
std::string reference(const std::string& name, const std::string& input, const std::vector<std::string>& args,
                      const std::string& output) {
  TempDir dir;
  dir.write(name, input);
  auto got = run(TARVO_EXE, args, dir.path());
  EXPECT_EQ(got.status, 0) << visible(got.out);
  return dir.read(output);
}

const std::string& drawingtext() {
  static const std::string text = reference("plan.2d", drawing(), {"plan", "/t"}, "plan.twg");
  return text;
}

bool hidden(const std::string& name) { return name.rfind(".tarvo-", 0) == 0; }

bool notemporaries(const TempDir& dir) {
  for (const std::string& name : dir.list()) {
    if (hidden(name)) return false;
  }
  return true;
}

// ---- Another user who may write the output's directory ---------------------

// Replaces every new hidden file of `dir` with a link to `victim`, as fast as
// inotify tells of it, until stopped.
class LinkSwapper {
 public:
  LinkSwapper(const std::string& dir, const std::string& victim) : dir_(dir), victim_(victim) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    thread_ = std::thread([this] { watch(); });
  }
  ~LinkSwapper() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int swaps() const { return swaps_; }

 private:
  void watch() {
    alignas(inotify_event) char events[4096];
    while (!stop_) {
      ssize_t got = read(fd_, events, sizeof events);
      if (got <= 0) {
        std::this_thread::yield();
        continue;
      }
      for (char* p = events; p < events + got;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        std::string name = event->len > 0 ? event->name : "";
        if (hidden(name)) {
          std::string path = dir_ + "/" + name;
          struct stat info;
          if (lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) && unlink(path.c_str()) == 0 &&
              symlink(victim_.c_str(), path.c_str()) == 0) {
            ++swaps_;
          }
        }
        p += sizeof(inotify_event) + event->len;
      }
    }
  }

  std::string dir_, victim_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  std::thread thread_;
};

TEST(Hardening, LinksSwappedInNeverRedirectTheOutput) {
  const std::string small = draw2d::generatedrawing(5, 30);
  const std::string text = reference("plan.2d", small, {"plan", "/t"}, "plan.twg");
  for (const auto& env : {std::map<std::string, std::string>{}, named}) {
    TempDir dir, elsewhere;
    dir.write("plan.2d", small);
    elsewhere.write("victim", "the victim's own bytes");
    int swapped = 0;
    {
      LinkSwapper swapper(dir.path(), elsewhere.at("victim"));
      for (int attempt = 0; attempt < 40; ++attempt) {
        auto got = run(TARVO_EXE, {"plan", "/t"}, dir.path(), env);
        struct stat info;
        // A run either saved its own output as a file or failed: it never
        // wrote through a name that was swapped.
        if (got.status == 0) {
          ASSERT_EQ(lstat(dir.at("plan.twg").c_str(), &info), 0);
          EXPECT_TRUE(S_ISREG(info.st_mode) && dir.read("plan.twg") == text) << visible(got.out);
        } else {
          EXPECT_NE(got.out.find("Program aborted"), std::string::npos) << visible(got.out);
        }
        unlink(dir.at("plan.twg").c_str());
      }
      swapped = swapper.swaps();
    }
    EXPECT_EQ(elsewhere.read("victim"), "the victim's own bytes");
    // With a hidden name for the whole run the watcher gets its chance.
    if (!env.empty()) {
      EXPECT_GT(swapped, 0);
    }
  }
}

// ---- Standard descriptors and the console ------------------------------------

TEST(Hardening, ClosedStandardDescriptorsKeepMessagesOutOfFiles) {
  for (const std::vector<int>& closed : {std::vector<int>{0, 1, 2}, std::vector<int>{1}, std::vector<int>{2}}) {
    TempDir dir;
    dir.write("plan.2d", drawing());
    Background program(TARVO_EXE, {"plan", "/t"}, dir.path(), {}, closed);
    EXPECT_EQ(program.finish(20s).status, 0);
    EXPECT_TRUE(dir.read("plan.twg") == drawingtext()) << closed.size() << " closed";
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"plan.2d", "plan.twg"}));
  }
}

// Runs tarvo with its standard output on a pipe that nobody reads any more.
int runwithoutreader(const std::vector<std::string>& args, const std::string& cwd) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  close(ends[0]);
  pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], 1);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(TARVO_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TARVO_EXE, argv.data());
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Hardening, ConsoleClosedEarlyCostsNoOutput) {
  TempDir dir;
  dir.write("plan.2d", drawing());
  EXPECT_EQ(runwithoutreader({"plan", "/t"}, dir.path()), 0);
  EXPECT_TRUE(dir.read("plan.twg") == drawingtext());
}

// ---- Signals -----------------------------------------------------------------

// A FIFO input that the test feeds: the run waits, half-way, for the rest.
class FedFifo {
 public:
  FedFifo(const std::string& path) {
    mkfifo(path.c_str(), 0644);
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);  // the program gets no writer of its own
  }
  ~FedFifo() { end(); }
  void feed(const std::string& bytes) const {
    for (size_t done = 0; done < bytes.size();) {
      ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
      if (put <= 0) return;
      done += static_cast<size_t>(put);
    }
  }
  void end() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

TEST(Hardening, SignalsLeaveNoTemporaryFileBehind) {
  struct Case {
    int number;
    bool nameless;
  };
  const Case cases[] = {{SIGINT, true},   {SIGTERM, true},  {SIGHUP, true}, {SIGKILL, true},
                        {SIGINT, false},  {SIGTERM, false}, {SIGHUP, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.number)) + (c.nameless ? " nameless" : " named"));
    TempDir dir;
    dir.write("plan.twg", "an earlier file");
    FedFifo input(dir.at("plan.2d"));
    Background program(TARVO_EXE, {"plan", "/t"}, dir.path(), c.nameless ? std::map<std::string, std::string>{} : named);
    input.feed(drawing().substr(0, 128 * 50));
    ASSERT_TRUE(program.awaitout("Work done:", 10s)) << visible(program.out());
    std::this_thread::sleep_for(20ms);
    std::vector<std::string> during = dir.list();
    if (c.nameless) {
      EXPECT_EQ(during, (std::vector<std::string>{"plan.2d", "plan.twg"}));
    } else {
      EXPECT_EQ(during.size(), 3u);
      EXPECT_TRUE(during.size() == 3 && hidden(during[0])) << during[0];
    }
    program.signal(c.number);
    EXPECT_EQ(program.finish(10s).status, 128 + c.number);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"plan.2d", "plan.twg"}));
    EXPECT_EQ(dir.read("plan.twg"), "an earlier file");
  }
}

// A signal that was ignored when the run began stays ignored.
TEST(Hardening, IgnoredHangupStaysIgnored) {
  TempDir dir;
  FedFifo input(dir.at("plan.2d"));
  signal(SIGHUP, SIG_IGN);  // inherited through exec, as nohup does it
  Background program(TARVO_EXE, {"plan", "/t"}, dir.path(), named);
  signal(SIGHUP, SIG_DFL);
  input.feed(drawing().substr(0, 128 * 50));
  ASSERT_TRUE(program.awaitout("Work done:", 10s));
  program.signal(SIGHUP);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(program.running());
  input.feed(drawing().substr(128 * 50));
  input.end();
  EXPECT_EQ(program.finish(10s).status, 0);
  EXPECT_TRUE(dir.read("plan.twg") == drawingtext());
}

// ---- Power loss: the order of flush, close, rename and directory flush -------

long counted(const std::string& err, const std::string& what) {
  size_t at = err.find(what + "=");
  return at == std::string::npos ? -1 : std::atol(err.c_str() + at + what.size() + 1);
}

TEST(Hardening, FailedFlushOrCloseIsAFailedWrite) {
  {
    TempDir dir;
    dir.write("plan.2d", drawing());
    auto clean = run(TARVO_EXE, {"plan", "/t"}, dir.path(), {{"TARVO_FAULT_COUNT", "1"}});
    EXPECT_EQ(counted(clean.err, "fsyncs"), 2) << clean.err;  // the file, then its directory
  }
  // The file's flush and its close both come before the rename: when they
  // fail, the earlier file is as it was.
  for (std::string last : {"fsync:1:5", "close:1:5"}) {
    for (std::string fallback : {"", "tmpfile:1:95,"}) {
      std::string fault = fallback + last;
      TempDir dir;
      dir.write("plan.2d", drawing());
      dir.write("plan.twg", "an earlier file");
      auto got = run(TARVO_EXE, {"plan", "/t"}, dir.path(), {{"TARVO_FAULT", fault}});
      EXPECT_EQ(got.status, 255) << fault;
      EXPECT_NE(got.out.find("\n5: Physical I/O error\n\r\n\aProgram aborted\r\nremoving plan.twg"),
                std::string::npos)
          << fault << "\n" << visible(got.out);
      EXPECT_EQ(got.out.find("Saving"), std::string::npos) << fault;
      EXPECT_EQ(dir.read("plan.twg"), "an earlier file") << fault;
      EXPECT_TRUE(notemporaries(dir)) << fault;
    }
  }
}

// The calls as the system saw them: the nameless file is flushed, linked to
// its name (a hidden one, renamed over an earlier file) and closed, and the
// directory flushed last.
TEST(Hardening, StraceShowsTheOrderOfTheLastSteps) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
    TempDir dir;
    dir.write("plan.2d", drawing());
    if (earlier) dir.write("plan.twg", "an earlier file");
    auto got = run("/usr/bin/strace",
                   {"-qq", "-o", dir.at("calls"), "-e", "trace=openat,fsync,linkat,close,rename,renameat,renameat2",
                    TARVO_EXE, "plan", "/t"},
                   // The leak checker of a sanitizer build cannot work under ptrace.
                   dir.path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    if (got.status != 0 && got.out.empty()) GTEST_SKIP() << "strace cannot trace here: " << got.err;
    ASSERT_EQ(got.status, 0) << got.err;
    std::vector<std::string> calls;
    std::istringstream lines(dir.read("calls"));
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    auto find = [&](const std::string& a, const std::string& b, size_t from) {
      for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].find(a) != std::string::npos && calls[i].find(b) != std::string::npos) return i;
      }
      return calls.size();
    };
    const std::string log = dir.read("calls");
    size_t made = find("O_TMPFILE", "", 0);
    ASSERT_LT(made, calls.size()) << log;
    std::string fd = calls[made].substr(calls[made].rfind("= ") + 2);
    std::string dirfd = calls[made].substr(calls[made].find('(') + 1);
    dirfd = dirfd.substr(0, dirfd.find(','));
    size_t synced = find("fsync(" + fd + ")", "= 0", made);
    size_t linked = find("linkat(", earlier ? "\".tarvo-" : "\"plan.twg\"", synced);
    size_t closed = find("close(" + fd + ")", "= 0", linked);
    size_t renamed = earlier ? find("rename", "\"plan.twg\"", closed) : closed;
    size_t dirsynced = find("fsync(" + dirfd + ")", "= 0", renamed);
    EXPECT_LT(synced, calls.size()) << log;
    EXPECT_LT(linked, calls.size()) << log;
    EXPECT_LT(closed, calls.size()) << log;
    EXPECT_LT(renamed, calls.size()) << log;
    EXPECT_LT(dirsynced, calls.size()) << log;
    EXPECT_EQ(find("plan.twg", "O_", 0), calls.size()) << "the output's name is never opened\n" << log;
  }
}

// ---- Earlier outputs ----------------------------------------------------------

TEST(Hardening, AnEarlierOutputKeepsItsModeAndOwner) {
  // The new file is made with the umask's mode and this user's owner: each
  // of the two may differ from the earlier file's, or both, or neither.
  mode_t mask = umask(022);
  bool root = geteuid() == 0;
  struct Case {
    mode_t mode;
    bool nobody;
  };
  for (const Case& c : {Case{0640, root}, Case{0644, root}, Case{0640, false}, Case{0644, false}}) {
    for (const auto& env : {std::map<std::string, std::string>{}, named}) {
      SCOPED_TRACE(std::to_string(c.mode) + (c.nobody ? " nobody's" : " mine"));
      TempDir dir;
      dir.write("plan.2d", drawing());
      dir.write("plan.twg", "an earlier file");
      ASSERT_EQ(chmod(dir.at("plan.twg").c_str(), c.mode), 0);
      if (c.nobody) {
        ASSERT_EQ(chown(dir.at("plan.twg").c_str(), 65534, 65534), 0);
      }
      auto got = run(TARVO_EXE, {"plan", "/t"}, dir.path(), env);
      ASSERT_EQ(got.status, 0) << visible(got.out);
      struct stat info;
      ASSERT_EQ(stat(dir.at("plan.twg").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, c.mode);
      EXPECT_EQ(info.st_uid, c.nobody ? 65534u : geteuid());
      EXPECT_EQ(info.st_gid, c.nobody ? 65534u : getegid());
      EXPECT_TRUE(dir.read("plan.twg") == drawingtext());
    }
  }
  // With no earlier file the umask decides.
  TempDir dir;
  dir.write("plan.2d", drawing());
  umask(027);
  auto got = run(TARVO_EXE, {"plan", "/t"}, dir.path());
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat(dir.at("plan.twg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(Hardening, AnOutputThatIsADeviceOrAFifoIsWrittenAsAStream) {
  {
    TempDir dir;
    dir.write("plan.2d", drawing());
    ASSERT_EQ(symlink("/dev/null", dir.at("plan.twg").c_str()), 0);
    auto got = run(TARVO_EXE, {"plan", "/t"}, dir.path());
    EXPECT_EQ(got.status, 0) << visible(got.out);
    char target[64] = {};
    EXPECT_GT(readlink(dir.at("plan.twg").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/dev/null");
    struct stat info;
    EXPECT_TRUE(stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode));
    EXPECT_TRUE(notemporaries(dir));
  }
  {
    TempDir dir;
    dir.write("plan.2d", drawing());
    ASSERT_EQ(mkfifo(dir.at("plan.twg").c_str(), 0644), 0);
    // The reader holds the FIFO for writing too, so that it never waits for
    // a writer, and reads until the run has ended and nothing is left.
    std::string received;
    std::atomic<bool> ended{false};
    std::thread reader([&] {
      int fd = open(dir.at("plan.twg").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      char chunk[65536];
      for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
          received.append(chunk, static_cast<size_t>(got));
        } else if (ended) {
          break;
        } else {
          std::this_thread::sleep_for(1ms);
        }
      }
      close(fd);
    });
    std::this_thread::sleep_for(10ms);
    auto got = run(TARVO_EXE, {"plan", "/t"}, dir.path(), {}, 10);
    ended = true;
    reader.join();
    EXPECT_EQ(got.status, 0) << visible(got.out);
    EXPECT_TRUE(received == drawingtext()) << received.size() << " bytes";
    struct stat info;
    EXPECT_TRUE(lstat(dir.at("plan.twg").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(notemporaries(dir));
  }
}

// ---- Names -------------------------------------------------------------------

TEST(Hardening, AbsolutePathsAreNamesNotOptions) {
  TempDir dir, cwd;
  dir.write("in.2d", drawing());
  cwd.write("keep.2d", drawing());
  cwd.write("keep.twg", "keep this");
  {
    auto got = run(TARVO_EXE, {dir.at("in"), "/t"}, cwd.path());
    EXPECT_EQ(got.status, 0) << visible(got.out);
    EXPECT_TRUE(dir.read("in.twg") == drawingtext());
  }
  {
    auto got = run(TARVO_EXE, {"keep", dir.at("elsewhere.twg"), "/t"}, cwd.path());
    EXPECT_EQ(got.status, 0) << visible(got.out);
    EXPECT_NE(got.out.find("Drawing file: keep.2d to Tarvo ascii file: " + dir.at("elsewhere.twg")),
              std::string::npos)
        << visible(got.out);
    EXPECT_TRUE(dir.read("elsewhere.twg") == drawingtext());
  }
  EXPECT_EQ(cwd.read("keep.twg"), "keep this");
  // An option never holds a second slash, and a lone slash stays illegal.
  auto got = run(TARVO_EXE, {"keep", "/"}, cwd.path());
  EXPECT_NE(got.out.find("Illegal parameter"), std::string::npos);
}

TEST(Hardening, BatchOutputsTakeTheNamesFound) {
  TempDir dir;
  const std::map<std::string, std::string> inputs = {{"PLAN.2D", draw2d::generatedrawing(1, 20)},
                                                     {"Plan.2d", draw2d::generatedrawing(2, 20)},
                                                     {"plan.2d", draw2d::generatedrawing(3, 20)},
                                                     {"b\\x.2d", draw2d::generatedrawing(4, 20)},
                                                     {"x.2d", draw2d::generatedrawing(5, 20)}};
  for (auto& [name, bytes] : inputs) dir.write(name, bytes);
  auto got = run(TARVO_EXE, {"*.2d", "/t"}, dir.path());
  ASSERT_EQ(got.status, 0) << visible(got.out);
  for (auto& [name, bytes] : inputs) {
    std::string stem = name.substr(0, name.size() - 3);
    EXPECT_TRUE(dir.read(stem + ".twg") == reference("a.2d", bytes, {"a", "/t"}, "a.twg")) << name;
  }
  EXPECT_EQ(dir.list().size(), 10u);
  // The messages show the names lower-cased, and the backslash as it is.
  size_t three = 0;
  for (size_t at = 0; (at = got.out.find("Saving plan.twg...", at)) != std::string::npos; ++at) ++three;
  EXPECT_EQ(three, 3u);
  EXPECT_NE(got.out.find("Drawing file: b\\x.2d to Tarvo ascii file: b\\x.twg"), std::string::npos);
}

// This system's error number for a name too long is 36, which the table's
// classic numbering gives to another error: the text is "Unknown error".
// The name fails before the translation is done.
TEST(Hardening, AnOutputNameTooLong) {
  TempDir dir;
  dir.write("plan.2d", drawing());
  std::string name(300, 'n');
  auto got = run(TARVO_EXE, {"plan", name, "/t"}, dir.path());
  EXPECT_EQ(got.status, 255);
  EXPECT_NE(got.out.find(name + ".twg\r\n\n36: Unknown error\n\r\n\aProgram aborted\r\nremoving " + name + ".twg"),
            std::string::npos)
      << visible(got.out);
  EXPECT_EQ(got.out.find("Work done"), std::string::npos);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"plan.2d"}));
}

TEST(Hardening, ANameWithADriveColonIsAFileHere) {
  TempDir dir;
  dir.write("b:plan.2d", drawing());
  auto got = run(TARVO_EXE, {"b:plan", "/t"}, dir.path());
  EXPECT_EQ(got.status, 0) << visible(got.out);
  EXPECT_TRUE(dir.read("b:plan.twg") == drawingtext());
}

// ---- Inputs that are FIFOs ------------------------------------------------------

// The FIFO's writer is an ordinary one that opens it for writing and goes
// at its end, as the shell's `<(...)` or `cat x > fifo` do: an input check
// that opened and closed the FIFO would leave it without a reader, and the
// writer would die of it.
TEST(Hardening, AFifoInputIsReadToItsEnd) {
  struct Case {
    std::vector<std::string> args;
    std::string input, output, bytes;
  };
  const std::string scene = model3d::generatescene(3, 5000);
  const std::string big = draw2d::generatedrawing(12, 3000);
  std::string text = reference("plan.2d", big, {"plan", "/t"}, "plan.twg");
  ASSERT_GT(text.size(), 70000u);  // more than one load of the reader and of the file layer
  const Case cases[] = {
      {{"plan", "/t"}, "plan.2d", "plan.twg", big},
      {{"plan", "/t", "/3"}, "plan.3d", "plan.twg", scene},
      {{"plan", "plan.2d", "/d"}, "plan.twg", "plan.2d", text},
  };
  for (const Case& c : cases) {
    TempDir dir, source;
    source.write("bytes", c.bytes);
    ASSERT_EQ(mkfifo(dir.at(c.input).c_str(), 0644), 0);
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Opens too, so that two closes in a row are not merged into one event.
    inotify_add_watch(watch, dir.at(c.input).c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
    Background writer("/bin/sh", {"-c", "exec cat \"$0\" > \"$1\"", source.at("bytes"), dir.at(c.input)}, dir.path());
    Background program(TARVO_EXE, c.args, dir.path());
    EXPECT_EQ(program.finish(5s).status, 0) << visible(program.out());
    EXPECT_EQ(writer.finish(5s).status, 0);
    // The run opened the FIFO once, to read it: the check asked, no more.
    int readers = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
      for (char* p = events; p < events + got;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        if (event->mask & IN_CLOSE_NOWRITE) ++readers;
        p += sizeof(inotify_event) + event->len;
      }
    }
    close(watch);
    EXPECT_EQ(readers, 1) << c.input;
    ASSERT_TRUE(dir.exists(c.output)) << c.input;
    EXPECT_TRUE(dir.read(c.output) == reference(c.input, c.bytes, c.args, c.output)) << c.input;
    // The meter's total, the length of a FIFO, is 0: it shows 100 %.
    if (c.input == "plan.3d") {
      EXPECT_NE(program.out().find("Work done:    %\b\b\b\b100%"), std::string::npos);
    }
  }
}

}  // namespace
