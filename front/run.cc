#include "front/run.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/console.h"
#include "lib/drive.h"
#include "lib/file.h"
#include "lib/findfile.h"
#include "lib/ioresult.h"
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
  std::string outpath;  // the output's real name, shown in "removing"
  std::string temp;     // where the output is written until it is complete
};

[[noreturn]] void abortrun(Job& job, bool removal) {
  conprintf("%s%cProgram aborted%s", crlf, bell, crlf);
  fileclose(job.input);
  if (removal) conprintf("removing %s", job.outpath.c_str());
  fileclose(job.output);
  if (removal && !job.temp.empty()) filedelete(job.temp);
  std::exit(255);
}

// Same file: the same device and inode, which also catches two spellings of
// one name and links.
bool samefile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (stat(sys::hostpath(a).c_str(), &first) != 0) return false;
  if (stat(sys::hostpath(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// An existing output that could not be created over (a directory, a file
// without write permission) is refused as creating it would be.
bool creatable(const std::string& path) {
  struct stat info;
  std::string host = sys::hostpath(path);
  if (stat(host.c_str(), &info) != 0) return true;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return access(host.c_str(), W_OK) == 0;
}

// Creates the empty file that the translator writes, beside the output, and
// opens it for reading and writing. Returns the handle or -1 (errno set).
int createoutput(Job& job) {
  if (!creatable(job.outpath)) return -1;
  if (!driveready(job.outpath)) {
    errno = ENOENT;
    return -1;
  }
  if (driveprotected(job.outpath)) {
    errno = EROFS;
    return -1;
  }
  job.temp = filetemp(job.outpath);
  return job.temp.empty() ? -1 : fileopen(job.temp, 2);
}

void translateone(Job& job) {
  const Mode& mode = job.mode;
  std::string inpath = pathbuild(job.in.dir, job.in.name, job.in.ext);
  std::string source = job.found.empty() ? inpath : pathbuild(job.in.dir, job.found, "");
  job.outpath = pathbuild(job.out.dir, job.out.name, job.out.ext);
  job.temp.clear();
  conprintf(mode.opening, inpath.c_str(), job.outpath.c_str(), crlf);

  if ((job.in.ext == job.out.ext && job.in.name == job.out.name) || samefile(source, job.outpath)) {
    conwrite("Cannot translate to file of the same name.");
    abortrun(job, false);
  }
  if (!fileexists(source)) {
    conprintf("%c%s%s%s file not found", bell, job.in.dir.c_str(), job.in.name.c_str(), job.in.ext.c_str());
    abortrun(job, false);
  }
  job.input = fileopen(source, 0);
  if (!ioresult(job.input)) abortrun(job, true);

  job.output = createoutput(job);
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
  if (!ioresult(fileflush(job.output))) abortrun(job, true);
  if (!ioresult(filerename(job.temp, job.outpath) ? 0 : -1)) abortrun(job, true);
  job.temp.clear();

  conprintf(mode.closing, crlf);
  fileclose(job.input);
  conprintf("%sSaving %s...%s", crlf, job.outpath.c_str(), crlf);
  fileclose(job.output);
}

void batch(Job& job) {
  fileentry entry;
  std::string dir = job.in.dir;
  std::string suffix = job.in.ext;
  while (findfile(dir, suffix, entry)) {
    std::string lowered = entry.name;
    strlower(lowered);
    PathParts parts = pathsplit(lowered);
    job.in.name = parts.name;
    job.out.name = parts.name;
    job.in.ext = parts.ext;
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
