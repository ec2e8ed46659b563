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

interchange::Carry carryfrom(std::shared_future<int64_t> before) {
  if (!before.valid()) return interchange::Carry();
  return interchange::Carry([before] { return before.get(); });
}

}  // namespace

FileJob::FileJob(const Mode& mode, const interchange::Options& options, FileNames names,
                 std::shared_future<int64_t> before, bool inbatch, int outdir)
    : mode_(mode),
      options_(options),
      names_(std::move(names)),
      inbatch_(inbatch),
      outdir_(outdir),
      carry_(carryfrom(std::move(before))),
      left_(leaving_.get_future().share()) {}

FileJob::~FileJob() {
  fileclose(input_);
  outputdrop(file_, output_);
}

void FileJob::work() {
  {
    Console console(sink_);
    translate(console);
  }
  // In a batch the worker closes the input: the thread that shows the files
  // in order has the least to do. (Alone, the file closes it with its
  // closing lines.)
  if (inbatch_) fileclose(input_);
  // Only the text to drawing translation asks for this; a file that set no
  // total of its own passes on what it got, which may wait for the file
  // before it to end.
  if (mode_.mode == tarvo::Mode::textToDrawing) {
    leaving_.set_value(carry_.textTotal());
  } else {
    leaving_.set_value(0);
  }
  worked_ = true;
}

void FileJob::translate(Console& console) {
  const PathParts& in = names_.in;
  const PathParts& out = names_.out;
  std::string inpath = pathbuild(in.dir, in.name, in.ext);
  outpath_ = pathbuild(out.dir, out.name, out.ext);
  // The files themselves: in a batch, under the names found (the output
  // under the input's stem as found), so that names that differ only in
  // letter case never meet in one output.
  std::string source = sys::hostpath(inpath), target = sys::hostpath(outpath_);
  if (!names_.found.empty()) {
    source = hostjoin(in.dir, names_.found);
    target = hostjoin(out.dir, names_.found.substr(0, stemlength(names_.found)) + out.ext);
  }
  console.printf(mode_.opening, inpath.c_str(), outpath_.c_str(), crlf);

  ending_ = Ending::abort;
  if ((in.ext == out.ext && in.name == out.name) || hostsame(source, target)) {
    console.write("Cannot translate to file of the same name.");
    return;
  }
  if (!hostexists(source)) {
    console.printf("%c%s%s%s file not found", bell, in.dir.c_str(), in.name.c_str(), in.ext.c_str());
    return;
  }
  // An input that exists but cannot be opened has made no output yet.
  input_ = hostopen(source, 0);
  if (!console.ioresult(input_)) return;

  ending_ = Ending::abortremoving;
  output_ = outputopen(file_, target, outdir_);
  if (!console.ioresult(output_)) return;
  // A device or FIFO takes what is written at once: it waits for its turn,
  // so that nothing goes to it from a file that is never shown.
  if (file_.direct && !sink_.waitturn()) return;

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
  ending_ = Ending::ready;
}

bool FileJob::abort(bool removing) {
  conprintf("%s%cProgram aborted%s", crlf, bell, crlf);
  fileclose(input_);
  if (removing) conprintf("removing %s", outpath_.c_str());
  outputdrop(file_, output_);
  return false;
}

bool FileJob::finish() {
  // What the file said while it worked, if it is not on the screen yet.
  std::string shown = sink_.taketurn();
  if (ending_ != Ending::ready) {
    conwrite(shown);
    return abort(ending_ == Ending::abortremoving);
  }
  // A batch brings the directory of its outputs to disk once, at its end.
  if (!outputplace(file_, output_, !inbatch_)) {
    int error = errno;
    conwrite(shown);
    errno = error;
    ioresult(-1);
    return abort(true);
  }
  // The closing lines of a file that is done go out with what it said, in
  // one piece: nothing can come between them.
  MemorySink closing;
  {
    Console lines(closing);
    lines.printf(mode_.closing, crlf);
    lines.printf("%sSaving %s...%s", crlf, outpath_.c_str(), crlf);
    if (inbatch_) lines.write(crlf);
  }
  fileclose(input_);
  conwrite(shown + closing.bytes());
  return true;
}

void FileJob::drop() {
  fileclose(input_);
  outputdrop(file_, output_);
}

void FileJob::cancel() {
  stop_ = true;
  sink_.drop();
}
