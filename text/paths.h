// Path names: split, build, normalise a directory prefix, strip directories.
// Both '/' and '\' separate directories; a colon in second place names a drive.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
  std::string dir;   // up to and including the last separator or colon
  std::string name;  // the rest, before its last full stop
  std::string ext;   // from that full stop on, or empty
};

inline bool isseparator(char c) { return c == '/' || c == '\\'; }

PathParts pathsplit(std::string_view path);

// dir (normalised with dirnormal), name and ext joined. Blanks are kept: names
// on this system may hold them.
std::string pathbuild(std::string_view dir, std::string_view name, std::string_view ext);

// Turns a directory into a prefix that a file name can be appended to.
std::string dirnormal(std::string_view dir);

// The last component of `path`, without a drive or directories.
std::string basename(std::string_view path);

// An argument that begins with '/' and holds a second '/' further on is an
// absolute path (a file of the root directory is written "//a.twg"), never
// an option: no option has a slash after its first character.
bool absolutename(std::string_view arg);
