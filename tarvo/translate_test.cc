// The library translates as the program does, and translations on many
// threads at once give what each gives alone.
#include "tarvo/tarvo.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "draw2d/gen2d.h"
#include "model3d/gen3d.h"
#include "platform/sys.h"
#include "shade/genshade.h"
#include "testkit/harness.h"

namespace {

class Collect final : public tarvo::Sink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  std::string bytes_;
};

struct Case {
  tarvo::Mode mode;
  std::vector<std::string> options;  // of the program
  const char* in;
  const char* out;
  std::string input;
  tarvo::Switches switches;
};

std::vector<Case> cases() {
  std::string drawing = draw2d::generatedrawing(5, 300), scene = model3d::generatescene(5, 300);
  std::string shade = shade::generateshade(5, 40, 6);
  Collect ignore;
  std::string text2d, text3d, textshd;
  tarvo::translate(tarvo::Mode::drawingToText, drawing, text2d, {}, ignore);
  tarvo::translate(tarvo::Mode::sceneToText, scene, text3d, {}, ignore);
  tarvo::translate(tarvo::Mode::shadeToText, shade, textshd, {}, ignore);
  return {
      {tarvo::Mode::drawingToText, {"/t", "/l"}, "a.2d", "a.twg", drawing, {true, false}},
      {tarvo::Mode::textToDrawing, {}, "a.twg", "a.2d", text2d, {}},
      {tarvo::Mode::sceneToText, {"/t", "/3"}, "a.3d", "a.twg", scene, {}},
      {tarvo::Mode::textToScene, {"/3"}, "a.twg", "a.3d", text3d, {}},
      {tarvo::Mode::shadeToText, {"/t", "/s"}, "a.shd", "a.twg", shade, {}},
      {tarvo::Mode::textToShade, {"/s"}, "a.twg", "a.shd", textshd, {}},
      {tarvo::Mode::shadeToDrawing, {"/x"}, "a.shd", "a.2d", shade, {}},
      // A bad first record, with and without /o.
      {tarvo::Mode::sceneToText, {"/t", "/3"}, "a.3d", "a.twg", scene.substr(32), {}},
      {tarvo::Mode::sceneToText, {"/t", "/3", "/o"}, "a.3d", "a.twg", scene.substr(32), {false, true}},
  };
}

