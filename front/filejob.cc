#include "front/filejob.h"

#include <cerrno>

#include "console/ioresult.h"
#include "platform/sys.h"
#include "tarvo/translators.h"

namespace {

// The stem of a name that the directory search delivered: all before its
// last full stop. The name is one file name: a backslash in it separates
// nothing.
size_t stemlength(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name.size() : dot;
}

// A lack of disk space or descriptors: what files that run side by side
// take from each other.
bool shortof(int error) { return error == ENOSPC || error == EDQUOT || error == EMFILE || error == ENFILE; }

// A regular file, looked up without opening it.
bool hostregular(const std::string& host) {
  struct stat info;
  return sys::stat(host, info) == 0 && S_ISREG(info.st_mode);
}

interchange::Carry carryfrom(std::shared_future<int64_t> before) {
  if (!before.valid()) return interchange::Carry();
  return interchange::Carry([before] { return before.get(); });
}

}  // namespace

FileJob::FileJob(const Mode& mode, const interchange::Options& options, FileNames names,
                 std::shared_future<int64_t> before, bool inbatch, int outdir, Evictions* evictions,
                 Staging* staging)
    : mode_(mode),
      options_(options),
      names_(std::move(names)),
      inbatch_(inbatch),
      outdir_(outdir),
      evictions_(evictions),
      staging_(staging),
      carry_(carryfrom(std::move(before))) {
  if (mode_.mode == tarvo::Mode::textToDrawing) {
    leaving_.emplace();
    left_ = leaving_->get_future().share();
  }
  // A file that may be run again shows no failure it may not meet again.
  sink_.holdfailures(shortof);
}

void FileJob::name() {
  const PathParts& in = names_.in;
  const PathParts& out = names_.out;
  inpath_ = pathbuild(in.dir, in.name, in.ext);
  outpath_ = pathbuild(out.dir, out.name, out.ext);
  // The files themselves: in a batch, under the names found (the output
  // under the input's stem as found), so that names that differ only in
  // letter case never meet in one output.
  source_ = sys::hostpath(inpath_);
  target_ = sys::hostpath(outpath_);
  if (!names_.found.empty()) {
    source_ = hostjoin(in.dir, names_.found);
    target_ = hostjoin(out.dir, names_.found.substr(0, stemlength(names_.found)) + out.ext);
  }
}

FileJob::~FileJob() {
  fileclose(input_);
  outputdrop(file_, output_);
}

void FileJob::work() {
  // Named before it is known to have begun: lead() looks at the source then.
  name();
  began_ = true;
  if (evictions_ != nullptr) evictions_->evict(Evictions::perfile);
  {
    Console console(sink_);
    translate(console);
    shortage_ = ending_ != Ending::ready && shortof(console.lasterror());
  }
  // In a batch the worker closes the input: the thread that shows the files
  // in order has the least to do. (Alone, the file closes it with its
  // closing lines.)
  if (inbatch_) fileclose(input_);
  // A file that set no total of its own passes on what it got, which may
  // wait for the file before it to end.
  if (leaving_) leaving_->set_value(carry_.textTotal());
  worked_ = true;
}

void FileJob::lead() {
  // The input of a file that ran ahead must still be a regular file now
  // that its turn has come, as it must for a file that starts in its turn.
  // (One that has not begun looks for itself.)
  if (inbatch_ && began_) {
    int seen = seen_.exchange(led);
    if (seen == missing || (seen != regular && !hostregular(source_))) {
      gone_ = true;
      cancel();
      return;
    }
  }
  if (!worked_) sink_.turn();
}

void FileJob::foresee() {
  // Only a file at work has its names made; the others look for themselves.
  if (!names_.lookahead || !began_) return;
  int unlooked = unseen;
  seen_.compare_exchange_strong(unlooked, hostregular(source_) ? regular : missing);
}

void FileJob::takeover(OrderedJob& failed) { sink_.skip(static_cast<FileJob&>(failed).sink_.shown()); }

void FileJob::opening(Console& console) const {
  console.printf(mode_.opening, shownname(inpath_).c_str(), shownname(outpath_).c_str(), crlf);
}

void FileJob::notfound(Console& console) const {
  const PathParts& in = names_.in;
  console.printf("%c%s file not found", bell, shownname(in.dir + in.name + in.ext).c_str());
}

