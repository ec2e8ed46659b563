// One file of a translation run, in three parts: the work (on a worker
// thread, with a console of its own that is shown when the file's turn
// comes), the ending (in the files' order): the output put in place, and
// what it shows (in that order too, on a thread of its own in a batch): the
// abort messages, or the closing messages. So a batch on many cores shows
// and leaves what one file after another would.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "front/evictions.h"
#include "front/modes.h"
#include "interchange/context.h"
#include "console/console.h"
#include "platform/file.h"
#include "front/inorder.h"
#include "platform/outfile.h"
#include "platform/staging.h"
#include "text/paths.h"

// The names of one file: the parts of the input and of the output, and, in
// a batch, the input's name as found on disk (the names shown are
// lower-cased), else empty.
struct FileNames {
  PathParts in;
  PathParts out;
  std::string found;
  // In a batch: a file listed before this one has the same output.
  bool collides = false;
  // In a batch: no output can take the name of an input, so an input may
  // be looked for a little before its turn (a file's turn nears while the
  // output of the file before takes its name).
  bool lookahead = false;
};

class FileJob final : public OrderedJob {
 public:
  // `before` gives the meter total that the file before left (for the text
  // to drawing translation); null for the first file of a run. `outdir` is
  // the output's directory that a batch holds open for all its files, or
  // -1 (and the file is no batch's: it ends its messages without an empty
  // line and brings its directory to disk itself).
  // `evictions`, in a batch, takes the files that its outputs replace, to
  // be removed by its workers (and removes a few of those it holds as a
  // file's work begins); `staging` gives the private directory where the
  // worker makes the output. Both null outside a batch.
  FileJob(const Mode& mode, const interchange::Options& options, FileNames names,
          std::shared_future<int64_t> before, bool inbatch, int outdir, Evictions* evictions = nullptr,
          Staging* staging = nullptr);
  ~FileJob() override;

  // What this file leaves for the next: ready once its work is done. Only
  // the text to drawing translation passes anything on; the others leave
  // nothing (an invalid future).
  std::shared_future<int64_t> left() const { return left_; }

  void work() override;
  // A file still at work shows its messages as they come from now on; one
  // done already has them shown with its ending, in one piece. In a batch,
  // a file that ran ahead is looked for again: its turn has come only now.
  void lead() override;
  // In a batch that allows it, the look for the input, made ahead.
  void foresee() override;
  bool finish() override;
  void show() override;
  void drop() override;
  void cancel() override;
  // Its work failed for lack of disk space or descriptors.
  bool again() const override { return shortage_ && !gone_; }
  // What the file that failed so showed already is not shown again.
  void takeover(OrderedJob& failed) override;

 private:
  enum class Ending { ready, abort, abortremoving };

  // The names as the messages show them and the files themselves: made by
  // the work, off the thread that shows the files.
  void name();
  void translate(Console& console);
  void abort(bool removing);
  // The opening message, and the not-found message of the input.
  void opening(Console& console) const;
  void notfound(Console& console) const;

  const Mode& mode_;
  const interchange::Options& options_;
  FileNames names_;
  bool inbatch_;
  int outdir_;
  Evictions* evictions_;
  Staging* staging_;
  std::string inpath_;   // the names as the messages show them
  std::string outpath_;  // (in "removing" too)
  std::string source_;   // the files themselves, in the system's form
  std::string target_;
  std::string closing_;  // the closing lines of a file whose output is ready
  interchange::Carry carry_;
  std::optional<std::promise<int64_t>> leaving_;
  std::shared_future<int64_t> left_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> began_{false};
  std::atomic<bool> worked_{false};
  // What foresee() found of the input, until lead() takes it (and any
  // look that ends later finds nothing to set).
  enum Seen : int { unseen, regular, missing, led };
  std::atomic<int> seen_{unseen};
  bool gone_ = false;      // the input was gone when the file's turn came
  bool shortage_ = false;  // the work failed for lack of space or descriptors
  bool named_ = false;     // the output has its real name
  int namingerror_ = 0;    // or why it has not
  TurnSink sink_;
  int input_ = notopen;
  int output_ = notopen;
  Output file_;  // where the output is written until it is complete
  Ending ending_ = Ending::abort;
};
