// The batch on many cores against the batch on one: the same console bytes,
// the same files left and the same status, also when a file fails part way,
// when a file's meter depends on the total the file before it left, when
// listed files go away or turn into FIFOs while the batch runs, when the
// disk fills or descriptors run short, and when a signal comes.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "draw2d/gen2d.h"
#include "testkit/harness.h"

namespace {

using namespace std::chrono_literals;
using testkit::TempDir;
using testkit::visible;

struct Outcome {
  testkit::Run run;
  std::map<std::string, std::string> files;  // every file left, by name
};

Outcome batch(const std::map<std::string, std::string>& files, const std::vector<std::string>& args, int jobs) {
  TempDir dir;
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  Outcome got;
  got.run = testkit::run(TARVO_EXE, args, dir.path(), {{"TARVO_JOBS", std::to_string(jobs)}});
  for (const std::string& name : dir.list()) got.files[name] = dir.read(name);
  return got;
}

// The text of a generated drawing.
std::string text(uint64_t seed, int records) {
  TempDir dir;
  dir.write("d.2d", draw2d::generatedrawing(seed, records));
  EXPECT_EQ(testkit::run(TARVO_EXE, {"d", "/t"}, dir.path()).status, 0);
  return dir.read("d.twg");
}

void expectsame(const Outcome& many, const Outcome& one) {
  EXPECT_EQ(many.run.status, one.run.status);
  EXPECT_EQ(visible(many.run.out), visible(one.run.out));
  ASSERT_EQ(many.files.size(), one.files.size());
  for (const auto& [name, bytes] : one.files) {
    ASSERT_TRUE(many.files.count(name)) << name;
    EXPECT_TRUE(many.files.at(name) == bytes) << name;
  }
}

TEST(Batch, ManyWorkersShowAndLeaveWhatOneDoes) {
  // Texts to drawings: "c" sets the meter total (TT), "d" has none and so
  // shows its meter against c's total; "m" fails (its first label is a key
  // line), and the files after it are translated ahead but never shown.
  std::map<std::string, std::string> texts;
  for (int i = 0; i < 30; ++i) {
    std::string name = (i < 15 ? "a" : "n") + std::to_string(10 + i) + ".twg";
    texts[name] = text(static_cast<uint64_t>(i + 1), 20 + 37 * i);
  }
  texts["c.twg"] = "ST:S0   {0}\r\nTT: 3 0 0 0 0\r\nEOF\r\n";
  // More warnings than a file ahead may hold before its turn: it waits.
  std::string noisy = "ST:S0   {0}\r\n";
  for (int i = 0; i < 12000; ++i) noisy += "ZZ: " + std::to_string(i) + "\r\n";
  texts["b.twg"] = noisy + "EOF\r\n";
  texts["d.twg"] = "ST:S1   {0}\r\nST:S2   {1}\r\nEOF\r\n";
  std::map<std::string, std::string> failing = texts;
  failing["m.twg"] = "VR: 54\r\nEOF\r\n";

  for (const auto& files : {texts, failing}) {
    Outcome one = batch(files, {"*.twg", "/d"}, 1);
    Outcome many = batch(files, {"*.twg", "/d"}, 8);
    expectsame(many, one);
    // d's meter: 1 of c's 3 sections, where 32767 would show 0 %.
    EXPECT_NE(one.run.out.find("Tarvo ascii file: d.twg to Drawing file: d.2d \r\nWork done:    %\b\b\b\b 33%"),
              std::string::npos);
    for (const auto& [name, bytes] : one.files) EXPECT_NE(name.rfind(".tarvo-", 0), 0u) << name;
  }
  Outcome stopped = batch(failing, {"*.twg", "/d"}, 8);
  EXPECT_EQ(stopped.run.status, 255);
  EXPECT_TRUE(stopped.run.out.ends_with("\r\n\aProgram aborted\r\nremoving m.2d")) << visible(stopped.run.out);
  EXPECT_TRUE(stopped.files.count("a24.2d"));
  EXPECT_FALSE(stopped.files.count("m.2d"));
  EXPECT_FALSE(stopped.files.count("n25.2d"));
  EXPECT_EQ(stopped.run.out.find("n25"), std::string::npos);

  // Drawings to text, with a drawing whose first record is bad part way.
  std::map<std::string, std::string> drawings;
  for (int i = 0; i < 24; ++i) {
    drawings["p" + std::to_string(10 + i) + ".2d"] = draw2d::generatedrawing(static_cast<uint64_t>(100 + i), 30 + 51 * i);
  }
  drawings["p22.2d"] = drawings["p22.2d"].substr(128);
  for (const auto& options : {std::vector<std::string>{"*.2d", "/t"}, {"*.2d", "/t", "/l", "/o"}}) {
    expectsame(batch(drawings, options, 6), batch(drawings, options, 1));
  }
}

// A finished output is linked to its name through its descriptor where the
// system allows that, else through /proc: either way, as root or as another
// user, every output is saved, new or replacing.
TEST(Batch, OutputsAreSavedWhetherLinkedThroughTheirDescriptorOrProc) {
  std::map<std::string, std::string> drawings;
  for (int i = 0; i < 12; ++i) {
    drawings["q" + std::to_string(10 + i) + ".2d"] = draw2d::generatedrawing(static_cast<uint64_t>(200 + i), 40 + 9 * i);
  }
  Outcome alone = batch(drawings, {"*.2d", "/t"}, 1);
  struct Case {
    int user;
    const char* fault;
  };
  for (Case c : {Case{-1, ""}, Case{-1, "flink:all:2"}, Case{65534, "flink:all:2"}}) {
    if (c.user >= 0 && geteuid() != 0) continue;
    SCOPED_TRACE(std::to_string(c.user) + " " + c.fault);
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    for (const auto& [name, bytes] : drawings) dir.write(name, bytes);
    std::string program = c.user >= 0 ? testkit::copyprogram(dir, TARVO_EXE) : std::string(TARVO_EXE);
    for (const char* outputs : {"new", "replacing"}) {
      testkit::Run got = testkit::run(program, {"*.2d", "/t"}, dir.path(),
                                      {{"TARVO_JOBS", "4"}, {"TARVO_FAULT", c.fault}}, 60, c.user);
      EXPECT_EQ(got.status, 0) << outputs << " " << visible(got.out);
      EXPECT_EQ(visible(got.out), visible(alone.run.out)) << outputs;
      for (const auto& [name, bytes] : alone.files) EXPECT_TRUE(dir.read(name) == bytes) << name;
      for (const std::string& name : dir.list()) EXPECT_NE(name.rfind(".tarvo-", 0), 0u) << name;
    }
  }
}

// ---- Listed files that change while the batch runs ---------------------------

// The regular files of `dir` (FIFOs and the like are named, not read).
std::map<std::string, std::string> regularfiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return files;
  while (dirent* entry = readdir(stream)) {
    std::string name = entry->d_name, path = dir + "/" + name;
    struct stat info;
    if (name == "." || name == ".." || lstat(path.c_str(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode)) {
      files[name] = "(not a regular file)";
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  closedir(stream);
  return files;
}

// An existing output that is a FIFO holds the batch at that file's turn: it
// is opened only then. Once the batch has opened it, `during` runs; then
// everything written to it is read, and kept.
class Gate {
 public:
  Gate(const std::string& path, std::function<void()> during) : path_(path) {
    mkfifo(path.c_str(), 0644);
    thread_ = std::thread([this, during] {
      int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // waits for the batch
      if (fd < 0) return;
      if (!released_) during();
      char chunk[65536];
      for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) received.append(chunk, static_cast<size_t>(got));
      close(fd);
    });
  }
  ~Gate() { finish(); }
  // Waits for the reader, and gives what it read. A batch that never opened
  // the FIFO leaves the reader waiting: a writer of the test's own lets it go.
  std::string finish() {
    if (thread_.joinable()) {
      released_ = true;
      int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
      thread_.join();
    }
    return received;
  }

 private:
  std::string path_;
  std::string received;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

// Ten drawings in/f00.2d ... in/f09.2d. The text of f05 is larger than its
// output's buffer and a FIFO's together, so that the batch is still at f05
// while a Gate on in/f05.twg does what it does.
void tendrawings(const TempDir& dir) {
  for (int i = 0; i < 10; ++i) {
    dir.write("in/f0" + std::to_string(i) + ".2d",
              draw2d::generatedrawing(static_cast<uint64_t>(40 + i), i == 5 ? 3000 : 60 + 20 * i));
  }
}

TEST(Batch, ListedFilesGoneOrNoLongerRegularAtTheirTurnEndTheBatch) {
  // While the batch waits at f05's turn (its output is a FIFO), files ahead
  // of it have been read by the workers already; what happens to their
  // names now decides, as it would for one file after another.
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> during;
    const char* left;  // where the files are afterwards
    const char* ending;
  };
  const Case cases[] = {
      {"directory moved away", [](const TempDir& d) { rename(d.at("in").c_str(), d.at("moved").c_str()); }, "moved",
       "Drawing file: in/f06.2d to Tarvo ascii file: in/f06.twg\r\n\ain/f06.2d file not found\r\n\aProgram aborted\r\n"},
      {"file removed", [](const TempDir& d) { unlink(d.at("in/f07.2d").c_str()); }, "in",
       "Drawing file: in/f07.2d to Tarvo ascii file: in/f07.twg\r\n\ain/f07.2d file not found\r\n\aProgram aborted\r\n"},
      {"file replaced by a FIFO",
       [](const TempDir& d) {
         unlink(d.at("in/f07.2d").c_str());
         mkfifo(d.at("in/f07.2d").c_str(), 0644);
       },
       "in",
       "Drawing file: in/f07.2d to Tarvo ascii file: in/f07.twg\r\n\ain/f07.2d file not found\r\n\aProgram aborted\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcomes[2];
    std::string through[2];
    for (int jobs : {1, 8}) {
      TempDir dir;
      tendrawings(dir);
      Outcome& got = outcomes[jobs == 1 ? 0 : 1];
      {
        Gate gate(dir.at("in/f05.twg"), [&] { c.during(dir); });
        got.run = testkit::run(TARVO_EXE, {"in/*.2d", "/t"}, dir.path(), {{"TARVO_JOBS", std::to_string(jobs)}}, 30);
        got.files = regularfiles(dir.at(c.left));
        through[jobs == 1 ? 0 : 1] = gate.finish();
      }
      EXPECT_EQ(got.run.status, 255) << jobs << " " << visible(got.run.out);
      EXPECT_TRUE(got.run.out.ends_with(c.ending)) << jobs << " " << visible(got.run.out);
      for (const auto& [name, bytes] : got.files) EXPECT_NE(name.rfind(".tarvo-", 0), 0u) << name;
    }
    expectsame(outcomes[1], outcomes[0]);
    EXPECT_FALSE(through[0].empty());
    EXPECT_TRUE(through[1] == through[0]);
  }
}

TEST(Batch, AFailedFileEndsTheBatchBeforeALaterFifoOutputIsOpened) {
  // f03 fails; f05's output is a FIFO that nobody reads. Workers that ran
  // ahead to f05 must not wait in its open.
  std::map<std::string, std::string> files;
  for (int i = 0; i < 10; ++i) files["f0" + std::to_string(i) + ".2d"] = draw2d::generatedrawing(static_cast<uint64_t>(i + 7), 80);
  files["f03.2d"] = files["f03.2d"].substr(128);
  Outcome outcomes[2];
  for (int jobs : {1, 8}) {
    TempDir dir;
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
    ASSERT_EQ(mkfifo(dir.at("f05.twg").c_str(), 0644), 0);
    Outcome& got = outcomes[jobs == 1 ? 0 : 1];
    got.run = testkit::run(TARVO_EXE, {"*.2d", "/t"}, dir.path(), {{"TARVO_JOBS", std::to_string(jobs)}}, 20);
    got.files = regularfiles(dir.path());
    EXPECT_EQ(got.run.status, 255) << jobs << " " << visible(got.run.out);
    EXPECT_TRUE(got.run.out.ends_with("removing f03.twg")) << jobs << " " << visible(got.run.out);
  }
  expectsame(outcomes[1], outcomes[0]);
}

TEST(Batch, TwoNamesFoundWithOneOutputCollide) {
  // "a.2D" comes before "a.2d"; both would make a.twg.
  std::map<std::string, std::string> files = {{"a.2D", draw2d::generatedrawing(1, 40)},
                                              {"a.2d", draw2d::generatedrawing(2, 50)},
                                              {"b.2d", draw2d::generatedrawing(3, 60)}};
  Outcome one = batch(files, {"*.2d", "/t"}, 1);
  expectsame(batch(files, {"*.2d", "/t"}, 8), one);
  EXPECT_EQ(one.run.status, 255);
  EXPECT_TRUE(one.run.out.ends_with("Drawing file: a.2d to Tarvo ascii file: a.twg\r\n"
                                    "Cannot translate to file of the same name.\r\n\aProgram aborted\r\n"))
      << visible(one.run.out);
  TempDir alone;
  alone.write("a.2d", files["a.2D"]);
  ASSERT_EQ(testkit::run(TARVO_EXE, {"a", "/t"}, alone.path()).status, 0);
  EXPECT_TRUE(one.files["a.twg"] == alone.read("a.twg"));
  EXPECT_FALSE(one.files.count("b.twg"));
}

// ---- Short of space or descriptors ------------------------------------------

// A small file system of its own (tmpfs), for as long as the test runs.
class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes) {
    std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    error_ = errno;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  std::string why() const { return std::string("cannot mount a tmpfs: ") + std::strerror(error_); }
  const TempDir& dir() const { return dir_; }
  // Bytes that may still be written.
  long long left() const {
    struct statvfs info;
    statvfs(dir_.path().c_str(), &info);
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST(Batch, ANearlyFullDiskGivesWhatOneFileAfterAnotherGives) {
  // Thirty drawings whose texts are there already: one file after another
  // replaces each text in the room of about one and a half of them; files
  // running side by side would need several.
  std::map<std::string, std::string> drawings, texts;
  size_t largest = 0;
  for (int i = 0; i < 30; ++i) {
    std::string name = "d" + std::to_string(10 + i);
    drawings[name + ".2d"] = draw2d::generatedrawing(static_cast<uint64_t>(300 + i), 250);
  }
  {
    TempDir dir;
    for (const auto& [name, bytes] : drawings) dir.write(name, bytes);
    ASSERT_EQ(testkit::run(TARVO_EXE, {"*.2d", "/t"}, dir.path(), {{"TARVO_JOBS", "1"}}).status, 0);
    for (const auto& [name, bytes] : drawings) {
      std::string text = name.substr(0, name.size() - 3) + ".twg";
      texts[text] = dir.read(text);
      largest = std::max(largest, texts[text].size());
    }
  }
  Outcome outcomes[2];
  for (int jobs : {1, 15}) {
    SmallDisk disk(16 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const TempDir& dir = disk.dir();
    for (const auto& [name, bytes] : drawings) dir.write(name, bytes);
    // The earlier texts differ from the new ones, so that each is seen to
    // be replaced.
    for (const auto& [name, bytes] : texts) dir.write(name, bytes + "old");
    long long room = static_cast<long long>(largest) * 3 / 2 + 16384;
    dir.write("filler", std::string(static_cast<size_t>(disk.left() - room), 'x'));
    ASSERT_LT(disk.left(), static_cast<long long>(2 * largest));
    Outcome& got = outcomes[jobs == 1 ? 0 : 1];
    got.run = testkit::run(TARVO_EXE, {"*.2d", "/t"}, dir.path(), {{"TARVO_JOBS", std::to_string(jobs)}});
    got.files = regularfiles(dir.path());
    got.files.erase("filler");
  }
  expectsame(outcomes[1], outcomes[0]);
  EXPECT_EQ(outcomes[0].run.status, 0) << visible(outcomes[0].run.out);
  for (const auto& [name, bytes] : texts) EXPECT_TRUE(outcomes[0].files[name] == bytes) << name;
}

TEST(Batch, FewDescriptorsGiveWhatOneFileAfterAnotherGives) {
  std::map<std::string, std::string> drawings;
  for (int i = 0; i < 60; ++i) {
    drawings["d" + std::to_string(10 + i) + ".2d"] = draw2d::generatedrawing(static_cast<uint64_t>(500 + i), 40 + i);
  }
  // The limit is the test's own while the runs start, and they inherit it.
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  struct rlimit few = before;
  few.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  Outcome one = batch(drawings, {"*.2d", "/t"}, 1);
  Outcome many = batch(drawings, {"*.2d", "/t"}, 64);
  setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(one.run.status, 0) << visible(one.run.out);
  expectsame(many, one);
  EXPECT_EQ(one.files.size(), 120u);
}

// ---- Signals -----------------------------------------------------------------

// The signals that /proc/PID/task/TID/status shows blocked for a thread.
unsigned long long blocked(const std::string& status) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  return 0;
}

TEST(Batch, OnlyTheShowingThreadTakesTheEndingSignals) {
  // Named temporaries, as on a file system without nameless files, and a
  // signal while the batch is at f05 (its output a FIFO, written directly):
  // the files that ran ahead hold their hidden files then, and the signal
  // removes them all.
  const std::map<std::string, std::string> env = {{"TARVO_JOBS", "4"}, {"TARVO_FAULT", "tmpfile:all:95"}};
  constexpr unsigned long long ending = 1ull << (SIGINT - 1) | 1ull << (SIGTERM - 1) | 1ull << (SIGHUP - 1);
  TempDir dir;
  tendrawings(dir);
  std::map<int, unsigned long long> masks;  // by thread
  std::vector<std::string> during;
  std::unique_ptr<testkit::Background> program;
  std::atomic<pid_t> pid{0};
  {
    Gate gate(dir.at("in/f05.twg"), [&] {
      while (pid == 0) std::this_thread::yield();
      std::string tasks = "/proc/" + std::to_string(pid) + "/task";
      if (DIR* stream = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(stream)) {
          if (entry->d_name[0] != '.') masks[std::atoi(entry->d_name)] = blocked(tasks + "/" + entry->d_name + "/status");
        }
        closedir(stream);
      }
      // f06 to f09, done but for their turn, each with its hidden file.
      for (auto until = std::chrono::steady_clock::now() + 10s;
           during.size() < 4 && std::chrono::steady_clock::now() < until;) {
        during.clear();
        for (const std::string& name : dir.list("in")) {
          if (name.rfind(".tarvo-", 0) == 0) during.push_back(name);
        }
        std::this_thread::sleep_for(1ms);
      }
      kill(pid, SIGTERM);
    });
    program = std::make_unique<testkit::Background>(TARVO_EXE, std::vector<std::string>{"in/*.2d", "/t"}, dir.path(), env);
    pid = program->pid();
    EXPECT_EQ(program->finish(20s).status, 128 + SIGTERM);
  }
  // The showing thread and four workers (a sanitizer may add a thread).
  ASSERT_GE(masks.size(), 5u);
  for (const auto& [thread, mask] : masks) {
    EXPECT_EQ(mask & ending, thread == pid ? 0 : ending) << thread;
  }
  EXPECT_EQ(during.size(), 4u);
  for (const std::string& name : dir.list("in")) EXPECT_NE(name.rfind(".tarvo-", 0), 0u) << name;
}

TEST(Batch, ASignalAtAnyMomentLeavesNoHiddenFile) {
  std::map<std::string, std::string> drawings;
  for (int i = 0; i < 200; ++i) {
    drawings["d" + std::to_string(100 + i) + ".2d"] = draw2d::generatedrawing(static_cast<uint64_t>(900 + i), 20);
  }
  const std::map<std::string, std::string> env = {{"TARVO_JOBS", "8"}, {"TARVO_FAULT", "tmpfile:all:95"}};
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    TempDir dir;
    for (const auto& [name, bytes] : drawings) dir.write(name, bytes);
    // Half the rounds replace earlier outputs: each then also holds the file
    // it replaced under a hidden name for a while.
    if (round % 4 >= 2) {
      for (const auto& [name, bytes] : drawings) dir.write(name.substr(0, name.size() - 3) + ".twg", "earlier");
    }
    testkit::Background program(TARVO_EXE, {"*.2d", "/t"}, dir.path(), env);
    ASSERT_TRUE(program.awaitout("Drawing file:", 10s));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    program.signal(round % 2 ? SIGINT : SIGTERM);
    int status = program.finish(20s).status;
    EXPECT_TRUE(status == 0 || status == 128 + SIGINT || status == 128 + SIGTERM) << status;
    for (const std::string& name : dir.list()) ASSERT_NE(name.rfind(".tarvo-", 0), 0u) << "round " << round;
  }
}

}  // namespace
