#include "console/errortext.h"

#include <cerrno>

namespace {

constexpr const char* texts[] = {
    "Not owner\n",
    "No such file or directory\n",
    "No such process\n",
    "Interrupt system call\n",
    "Physical I/O error\n",
    "No such device or address\n",
    "Arg list too long\n",
    "Exec format error\n",
    "Bad file number\n",
    "No child processes\n",
    "No more processes\n",
    "Not enough space\n",
    "Permission denied\n",
    "Bad address\n",
    "Block device required\n",
    "Mount device busy\n",
    "File exists\n",
    "Cross-device link\n",
    "No such device\n",
    "Not a directory\n",
    "Is A directory\n",
    "Invalid arguement\n",
    "File table overflow\n",
    "Too many open file\n",
    "Not a typewriter\n",
    "Text file busy\n",
    "File too large\n",
    "No space left on device\n",
    "Illegal seek\n",
    "Read-only file system\n",
    "Too many links\n",
    "Broken pipes\n",
    "Math argument\n",
    "Result too large\n",
    "No messge of desired type\n",
    "Identifier removed\n",
};

}  // namespace

const char* errortext(int number) {
  // The table speaks of the classic numbers. This system agrees with them up
  // to 34; its numbers for the last two texts are ENOMSG and EIDRM, and its
  // own 35 and 36 (EDEADLK, ENAMETOOLONG) mean something else entirely.
  if (number >= 1 && number <= 34) return texts[number - 1];
  if (number == ENOMSG) return texts[34];
  if (number == EIDRM) return texts[35];
  return "Unknown error\n";
}