TEST(Library, TranslatesAsTheProgramDoes) {
  for (const Case& c : cases()) {
    std::vector<std::string> args = {c.in, c.out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto program = testkit::runin(TARVO_EXE, args, {{c.in, c.input}});
    std::string output;
    Collect console;
    bool ok = tarvo::translate(c.mode, c.input, output, c.switches, console);
    EXPECT_EQ(ok, program.run.status == 0) << c.in << " " << c.options.size();
    if (ok) {
      EXPECT_TRUE(output == program.files[c.out]) << c.in;
    }
    // The program's console holds the library's between its opening and
    // closing lines.
    EXPECT_NE(program.run.out.find(console.bytes_), std::string::npos) << testkit::visible(console.bytes_);
    EXPECT_FALSE(console.bytes_.empty());
  }
}

TEST(Library, TranslationsOnManyThreadsAtOnce) {
  std::vector<Case> all = cases();
  struct Outcome {
    bool ok = false;
    std::string output, console;
  };
  std::vector<Outcome> alone(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    Collect console;
    alone[i].ok = tarvo::translate(all[i].mode, all[i].input, alone[i].output, all[i].switches, console);
    alone[i].console = console.bytes_;
  }
  constexpr int rounds = 4;
  std::vector<Outcome> together(all.size() * rounds);
  std::vector<std::thread> threads;
  for (size_t n = 0; n < together.size(); ++n) {
    threads.emplace_back([&, n] {
      const Case& c = all[n % all.size()];
      Collect console;
      together[n].ok = tarvo::translate(c.mode, c.input, together[n].output, c.switches, console);
      together[n].console = console.bytes_;
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t n = 0; n < together.size(); ++n) {
    const Outcome& want = alone[n % all.size()];
    EXPECT_EQ(together[n].ok, want.ok) << n;
    EXPECT_TRUE(together[n].output == want.output) << n;
    EXPECT_EQ(together[n].console, want.console) << n;
  }
}

TEST(Library, TranslatesFilesAsInMemory) {
  testkit::TempDir dir;
  for (const Case& c : cases()) {
    dir.write(c.in, c.input);
    dir.write(c.out, "an earlier file");
    std::string output;
    Collect inmemory, onfiles;
    bool ok = tarvo::translate(c.mode, c.input, output, c.switches, inmemory);
    EXPECT_EQ(tarvo::translatefile(c.mode, dir.at(c.in), dir.at(c.out), c.switches, onfiles), ok);
    EXPECT_EQ(onfiles.bytes_, inmemory.bytes_);
    EXPECT_TRUE(dir.read(c.out) == (ok ? output : "an earlier file")) << c.in;
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.2d", "a.3d", "a.shd", "a.twg"}));

  Collect missing, same;
  EXPECT_FALSE(tarvo::translatefile(tarvo::Mode::drawingToText, dir.at("none.2d"), dir.at("x.twg"), {}, missing));
  EXPECT_EQ(missing.bytes_, "\n2: No such file or directory\n");
  EXPECT_FALSE(tarvo::translatefile(tarvo::Mode::textToDrawing, dir.at("a.twg"), dir.at("./a.twg"), {}, same));
  EXPECT_EQ(same.bytes_, "Cannot translate to file of the same name.");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.2d", "a.3d", "a.shd", "a.twg"}));
}

// A sink that ends the process with SIGTERM at the translation's first
// console bytes: the output's temporary file exists then.
class Terminate final : public tarvo::Sink {
 public:
  void write(std::string_view) override { raise(SIGTERM); }
};

void ownhandler(int) {}

// The host's side of the test below, in a process of its own (this test
// run again), where the fault seam gives every output a named temporary
// file, as a file system without nameless files does. The exit status
// tells what went wrong.
int host(const std::string& role, const std::string& dir) {
  if (role == "own") {
    // The host's handlers stay as they are through a translation, and
    // asking replaces them, but an ignored signal stays ignored.
    struct sigaction own = {}, ignore = {}, now;
    own.sa_handler = ownhandler;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &own, nullptr);
    sigaction(SIGHUP, &ignore, nullptr);
    Collect console;
    if (!tarvo::translatefile(tarvo::Mode::drawingToText, dir + "/a.2d", dir + "/a.twg", {}, console)) return 10;
    sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler != &ownhandler) return 11;
    tarvo::removetemporariesonsignal();
    sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler == &ownhandler || now.sa_handler == SIG_DFL) return 12;
    sigaction(SIGHUP, nullptr, &now);
    return now.sa_handler == SIG_IGN ? 0 : 13;
  }
  if (role == "asked") tarvo::removetemporariesonsignal();
  Terminate terminate;
  tarvo::translatefile(tarvo::Mode::drawingToText, dir + "/a.2d", dir + "/b.twg", {}, terminate);
  return 20;
}

TEST(Library, LeavesTheHostsSignalHandlingAloneUnlessAsked) {
  if (const char* role = std::getenv("TARVO_TEST_HOST")) _exit(host(role, std::getenv("TARVO_TEST_DIR")));
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  testkit::TempDir dir;
  dir.write("a.2d", draw2d::generatedrawing(3, 200));
  auto as = [&](const char* role) {
    return testkit::run(self, {"--gtest_filter=Library.LeavesTheHostsSignalHandlingAloneUnlessAsked"}, dir.path(),
                        {{"TARVO_TEST_HOST", role}, {"TARVO_TEST_DIR", dir.path()}, {"TARVO_FAULT", "tmpfile:all:95"}})
        .status;
  };
  EXPECT_EQ(as("own"), 0);
  // A signal in the middle of a translation: the hidden temporary file goes
  // with the process only where the host asked for it.
  for (const char* role : {"not asked", "asked"}) {
    SCOPED_TRACE(role);
    EXPECT_EQ(as(role), 128 + SIGTERM);
    size_t hidden = 0;
    for (const std::string& name : dir.list()) {
      if (name.rfind(".tarvo-", 0) != 0) continue;
      ++hidden;
      unlink(dir.at(name).c_str());
    }
    EXPECT_EQ(hidden, std::string(role) == "asked" ? 0u : 1u);
    EXPECT_FALSE(dir.exists("b.twg"));
  }
}

// ---- A host that set a locale of its own -------------------------------------

// A host's German locale (a decimal comma) changes no number that the
// library reads or writes: the unusual forms, read by the C library, read as
// in the C locale.
TEST(Library, AHostsLocaleChangesNoNumber) {
  Collect ignore;
  std::string text;
  ASSERT_TRUE(tarvo::translate(tarvo::Mode::sceneToText, model3d::generatescene(3, 40), text, {}, ignore));
  size_t at = text.find("\nSI: ");
  ASSERT_NE(at, std::string::npos);
  size_t end = text.find('\r', at + 1);
  text.replace(at, end - at, "\nSI: 0x1.8p-1");
  std::string scene, back;
  ASSERT_TRUE(tarvo::translate(tarvo::Mode::textToScene, text, scene, {}, ignore));

  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "de_DE.UTF-8 is not available: generate it with locale-gen";
  }
  std::string hostscene;
  bool read = tarvo::translate(tarvo::Mode::textToScene, text, hostscene, {}, ignore);
  bool written = tarvo::translate(tarvo::Mode::sceneToText, hostscene, back, {}, ignore);
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(read && written);
  EXPECT_TRUE(hostscene == scene);
  EXPECT_NE(back.find("\nSI: 0.75\r"), std::string::npos);
}

