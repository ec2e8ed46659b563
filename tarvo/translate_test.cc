// The library translates as the program does, and translations on many
// threads at once give what each gives alone.
#include "tarvo/tarvo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "draw2d/gen2d.h"
#include "model3d/gen3d.h"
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

}  // namespace
