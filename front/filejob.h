// One file of a translation run, in two halves: the work (on a worker
// thread, with a console of its own that is shown when the file's turn
// comes) and the ending (on the thread that shows the files, in their
// order): the abort messages, or the output put in place and the closing
// messages. So a batch on many cores shows and leaves what one file after
// another would.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "front/modes.h"
#include "interchange/context.h"
#include "console/console.h"
#include "platform/file.h"
#include "front/inorder.h"
#include "platform/outfile.h"
#include "text/paths.h"

// The names of one file: the parts of the input and of the output, and, in
// a batch, the input's name as found on disk (the names shown are
// lower-cased), else empty.
struct FileNames {
  PathParts in;
  PathParts out;
  std::string found;
};

class FileJob final : public OrderedJob {
 public:
  // `before` gives the meter total that the file before left (for the text
  // to drawing translation); null for the first file of a run. `outdir` is
  // the output's directory that a batch holds open for all its files, or
  // -1 (and the file is no batch's: it ends its messages without an empty
  // line and brings its directory to disk itself).
  FileJob(const Mode& mode, const interchange::Options& options, FileNames names,
          std::shared_future<int64_t> before, bool inbatch, int outdir);
  ~FileJob() override;

  // What this file leaves for the next: ready once its work is done.
  std::shared_future<int64_t> left() const { return left_; }

  void work() override;
  // A file still at work shows its messages as they come from now on; one
  // done already has them shown with its ending, in one piece.
  void lead() override {
    if (!worked_) sink_.turn();
  }
  bool finish() override;
  void drop() override;
  void cancel() override;

 private:
  enum class Ending { ready, abort, abortremoving };

  void translate(Console& console);
  bool abort(bool removing);

  const Mode& mode_;
  const interchange::Options& options_;
  FileNames names_;
  bool inbatch_;
  int outdir_;
  interchange::Carry carry_;
  std::promise<int64_t> leaving_;
  std::shared_future<int64_t> left_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> worked_{false};
  TurnSink sink_;
  std::string outpath_;  // the output's name as shown, in "removing" too
  int input_ = notopen;
  int output_ = notopen;
  Output file_;  // where the output is written until it is complete
  Ending ending_ = Ending::abort;
};
