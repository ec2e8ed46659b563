// Test support: a fresh temporary directory per test, running a built program
// in it as a user would, and capturing this process's own standard output.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testkit {

// A new empty directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string at(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void mkdir(const std::string& name) const;
  // Names of every entry, hidden ones included, sorted; "dir/" for directories.
  std::vector<std::string> list(const std::string& sub = "") const;

 private:
  std::string path_;
};

// A copy of `program` in `dir`, for running it as another user: the build
// tree may lie where that user cannot reach.
std::string copyprogram(const TempDir& dir, const std::string& program);

struct Run {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
  int status = -1;  // exit status as the shell sees it (255 for -1)
  long peakkb = 0;  // the program's peak resident memory, in KiB
};

// Runs `program` with `args` in directory `cwd`, with the environment of this
// process plus `env`, and waits for it (killing it after `seconds`). With
// `user` >= 0 (and this process root) the program runs as that user, so that
// permissions apply to it.
Run run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
        const std::map<std::string, std::string>& env = {}, int seconds = 60, int user = -1);

// Runs `program` in a fresh directory holding `files`; `after` receives what
// the directory holds when the program has ended.
struct Outcome {
  Run run;
  std::map<std::string, std::string> files;
};
Outcome runin(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& files,
              const std::map<std::string, std::string>& env = {});

// A program running in the background, its standard output in a file that
// the test can look at while it runs.
class Background {
 public:
  // `closed` lists standard descriptors (0, 1, 2) that the program starts
  // with closed; standard output is otherwise a file that the test reads
  // while the program runs, and standard error is /dev/null.
  Background(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
             const std::map<std::string, std::string>& env = {}, const std::vector<int>& closed = {});
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // Standard output so far.
  std::string out() const;
  // Waits until standard output contains `text`; false after `timeout`.
  bool awaitout(const std::string& text, std::chrono::milliseconds timeout) const;
  bool running();
  void signal(int number) const;
  pid_t pid() const { return child_; }
  // Waits for the end (killing the program after `timeout`) and returns its
  // output and exit status.
  Run finish(std::chrono::milliseconds timeout);

 private:
  pid_t child_ = -1;
  int out_ = -1;
  int status_ = -1;
  bool ended_ = false;
};

// Redirects this process's standard output into a string while alive.
class CaptureStdout {
 public:
  CaptureStdout();
  ~CaptureStdout();
  // Everything written since construction (or the last call).
  std::string take();

 private:
  int saved_ = -1;
  int file_ = -1;
};

// A name ending in CR LF lines etc. made readable in failure messages.
std::string visible(const std::string& bytes);

}  // namespace testkit
