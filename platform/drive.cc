#include "platform/drive.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/sys.h"

namespace {

// The directory that holds the file `host`.
std::string holder(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : host.substr(0, slash + 1);
}

}  // namespace

int curdrive() {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr || cwd[0] == '\0') return -1;
  char c = cwd[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return c - 'a';
}

int hostready(const std::string& host) {
  // One question: "dir/." resolves only for a directory, and searching it
  // is what X_OK asks of the directory itself.
  std::string dir = holder(host);
  return access((dir == "." ? dir : dir + ".").c_str(), X_OK) == 0 ? 1 : 0;
}

int hostprotected(const std::string& host) {
  struct statvfs info;
  if (statvfs(holder(host).c_str(), &info) != 0) return 0;
  return (info.f_flag & ST_RDONLY) != 0 ? 1 : 0;
}

int driveready(const std::string& path) { return hostready(sys::hostpath(path)); }
int driveprotected(const std::string& path) { return hostprotected(sys::hostpath(path)); }
