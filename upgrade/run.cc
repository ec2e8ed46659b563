#include "upgrade/run.h"

#include <cerrno>

#include "text/bytes.h"
#include "console/console.h"
#include "platform/file.h"
#include "console/ioresult.h"
#include "platform/findfile.h"
#include "text/memory.h"
#include "text/paths.h"
#include "text/strings.h"
#include "upgrade/convert.h"
#include "upgrade/rewrite.h"

namespace upgrade {

Result upgradefile(const std::string& host, const std::string& shown) {
  // Only a regular file, opened without waiting (a FIFO would never end),
  // and only one that no other process holds locked: it may be writing it.
  int handle = hostopen(host, 2, openregular);
  if (handle >= 0 && !filelock(handle)) fileclose(handle);
  if (handle < 0) {
    conprintf("Cannot open the file %s%s", shown.c_str(), crlf);
    return Result::done;
  }
  Block old = memzero(headrecords, draw2d::recordsize);
  Block now = memzero(headrecords, draw2d::recordsize);
  if (!old || !now) {
    conprintf("Insufficient memory for conversion%s", crlf);
    fileclose(handle);
    return Result::nomemory;
  }
  Result result = Result::done;
  fileseek(handle, 1, 0);
  long got = fileread(handle, old.get(), headsize);
  int version = load<int16_t>(old.get(), 2);
  if (fileerror(handle) != 0) {
    // A read that failed is no short file: say so, leave the file alone,
    // and let the run end as after a failed rewrite.
    errno = fileerror(handle);
    ioresult(-1);
    conprintf("Cannot read the file %s%s", shown.c_str(), crlf);
    result = Result::writefailed;
  } else if (got == static_cast<long>(headsize) && version == oldversion) {
    convertrecords(OldBlock(old.get(), headsize), NewBlock(now.get(), headsize));
    if (!rewritehead(handle, {now.get(), headsize}, {old.get(), headsize})) {
      conprintf("Cannot write the file %s%s", shown.c_str(), crlf);
      result = Result::writefailed;
    }
  } else {
    conprintf("  File %s is version %2.1lf.%s", shown.c_str(), version / 10.0, crlf);
  }
  memrelease(old);
  memrelease(now);
  fileclose(handle);
  return result;
}

Result upgradebatch(const std::string& dir, const std::string& suffix) {
  // The names found are joined to the same prefix that the search used.
  std::string prefix = dirnormal(dir);
  Result result = Result::done;
  fileentry entry;
  while (findfile(prefix, suffix, entry)) {
    std::string shown = prefix + entry.name;
    strlower(shown);
    shown = shownname(shown);
    conprintf("Converting %s%c%c", shown.c_str(), 13, 10);
    switch (upgradefile(hostjoin(prefix, entry.name), shown)) {
      case Result::done: break;
      case Result::writefailed: result = Result::writefailed; break;
      case Result::nomemory: return Result::nomemory;
    }
  }
  return result;
}

}  // namespace upgrade
