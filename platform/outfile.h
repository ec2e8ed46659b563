// The output file of a translation: written where nobody sees it, and put
// under its real name only when it is complete and on disk, so that no run,
// crash or power loss ever leaves a partial output under that name, and no
// name in the output's directory is ever opened a second time (another user
// who may write there cannot make the run write into a file of their choice).
#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

struct Output {
  std::string path;        // the real name, in the system's form
  std::string name;        // its last component
  int dir = -1;            // the directory that holds it, open
  bool owndir = true;      // opened here (else the caller's, kept open)
  int stage = -1;          // the directory of `temp` and `kept`: `dir`, or
  bool privatestage = false;  // a batch's private one (see Staging)
  std::string temp;        // the file's hidden name in `stage`, while it has one
  int arming = -1;         // its removal on a signal
  std::string kept;        // the hidden name of the earlier file, once the
  int keptarming = -1;     // output has replaced it, and its removal on a signal
  bool direct = false;     // an existing device or FIFO, written as a stream
  bool nameless = false;   // made without a name (O_TMPFILE)
  bool earlier = false;    // a file of the real name exists
  mode_t mode = 0;         // its permission bits,
  uid_t owner = 0;         // its owner
  gid_t group = 0;         // and its group
  struct stat written = {};  // the file written, once it is on disk
};

// Opens the file that the output `host` (a path in the system's form) is
// written to, for reading and writing, and returns its handle, or -1 with
// errno set; a name that cannot be (too long, say) fails here. The file is
// new and empty, in the directory of `host`: without a name where the file
// system allows it, else under a new hidden name
// (".tarvo-" and ten letters, made with O_EXCL), which SIGINT, SIGTERM and
// SIGHUP remove. An existing `host` that is a device or a FIFO is opened
// itself, for writing only: the output is then a stream. An existing
// directory, or an existing file that the user may not write, is refused as
// its creation would be (EISDIR, EACCES).
// A batch that writes many outputs into one directory opens it once
// (outputdir, -1 with errno on failure) and gives it as `dir`; it stays the
// caller's to close. Without it, the directory is opened here. A batch may
// also give a private directory of its own inside `dir` as `stage` (see
// Staging): the file is then made and given its hidden name there.
// A device or FIFO may wait in its open (a FIFO for a reader): when
// `beforestream` is given, it is called before one is opened, and its false
// fails the open (ECANCELED) with nothing opened.
int outputopen(Output& out, const std::string& host, int dir = -1, int stage = -1,
               const std::function<bool()>& beforestream = {});
int outputdir(const std::string& host);
// Makes something new in the directory open as `dir` under a new hidden name
// (".tarvo-" and ten letters and digits, at random): `make(name)` makes it
// and returns a descriptor or 0, or -1 with errno (EEXIST when the name is
// taken: another is tried). The name is armed for removal by the ending
// signals (as a directory with `directory`) before a signal can come, so a
// program that ends on one leaves nothing. Returns what `make` returned, and
// then sets `name` and `arming`; -1 with errno when nothing could be made.
int makehidden(int dir, bool directory, const std::function<int(const std::string&)>& make, std::string& name,
               int& arming);

// Puts the output written through `handle` in place. In this order: pending
// output is written; the permission bits of the earlier file of the real
// name are given to the new one (and its owner and group, where the user may
// set them; with no earlier file the umask's bits stay); the file is brought
// to disk; a nameless file is linked to the real name when there is no
// earlier file, else to a new hidden name; the file is closed; a hidden name
// is renamed over the real name; the directory is brought to disk. Returns
// 1, or 0 with errno set when a step failed: up to the rename, the earlier
// file is then as it was; a name swapped by someone else (EEXIST) is never
// written through. The handle is closed and set to -1 in both cases. A
// stream is written out and closed, checked.
int outputsave(Output& out, int& handle);

// The two halves of outputsave, for a batch that writes its outputs side by
// side and puts them in place one by one, in order. outputready: pending
// output is written, the earlier file's permission bits and owner are given,
// the file is brought to disk; 1, or 0 with errno (the handle stays open,
// for outputdrop). A stream is only written out. outputplace: the rest, from
// the name on; 1, or 0 with errno; the handle is closed in both cases.
// A batch that puts many outputs into one directory brings that directory
// to disk once, after the last, rather than after each (`syncdir` false).
int outputready(Output& out, int handle);
int outputplace(Output& out, int& handle, bool syncdir = true);


// The same split, for a batch that keeps the work done in order to the
// least: outputstage does all of outputplace that may be done ahead of the
// output's turn, on the thread that wrote it (after outputready): a nameless
// file is linked to a new hidden name, the hidden name is checked to name
// the file written, and the handle is closed. 1, or 0 with errno (the handle
// is then closed, the hidden name stays for outputdrop). A stream is left as
// it is. outputname, in the output's turn, is the rest: the hidden name
// takes the real name and is checked to name the file written (a stream is
// written out and closed); 1, or 0 with errno. (In a private directory the
// name stays the file's: it needs no check.) An earlier file of the real
// name swaps names with the output, where the file system can: so the
// rename frees none of its blocks, and on success it is left under the
// hidden name, armed for removal by a signal, in `out.kept`, for
// outputevict (or outputdrop).
int outputstage(Output& out, int& handle);
int outputname(Output& out, int& handle);

// Removes the earlier file that outputname left under a hidden name (and so
// frees its blocks), and clears `out.kept`.
void outputevict(Output& out);

// Closes the handle (if still open) and removes the file that outputopen
// made; an earlier file of the real name, and a stream, stay as they were.
void outputdrop(Output& out, int& handle);
