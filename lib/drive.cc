/*
 * Answers questions about the place a path lies in. The path queries ask about its directory, with
 * "." for an empty one, so the file itself need not exist.
 */
#include "lib/drive.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "lib/paths.h"
#include "lib/sys.h"

namespace {

std::string holder(const std::string& path) {
  std::string dir = sys::hostpath(pathsplit(path).dir);
  return dir.empty() ? std::string(".") : dir;
}

}  // namespace

int curdrive() {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr || cwd[0] == '\0') return -1;
  char c = cwd[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return c - 'a';
}

int driveready(const std::string& path) {
  std::string dir = holder(path);
  struct stat info;
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  // Opening a file inside a directory takes search permission, not permission to list it.
  return access(dir.c_str(), X_OK) == 0 ? 1 : 0;
}

int driveprotected(const std::string& path) {
  struct statvfs info;
  if (statvfs(holder(path).c_str(), &info) != 0) return 0;
  return (info.f_flag & ST_RDONLY) != 0 ? 1 : 0;
}
