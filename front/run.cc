#include "front/run.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "lib/console.h"
#include "lib/file.h"
#include "lib/findfile.h"
#include "lib/ioresult.h"
#include "lib/outfile.h"
#include "lib/paths.h"
#include "lib/strings.h"
#include "lib/sys.h"
#include "tarvo/translators.h"

namespace {

// One file of a run. `found` is the input's name as it is stored on disk, for
// a batch, where the names shown are lower-cased; otherwise it is empty.
struct Job {
  const Mode& mode;
  const interchange::Options& options;
  interchange::Carry& carry;
  int input = notopen;
  int output = notopen;
  PathParts in;
  PathParts out;
  std::string found;
  std::string outpath;  // the output's name as shown, in "removing" too
  Output file;          // where the output is written until it is complete
};

[[noreturn]] void abortrun(Job& job, bool removal) {
  conprintf("%s%cProgram aborted%s", crlf, bell, crlf);
  fileclose(job.input);
  if (removal) conprintf("removing %s", job.outpath.c_str());
  outputdrop(job.file, job.output);
  std::exit(255);
}

// Same file: the same device and inode, which also catches two spellings of
// one name and links.
bool samefile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (sys::stat(a, first) != 0 || sys::stat(b, second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The stem of a name that the directory search delivered: all before its
// last full stop. The name is one file name: a backslash in it separates
// nothing.
size_t stemlength(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name.size() : dot;
}

void translateone(Job& job) {
  const Mode& mode = job.mode;
  std::string inpath = pathbuild(job.in.dir, job.in.name, job.in.ext);
  job.outpath = pathbuild(job.out.dir, job.out.name, job.out.ext);
  // The files themselves: in a batch, under the names found (the output
  // under the input's stem as found), so that names that differ only in
  // letter case never meet in one output.
  std::string source = sys::hostpath(inpath), target = sys::hostpath(job.outpath);
  if (!job.found.empty()) {
    source = hostjoin(job.in.dir, job.found);
    target = hostjoin(job.out.dir, job.found.substr(0, stemlength(job.found)) + job.out.ext);
  }
  conprintf(mode.opening, inpath.c_str(), job.outpath.c_str(), crlf);

  if ((job.in.ext == job.out.ext && job.in.name == job.out.name) || samefile(source, target)) {
    conwrite("Cannot translate to file of the same name.");
    abortrun(job, false);
  }
  if (!hostexists(source)) {
    conprintf("%c%s%s%s file not found", bell, job.in.dir.c_str(), job.in.name.c_str(), job.in.ext.c_str());
    abortrun(job, false);
  }
  // An input that exists but cannot be opened has made no output yet.
  job.input = hostopen(source, 0);
  if (!ioresult(job.input)) abortrun(job, false);

  job.output = outputopen(job.file, target);
  if (!ioresult(job.output)) abortrun(job, true);

  interchange::Context ctx{job.options, console(), *diskfile(job.input), *diskfile(job.output), job.carry};
  if (!tarvo::translatorof(mode.mode)(ctx)) abortrun(job, true);
  // A read that failed was taken for the end of the input: the output is
  // incomplete, and the run fails as after any failed file operation.
  if (int error = fileerror(job.input)) {
    errno = error;
    ioresult(-1);
    abortrun(job, true);
  }
  if (!ioresult(outputsave(job.file, job.output) ? 0 : -1)) abortrun(job, true);

  conprintf(mode.closing, crlf);
  fileclose(job.input);
  conprintf("%sSaving %s...%s", crlf, job.outpath.c_str(), crlf);
}

void batch(Job& job) {
  fileentry entry;
  std::string dir = job.in.dir;
  std::string suffix = job.in.ext;
  while (findfile(dir, suffix, entry)) {
    std::string lowered = entry.name;
    strlower(lowered);
    size_t stem = stemlength(lowered);
    job.in.name = lowered.substr(0, stem);
    job.out.name = job.in.name;
    job.in.ext = lowered.substr(stem);
    job.found = entry.name;
    translateone(job);
    conwrite(crlf);
  }
}

}  // namespace

void translationRun(const Mode& mode, const std::string& firstName, const std::string& secondName,
                    const interchange::Options& options) {
  interchange::Carry carry;
  Job job{mode, options, carry, notopen, notopen, pathsplit(firstName), pathsplit(secondName), {}, {}, {}};
  if (job.out.dir.empty()) job.out.dir = job.in.dir;
  if (job.out.name.empty()) job.out.name = job.in.name;
  if (job.in.ext.empty()) job.in.ext = mode.inext;
  if (job.out.ext.empty()) job.out.ext = mode.outext;
  if (job.in.name == "*") {
    batch(job);
  } else {
    translateone(job);
  }
}
