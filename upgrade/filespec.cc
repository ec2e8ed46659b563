/*
 * Splits a name at its first star into directory text and suffix; a name without one stays a valid
 * single file.
 */
#include "upgrade/filespec.h"

#include "text/strings.h"

namespace upgrade {

FileSpec parsespec(const std::string& name) {
  FileSpec spec;
  long star = strfind(name, "*");
  if (star < 0) return spec;
  spec.batch = true;
  spec.dir = name.substr(0, static_cast<size_t>(star));
  // "draw\*.o2d" gives dir "draw\" and ext ".o2d".
  spec.ext = name.substr(static_cast<size_t>(star) + 1);
  bool another = strfind(spec.ext, "*") >= 0;
  if (star == 0) {
    spec.valid = !another && spec.ext.starts_with('.') && spec.ext.size() > 1;
  } else {
    spec.valid = !another && spec.ext.size() != 1;
  }
  return spec;
}

}  // namespace upgrade