void FileJob::translate(Console& console) {
  const PathParts& in = names_.in;
  const PathParts& out = names_.out;
  opening(console);

  ending_ = Ending::abort;
  // The input looked up once: for the output that would be the input
  // itself, and for the input's being there at all (below).
  struct stat input;
  bool found = !source_.empty() && sys::stat(source_, input) == 0;
  if ((in.ext == out.ext && in.name == out.name) || names_.collides || (found && hostsame(input, target_))) {
    console.write("Cannot translate to file of the same name.");
    return;
  }
  // No file of one kind is read or written under a name of another.
  if (anotherkind(in.ext, mode_.inext)) {
    console.write("Cannot translate from a file of another kind.");
    return;
  }
  if (anotherkind(out.ext, mode_.outext)) {
    console.write("Cannot translate to a file of another kind.");
    return;
  }
  // A batch reads regular files only: what took a listed file's place (a
  // FIFO, say) is never opened, and could not stall the batch.
  if (!found || (inbatch_ ? !S_ISREG(input.st_mode) : S_ISDIR(input.st_mode))) {
    notfound(console);
    return;
  }
  // An input that exists but cannot be opened has made no output yet.
  input_ = hostopen(source_, 0, inbatch_ ? openregular : 0);
  if (inbatch_ && input_ < 0 && errno == EINVAL) {
    notfound(console);
    return;
  }
  if (!console.ioresult(input_)) return;

  ending_ = Ending::abortremoving;
  // A device or FIFO takes what is written at once, and its open may wait
  // (a FIFO for a reader): it is opened only in its turn, so that nothing
  // goes to it from a file that is never shown.
  int stage = staging_ != nullptr ? staging_->mine() : -1;
  output_ = outputopen(file_, target_, outdir_, stage, [this] { return sink_.waitturn(); });
  if (!console.ioresult(output_)) return;

  interchange::Context ctx{options_, console, *diskfile(input_), *diskfile(output_), carry_};
  ctx.stop = &stop_;
  if (!translatorof(mode_.mode)(ctx)) return;
  // A read that failed was taken for the end of the input: the output is
  // incomplete, and the run fails as after any failed file operation.
  if (int error = fileerror(input_)) {
    errno = error;
    console.ioresult(-1);
    return;
  }
  if (!console.ioresult(outputready(file_, output_) ? 0 : -1)) return;
  // In a batch all of putting the output in place but its rename is done
  // here, ahead of its turn: the thread that shows the files in order does
  // only what must be in order.
  if (inbatch_ && !console.ioresult(outputstage(file_, output_) ? 0 : -1)) return;
  ending_ = Ending::ready;
  // The closing lines too are ready ahead of the turn; they go out once the
  // output has its name.
  MemorySink closing;
  {
    Console lines(closing);
    lines.printf(mode_.closing, crlf);
    lines.printf("%sSaving %s...%s", crlf, shownname(outpath_).c_str(), crlf);
    if (inbatch_) lines.write(crlf);
  }
  closing_ = closing.bytes();
}

void FileJob::abort(bool removing) {
  conprintf("%s%cProgram aborted%s", crlf, bell, crlf);
  fileclose(input_);
  if (removing) conprintf("removing %s", shownname(outpath_).c_str());
  outputdrop(file_, output_);
}

bool FileJob::finish() {
  if (gone_ || ending_ != Ending::ready) return false;
  // A batch brings the directory of its outputs to disk once, at its end.
  if (!(inbatch_ ? outputname(file_, output_) : outputplace(file_, output_))) {
    namingerror_ = errno;
    return false;
  }
  named_ = true;
  return true;
}

void FileJob::show() {
  if (gone_) {
    MemorySink shown;
    {
      Console lines(shown);
      opening(lines);
      notfound(lines);
    }
    conwrite(shown.bytes());
    abort(false);
    return;
  }
  // What the file said while it worked, if it is not on the screen yet.
  std::string shown = sink_.taketurn();
  if (ending_ != Ending::ready) {
    conwrite(shown);
    abort(ending_ == Ending::abortremoving);
    return;
  }
  if (!named_) {
    conwrite(shown);
    errno = namingerror_;
    ioresult(-1);
    abort(true);
    return;
  }
  // The closing lines of a file that is done go out with what it said, in
  // one piece: nothing can come between them.
  fileclose(input_);
  shown += closing_;
  conwrite(shown);
  if (evictions_ != nullptr) evictions_->add(file_);
}

void FileJob::drop() {
  fileclose(input_);
  outputdrop(file_, output_);
}

void FileJob::cancel() {
  stop_ = true;
  sink_.drop();
}
