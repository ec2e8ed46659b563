/*
 * Runs programs under test in scratch directories and collects what they print, leave behind and
 * return. Output goes to temporary files that are unlinked at once and read back through their
 * descriptors. run waits for its child by polling, and runin wraps it with a TempDir filled
 * beforehand and read afterwards. Background leaves the child running between calls and records in
 * ended_ and status_ that it has been reaped, while CaptureStdout applies the same file
 * redirection to this process itself.
 */
#include "testkit/harness.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace testkit {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tarvo-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Errors go to an ignored error code, so that a failed cleanup does not fail the test.
TempDir::~TempDir() {
  std::error_code ignored;
  // Give back write permission that a test may have taken away.
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    // The iterator opens a directory only when it advances past its entry, so the permissions are
    // back before the contents are listed. Files need no change, since removing them depends on
    // the rights of their directory.
    if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  fs::path file = at(name);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// An empty file gives an empty string: inserting nothing sets only the failbit of the string
// stream, which str() does not look at.
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(at(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + at(name));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::exists(const std::string& name) const { return fs::exists(at(name)); }

void TempDir::mkdir(const std::string& name) const { fs::create_directories(at(name)); }

std::vector<std::string> TempDir::list(const std::string& sub) const {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(sub.empty() ? path_ : at(sub))) {
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  }
  // Directory order is unspecified, so sorting makes the result comparable. The slash takes part:
  // "a.b" comes before "a/".
  std::sort(names.begin(), names.end());
  return names;
}

std::string copyprogram(const TempDir& dir, const std::string& program) {
  std::string copy = dir.at(fs::path(program).filename().string() + "-copy");
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copy;
}

namespace {

// Reads from the current offset to the end, so callers rewind first. An interrupted read is
// retried; another error ends the loop like end of file.
std::string drain(int fd) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  return bytes;
}

}  // namespace

Run run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
        const std::map<std::string, std::string>& env, int seconds, int user) {
  // Output goes to unlinked temporary files, so a chatty child never blocks.
  char outname[] = "/tmp/tarvo-out-XXXXXX";
  char errname[] = "/tmp/tarvo-err-XXXXXX";
  int out = mkstemp(outname);
  int err = mkstemp(errname);
  unlink(outname);
  unlink(errname);

  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    // Inherited entries that env overrides are left out, so that the child does not see the same
    // key twice.
    if (!env.contains(key)) environment.push_back(entry);
  }
  for (auto& [key, value] : env) environment.push_back(key + "=" + value);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // The pointers are taken once the vector is complete, because growing it would move the strings
  // they point into.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t child = fork();
  // The strings and arrays were built before the fork, so the child only makes system calls. It
  // leaves with _exit, which does not flush the copy of the parent's stdio buffers.
  if (child == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The group has to change first: once the user is no longer root, setgid would be refused.
    if (user >= 0 && geteuid() == 0 && (setgid(static_cast<gid_t>(user)) != 0 || setuid(static_cast<uid_t>(user)) != 0)) {
      _exit(125);
    }
    // This happens after the change of user, so that user must be able to enter cwd.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  Run result;
  int status = 0;
  // Each round sleeps at least a millisecond, so waited counts milliseconds at the least: 60
  // seconds allow 60000 rounds, and the real limit is somewhat longer.
  for (int waited = 0;; ++waited) {
    struct rusage usage;
    pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) {
      result.peakkb = usage.ru_maxrss;
      break;
    }
    if (waited > seconds * 1000) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      // The child's own standard error is appended to this note below. peakkb stays 0 in this
      // case.
      result.err = "killed after timeout\n";
      break;
    }
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  // As in a shell, death by signal 9 gives 137.
  if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  // The child's descriptors share their file offset with these, which therefore stands where the
  // child stopped writing.
  lseek(out, 0, SEEK_SET);
  lseek(err, 0, SEEK_SET);
  result.out = drain(out);
  result.err += drain(err);
  close(out);
  close(err);
  return result;
}

