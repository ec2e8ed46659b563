// The records of a text, translated once into a scratch file and read from
// it at every later pass, or translated again where no scratch file can be
// made: the same records either way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "draw2d/drawingtotext.h"
#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "draw2d/texttodrawing.h"
#include "interchange/inmemory.h"
#include "platform/file.h"
#include "shapes/records.h"

namespace {

// Gathers the records of a pass; stops after `limit` of them.
class Gather final : public shapes::RecordHandler {
 public:
  explicit Gather(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool record(const uint8_t* bytes) override {
    all.append(reinterpret_cast<const char*>(bytes), draw2d::recordsize);
    return ++count_ < limit_;
  }
  std::string all;

 private:
  size_t limit_;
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

TEST(Records, ATextIsTranslatedOnceAndReadBackFromItsScratchFile) {
  std::string drawing = draw2d::generatedrawing(11, 700);
  interchange::Translated text = interchange::translateinmemory(drawingToText, drawing);
  ASSERT_TRUE(text.ok);
  // The records that the translation of the text makes.
  interchange::Translated records = interchange::translateinmemory(textToDrawing, text.output);
  ASSERT_TRUE(records.ok);
  ASSERT_EQ(records.output.size(), drawing.size());
  for (const char* tmp : {"/tmp", "/nonexistent-directory"}) {
    SCOPED_TRACE(tmp);
    TmpDir scratch(tmp);
    MemoryFile in(text.output);
    shapes::TextSource source(in, textToDrawing, draw2d::recordsize);
    // A first pass that stops early still keeps every record.
    Gather first(5);
    ASSERT_TRUE(source.pass(first));
    EXPECT_TRUE(first.all == records.output.substr(0, 5 * draw2d::recordsize));
    EXPECT_EQ(source.kept(), std::string(tmp) == "/tmp");
    for (int pass = 0; pass < 2; ++pass) {
      Gather again;
      ASSERT_TRUE(source.pass(again)) << source.failure();
      EXPECT_TRUE(again.all == records.output) << pass;
    }
  }
}

}  // namespace
