// The private directories where a batch makes its outputs: hidden
// directories of the outputs' directory, one for each worker thread, where a
// worker makes and names each output it writes, and where the file that an
// output replaces lands when the output takes its real name. So the one
// change that the outputs' directory sees of each file is that rename, done
// in order, and it waits for no worker's file operations on the directory's
// lock. Each is made with mode 0700 and checked to be this user's alone, so
// nobody else can rename, replace or add a name in it: a name there that
// was checked stays checked.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Staging {
 public:
  // For the directory open as `dir` (-1: none), with room for `threads`
  // directories (at least one); none is made yet.
  Staging(int dir, unsigned threads);
  // Removes the directories made, which are empty by then; a directory
  // that is not stays.
  ~Staging();
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // The calling thread's directory, open, made on its first use (as a
  // hidden name armed for removal by the ending signals); -1 when none can
  // be made: the outputs are then made in the outputs' directory itself.
  // Threads beyond `threads` share.
  int mine();

 private:
  struct Place {
    std::once_flag made;
    int fd = -1;
    std::string name;
    int arming = -1;
  };
  void make(Place& place);

  int dir_;
  std::vector<std::unique_ptr<Place>> places_;
};
