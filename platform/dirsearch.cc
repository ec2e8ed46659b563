/*
 * Lists a directory's regular files by name suffix and hands them out either one per call or as a
 * plain list of names. The whole directory is read and sorted before the first result is returned,
 * so files that appear later are not seen. findfirst stores that list in one process-wide state
 * which findnext steps through, so a new findfirst abandons the search under way; findnames leaves
 * that state alone.
 */
#include "platform/dirsearch.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "text/paths.h"
#include "text/strings.h"
#include "platform/sys.h"

namespace {

struct Search {
  std::vector<FoundFile> files;
  size_t next = 0;
};

Search& search() {
  static Search state;
  return state;
}

bool endswith(std::string_view name, std::string_view suffix) {
  // Without this check the subtraction below would wrap around for a name shorter than the suffix.
  if (suffix.size() > name.size()) return false;
  std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (chlower(tail[i]) != chlower(suffix[i])) return false;
  }
  return true;
}

void stamp(FoundFile& file, time_t when) {
  struct tm local;
  if (localtime_r(&when, &local) == nullptr) return;
  // Clamped because the packed year has seven bits: 1975 is stored as 1980.
  int year = std::clamp(local.tm_year + 1900, 1980, 2107) - 1980;
  // 15 March 2024 gives 15 | 3 << 5 | 44 << 9 = 22639.
  file.date = static_cast<uint16_t>(local.tm_mday | (local.tm_mon + 1) << 5 | year << 9);
  file.time = static_cast<uint16_t>(local.tm_sec / 2 | local.tm_min << 5 | local.tm_hour << 11);
}

// The files that `pattern` lists, sorted; with their dates when `dated`.
// Without them, an entry that the directory says is a regular file needs no
// look of its own: links, and entries of a kind the directory does not
// tell, are looked up (links followed).
std::vector<FoundFile> listed(const std::string& pattern, bool dated) {
  std::vector<FoundFile> files;
  PathParts parts = pathsplit(pattern);
  std::string glob = parts.name + parts.ext;
  // Only a leading star is a wildcard; the rest is compared literally, so a further star must
  // occur in the name itself.
  if (glob.empty() || glob[0] != '*') return files;
  std::string suffix = glob.substr(1);
  std::string dir = sys::hostpath(parts.dir);
  if (dir.size() == 2 && dir[1] == ':') dir.clear();
  std::string opened = dir.empty() ? std::string(".") : dir;
  DIR* stream = opendir(opened.c_str());
  if (stream == nullptr) return files;
  while (dirent* entry = readdir(stream)) {
    std::string_view name = entry->d_name;
    if (name.empty() || name[0] == '.' || !endswith(name, suffix)) continue;
    FoundFile file;
    file.name = name;
    if (dated || entry->d_type != DT_REG) {
      // Asked through the directory already open, links followed.
      struct stat info;
      if (sys::fstatat(dirfd(stream), file.name, info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
      if (dated) stamp(file, info.st_mtime);
    }
    files.push_back(std::move(file));
  }
  closedir(stream);
  std::sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace

int findfirst(const std::string& pattern, FoundFile& found) {
  Search& state = search();
  state.files = listed(pattern, true);
  state.next = 0;
  return findnext(found);
}

std::vector<std::string> findnames(const std::string& pattern) {
  std::vector<std::string> names;
  for (FoundFile& file : listed(pattern, false)) names.push_back(std::move(file.name));
  return names;
}

int findnext(FoundFile& found) {
  Search& state = search();
  // At the end the list is dropped and `found` stays untouched; further calls return 0 until
  // another findfirst.
  if (state.next >= state.files.size()) {
    state.files.clear();
    state.next = 0;
    return 0;
  }
  found = state.files[state.next++];
  return 1;
}
