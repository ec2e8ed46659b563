/*
 * Cuts and joins path text without touching the file system: the pieces from pathsplit, joined
 * together, give the input back, whereas pathbuild runs its directory through dirnormal first and
 * so drops a leading "./".
 */
#include "text/paths.h"

PathParts pathsplit(std::string_view path) {
  PathParts parts;
  size_t cut = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    // A colon cuts wherever it stands, unlike in basename: "ab:c" gives dir "ab:" here but stays
    // whole there.
    if (isseparator(path[i]) || path[i] == ':') cut = i + 1;
  }
  parts.dir = std::string(path.substr(0, cut));
  std::string_view rest = path.substr(cut);
  // Searched after the cut, so the dot in "my.dir/plan" makes no extension; ".drafts" becomes all
  // extension with an empty name.
  size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(rest);
  } else {
    parts.name = std::string(rest.substr(0, dot));
    parts.ext = std::string(rest.substr(dot));
  }
  return parts;
}

std::string dirnormal(std::string_view dir) {
  std::string out(dir);
  // A leading "." stands for the current directory only as "." alone or as
  // "./" at the start; ".." and names such as ".drafts" keep theirs.
  if (out == ".") {
    out.clear();
  } else if (out.size() >= 2 && out[0] == '.' && isseparator(out[1])) {
    out.erase(0, 2);
  }
  if (out.empty() || isseparator(out.back())) return out;
  // A slash here would turn "a:plan", relative to the drive's current directory, into a path from
  // its root.
  if (out.size() == 2 && out[1] == ':') return out;
  out += '/';
  return out;
}

std::string pathbuild(std::string_view dir, std::string_view name, std::string_view ext) {
  std::string out = dirnormal(dir);
  out.append(name);
  out.append(ext);
  return out;
}

std::string basename(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  for (size_t i = path.size(); i > 0; --i) {
    if (isseparator(path[i - 1])) return std::string(path.substr(i));
  }
  return std::string(path);
}

bool absolutename(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) != std::string_view::npos;
}