Outcome runin(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& files,
              const std::map<std::string, std::string>& env) {
  TempDir dir;
  for (auto& [name, bytes] : files) dir.write(name, bytes);
  Outcome outcome;
  outcome.run = run(program, args, dir.path(), env);
  for (auto& entry : fs::recursive_directory_iterator(dir.path())) {
    // Directories are not recorded, so an empty one leaves no trace. The input files are included,
    // under names relative to the directory.
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), dir.path()).string();
    outcome.files[name] = dir.read(name);
  }
  return outcome;
}

CaptureStdout::CaptureStdout() {
  char name[] = "/tmp/tarvo-cap-XXXXXX";
  file_ = mkstemp(name);
  unlink(name);
  // Text buffered before the capture still belongs to the real standard output.
  fflush(stdout);
  saved_ = dup(1);
  dup2(file_, 1);
}

CaptureStdout::~CaptureStdout() {
  // Flushing before the descriptor is restored keeps text not yet taken out of the real standard
  // output; it is dropped with the file.
  fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
  close(file_);
}

std::string CaptureStdout::take() {
  fflush(stdout);
  lseek(file_, 0, SEEK_SET);
  std::string bytes = drain(file_);
  if (ftruncate(file_, 0) != 0) bytes += "<truncate failed>";
  // Standard output shares this offset. Without the rewind the next write would land beyond the
  // start of the emptied file and leave a gap of zero bytes.
  lseek(file_, 0, SEEK_SET);
  return bytes;
}

namespace {
using clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
}  // namespace

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::map<std::string, std::string>& env,
                       const std::vector<int>& closed) {
  char name[] = "/tmp/tarvo-background-XXXXXX";
  out_ = mkstemp(name);
  if (out_ < 0) throw std::runtime_error("mkstemp failed");
  unlink(name);

  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (!env.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
  }
  for (auto& [key, value] : env) environment.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // Opened for reading and writing because it serves as both standard input and standard error.
    int devnull = ::open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(out_, 1);
    dup2(devnull, 2);
    ::close(devnull);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // Closing comes after the redirections, which would otherwise open these descriptors again.
    for (int fd : closed) ::close(fd);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

Background::~Background() {
  // Once reaped, the process id may belong to another process, so it must not be signalled.
  if (!ended_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  ::close(out_);
}

std::string Background::out() const {
  std::string bytes;
  char chunk[4096];
  off_t at = 0;
  for (;;) {
    // pread leaves the offset alone. The running child shares it, so moving it would change where
    // its next output goes.
    ssize_t got = pread(out_, chunk, sizeof chunk, at);
    if (got <= 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

// The text is looked for before the clock is checked, so even a zero timeout gets one look.
bool Background::awaitout(const std::string& text, milliseconds timeout) const {
  auto deadline = clock::now() + timeout;
  while (out().find(text) == std::string::npos) {
    if (clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// Reaps the child when it has ended and keeps its status, since waitpid can deliver it only once;
// later calls and finish rely on the stored values.
bool Background::running() {
  if (ended_) return false;
  int status;
  if (waitpid(child_, &status, WNOHANG) != child_) return true;
  ended_ = true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

void Background::signal(int number) const {
  if (!ended_) kill(child_, number);
}

// Can be called after running() has already seen the end, and then returns at once. After a
// timeout the status is -1, unlike the 137 of run, and the output written so far is still
// returned.
Run Background::finish(milliseconds timeout) {
  auto deadline = clock::now() + timeout;
  Run result;
  while (running()) {
    if (clock::now() >= deadline) {
      kill(child_, SIGKILL);
      int status;
      waitpid(child_, &status, 0);
      ended_ = true;
      result.err = "killed after timeout\n";
      status_ = -1;
      break;
    }
    std::this_thread::sleep_for(milliseconds(1));
  }
  result.out = out();
  result.status = status_;
  return result;
}

std::string visible(const std::string& bytes) {
  std::string out;
  // The unsigned type matters: byte 195 becomes "<195>", where a signed char would give a negative
  // number. A line feed keeps its line break after the mark.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "<CR>";
    } else if (c == '\n') {
      out += "<LF>\n";
    } else if (c < 32 || c >= 127) {
      out += "<" + std::to_string(c) + ">";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace testkit
