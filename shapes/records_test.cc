// The records of a text, translated once into a scratch file and read from
// it at every later pass, or translated again where no scratch file can be
// made: the same records either way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "draw2d/drawingtotext.h"
#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "draw2d/texttodrawing.h"
#include "interchange/inmemory.h"
#include "platform/file.h"
#include "shapes/records.h"

namespace {

// Gathers the records of a pass; stops after `limit` of them, or throws at
// record `throwat`.
class Gather final : public shapes::RecordHandler {
 public:
  explicit Gather(size_t limit = SIZE_MAX, size_t throwat = SIZE_MAX) : limit_(limit), throwat_(throwat) {}
  bool record(const uint8_t* bytes) override {
    if (count_ == throwat_) throw std::runtime_error("handler");
    all.append(reinterpret_cast<const char*>(bytes), draw2d::recordsize);
    return ++count_ < limit_;
  }
  std::string all;

 private:
  size_t limit_, throwat_;
  size_t count_ = 0;
};

// TMPDIR as a test needs it, and back as it was.
class TmpDir {
 public:
  explicit TmpDir(const char* value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old, had_ = true;
    setenv("TMPDIR", value, 1);
  }
  ~TmpDir() {
    if (had_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

// The interchange text of a generated drawing of `count` records, and the
// records that the translation of the text makes. Enough records give many
// chunks between the translating thread and the pass, more than can be
// under way at once.
struct Sample {
  std::string text, records;
};

Sample sample(uint64_t seed, size_t count) {
  interchange::Translated text = interchange::translateinmemory(drawingToText, draw2d::generatedrawing(seed, count));
  interchange::Translated records = interchange::translateinmemory(textToDrawing, text.output);
  EXPECT_TRUE(text.ok);
  EXPECT_TRUE(records.ok);
  EXPECT_EQ(records.output.size(), count * draw2d::recordsize);
  return {text.output, records.output};
}

TEST(Records, ATextIsTranslatedOnceAndReadBackFromItsScratchFile) {
  const Sample s = sample(11, 5000);
  const std::string& records = s.records;
  for (const char* tmp : {"/tmp", "/nonexistent-directory"}) {
    SCOPED_TRACE(tmp);
    TmpDir scratch(tmp);
    MemoryFile in(s.text);
    shapes::TextSource source(in, textToDrawing, draw2d::recordsize);
    // A first pass that stops early still keeps every record.
    Gather first(5);
    ASSERT_TRUE(source.pass(first));
    EXPECT_TRUE(first.all == records.substr(0, 5 * draw2d::recordsize));
    EXPECT_EQ(source.kept(), std::string(tmp) == "/tmp");
    for (int pass = 0; pass < 2; ++pass) {
      Gather again;
      ASSERT_TRUE(source.pass(again)) << source.failure();
      EXPECT_TRUE(again.all == records) << pass;
    }
  }
}

// A pass whose handler throws ends with the exception, the translating
// thread stopped and joined (not waiting, with chunks nobody takes), and the
// source still serves the passes after it (translating again, as when no
// scratch file can be made).
TEST(Records, AHandlerThatThrowsEndsThePassAndTheNextPassHasEveryRecord) {
  const Sample s = sample(12, 6000);
  for (size_t throwat : {size_t{0}, size_t{1000}}) {
    SCOPED_TRACE(throwat);
    TmpDir scratch("/nonexistent-directory");
    MemoryFile in(s.text);
    shapes::TextSource source(in, textToDrawing, draw2d::recordsize);
    Gather throwing(SIZE_MAX, throwat);
    EXPECT_THROW(source.pass(throwing), std::runtime_error);
    EXPECT_EQ(throwing.all.size(), throwat * draw2d::recordsize);
    ASSERT_EQ(in.seek(1, 0), 0);
    Gather again;
    ASSERT_TRUE(source.pass(again)) << source.failure();
    EXPECT_TRUE(again.all == s.records);
  }
}

}  // namespace