// ---- A sink that throws ------------------------------------------------------

struct Thrown {};

// Throws from its `at`th write (counting from 1); `onthrow` runs just before.
class Thrower final : public tarvo::Sink {
 public:
  explicit Thrower(int at, std::function<void()> onthrow = {}) : at_(at), onthrow_(std::move(onthrow)) {}
  void write(std::string_view) override {
    ++writes_;
    if (writes_ == at_) {
      if (onthrow_) onthrow_();
      throw Thrown{};
    }
    if (writes_ > at_) after_ = true;
  }
  int writes_ = 0;
  bool after_ = false;  // written to after it threw

 private:
  int at_;
  std::function<void()> onthrow_;
};

size_t opendescriptors() {
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator();
       ++it) {
    ++count;
  }
  return count;
}

bool hashidden(const testkit::TempDir& dir) {
  for (const std::string& name : dir.list()) {
    if (name.starts_with(".")) return true;
  }
  return false;
}

// How many times translatefile writes to the sink for `c`: the throwing
// calls aim at the first, the second and the last of them.
int writesof(const Case& c, const testkit::TempDir& dir) {
  Thrower count(0);
  tarvo::translatefile(c.mode, dir.at(c.in), dir.at("count.out"), c.switches, count);
  std::filesystem::remove(dir.at("count.out"));
  return count.writes_;
}

// The exception leaves the call; the output is not made (an earlier file
// stays as it was), nothing is left open or behind, and the sink is not
// written again. Many calls over every mode, failing ones included.
TEST(ThrowingSink, TheExceptionPropagatesAndNothingIsLeftBehind) {
  testkit::TempDir dir;
  size_t before = opendescriptors();
  int calls = 0;
  for (const Case& c : cases()) {
    dir.write(c.in, c.input);
    dir.write(c.out, "an earlier file");
    int writes = writesof(c, dir);
    ASSERT_GE(writes, 1) << c.in;
    for (int at : {1, 2, writes}) {
      if (at > writes) continue;
      Thrower tofile(at);
      EXPECT_THROW(tarvo::translatefile(c.mode, dir.at(c.in), dir.at(c.out), c.switches, tofile), Thrown)
          << c.in << " at write " << at;
      EXPECT_FALSE(tofile.after_) << c.in;
      EXPECT_EQ(dir.read(c.out), "an earlier file") << c.in << " at write " << at;
      std::string output = "as it was";
      Thrower inmemory(1);
      EXPECT_THROW(tarvo::translate(c.mode, c.input, output, c.switches, inmemory), Thrown) << c.in;
      EXPECT_EQ(output, "as it was") << c.in;
      calls += 2;
    }
  }
  EXPECT_GE(calls, 40);
  EXPECT_EQ(opendescriptors(), before) << "descriptors left open by " << calls << " calls";
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.2d", "a.3d", "a.shd", "a.twg"}));
}

// Where the file system makes no nameless files, the output is written under
// a hidden name: a throwing sink leaves none of them behind. Each mode runs
// in a child process of its own, whose first file calls meet a file system
// without nameless files (the fault seam, read at a process's first call).
TEST(ThrowingSink, NoHiddenFileIsLeftWithoutNamelessFiles) {
  for (const Case& c : cases()) {
    testkit::TempDir dir;
    dir.write(c.in, c.input);
    dir.write(c.out, "an earlier file");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("TARVO_FAULT", "tmpfile:1:95,tmpfile:2:95,tmpfile:3:95,tmpfile:4:95", 1);
      if (!sys::faultsplanned()) _exit(3);
      int writes = writesof(c, dir);
      int code = 0;
      for (int at : {1, 2, writes}) {
        if (at > writes) continue;
        // The output is being written under its hidden name when the sink throws.
        bool seen = false;
        Thrower sink(at, [&] { seen = hashidden(dir); });
        try {
          tarvo::translatefile(c.mode, dir.at(c.in), dir.at(c.out), c.switches, sink);
          code = 1;
        } catch (const Thrown&) {
          if (!seen) code = 2;
        }
      }
      _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.in;
    if (WEXITSTATUS(status) == 3) {
      GTEST_SKIP() << "the fault seam was read before this test: run it alone, as ctest does";
    }
    EXPECT_NE(WEXITSTATUS(status), 1) << c.in << ": the sink's exception did not leave the call";
    EXPECT_NE(WEXITSTATUS(status), 2) << c.in << ": no hidden file while the output was written";
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.in;
    EXPECT_FALSE(hashidden(dir)) << c.in << ": a hidden file was left behind";
    EXPECT_EQ(dir.read(c.out), "an earlier file") << c.in;
  }
}

}  // namespace
