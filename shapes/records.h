// The records of an input file, handed one by one to a renderer, as many
// times over as it needs. A binary drawing or shade file is read record by
// record; an interchange text is run through the project's own translator,
// whose output is no file but the renderer (and a scratch file for the
// passes after the first): the renderer receives each record as the
// translator writes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interchange/context.h"
#include "console/console.h"
#include "platform/file.h"

namespace shapes {

// What a conversion of a file's records met that its user should hear of,
// and why it failed.
struct Report {
  int64_t skipped = 0;            // objects (or polygons) not drawable, left out
  const char* things = "object";  // what they are: "object" or "polygon"
  bool badfirst = false;          // a drawing whose record 0 is no SAV0DATA record
  bool shortrecord = false;       // the input ends in a short record, completed with zeros
  bool endsearly = false;         // a shade file that ends before its end record
  int passes = 0;                 // passes over the input
  std::string failure;            // why reading the input failed; empty if it did not
  int writeerror = 0;             // the error number of a failed write of the output, or 0
};

// What a pass hands the records to.
class RecordHandler {
 public:
  virtual ~RecordHandler() = default;
  // Takes the next record (of the source's record size); returns false when
  // it wants no further record in this pass.
  virtual bool record(const uint8_t* bytes) = 0;
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Hands the input's records to `handler`, from the first. False when the
  // input could not be read; failure() then says why.
  virtual bool pass(RecordHandler& handler) = 0;
  // Whether the input ended in a short record, completed with zeros.
  bool shortrecord() const { return short_; }
  const std::string& failure() const { return failure_; }

 protected:
  bool short_ = false;
  std::string failure_;
};

// The records of a binary file of `size`-byte records. The first pass reads
// from where the file stands (its start, just opened), later passes seek to
// byte 0 first. A final short record is completed with zeros.
class BinarySource final : public RecordSource {
 public:
  BinarySource(File& in, int size) : in_(in), size_(size) {}
  bool pass(RecordHandler& handler) override;

 private:
  File& in_;
  int size_;
  int passes_ = 0;
};

// A console that shows nothing: the translators' messages are for tarvo's
// screen, and the picture programs say what they have to say themselves.
class NullSink final : public Sink {
 public:
  bool write(std::string_view) override { return true; }
};

// The records that `translator` (textToDrawing or textToShade) makes of the
// interchange text `in`, `size` bytes each. The first pass runs the
// translator on the text from its first byte and keeps the records it makes
// in a nameless scratch file (in $TMPDIR, else /tmp), which the later passes
// read as a binary file: the text is translated once, however many passes a
// writer makes. Where no scratch file can be made or written, every pass
// translates the text again. A pass that translates does it on a thread of
// its own, a few chunks of records ahead of the calling thread, which hands
// them to the handler: such a pass takes about as long as the longer of the
// two. The handler runs on the calling thread.
class TextSource final : public RecordSource {
 public:
  TextSource(File& in, interchange::Translator translator, int size)
      : in_(in), translator_(translator), size_(size) {}
  bool pass(RecordHandler& handler) override;
  // Whether the later passes read the scratch file.
  bool kept() const { return binary_ != nullptr; }

 private:
  File& in_;
  interchange::Translator translator_;
  int size_;
  int passes_ = 0;
  std::unique_ptr<DiskFile> scratch_;
  std::unique_ptr<BinarySource> binary_;
};

// The output file of a translator that is a renderer: the bytes written are
// gathered into records of `size` bytes and each whole record goes to the
// handler. Writes always succeed; once the handler wants no more, further
// records are dropped. It cannot be read or moved in.
class RecordFile final : public File {
 public:
  // With `copy`, every whole record also goes to that file, those that the
  // handler no longer wants too; copied() says whether all went.
  RecordFile(RecordHandler& handler, int size, File* copy = nullptr)
      : handler_(handler), size_(static_cast<size_t>(size)), copy_(copy) {}
  bool copied() const { return copied_; }

  long read(void* buffer, long count) override;
  long write(const void* buffer, long count) override;
  int64_t length(int unit) override { return unit <= 0 ? -1 : written_ / unit; }
  int64_t position(int unit) override { return length(unit); }
  int64_t seek(int unit, int64_t n) override;
  int flush() override { return 0; }
  int commit() override { return 1; }
  int error() const override { return 0; }

 private:
  RecordHandler& handler_;
  size_t size_;
  uint8_t record_[128] = {};
  size_t filled_ = 0;
  int64_t written_ = 0;
  bool wanted_ = true;
  File* copy_;
  bool copied_ = true;
};

// Whether the interchange text `in` is the text of a shade file: its first
// line begins with the shade section "ST:SHD". Reads from the text's start.
bool isshadetext(File& in);

}  // namespace shapes
