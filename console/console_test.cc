#include "console/console.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/errortext.h"
#include "console/ioresult.h"
#include "console/meter.h"
#include "testkit/harness.h"

namespace {

TEST(IoResult, OnlyMinusOneIsAFailure) {
  testkit::CaptureStdout out;
  EXPECT_EQ(ioresult(5), 1);
  EXPECT_EQ(ioresult(0), 1);
  EXPECT_EQ(out.take(), "");
  errno = 13;
  EXPECT_EQ(ioresult(-1), 0);
  EXPECT_EQ(out.take(), "\n13: Permission denied\n");
  errno = 0;
  ioresult(-1);
  EXPECT_EQ(out.take(), "\n0: Unknown error\n");
  errno = 40;
  ioresult(-1);
  EXPECT_EQ(out.take(), "\n40: Unknown error\n");
  errno = 28;
  ioresult(-1);
  EXPECT_EQ(out.take(), "\n28: No space left on device\n");
}

// The table's texts go with the classic meanings of the numbers: this
// system's own 35 and 36 (a deadlock, a name too long) are none of them,
// and its numbers for the last two texts are 42 and 43.
TEST(ErrorText, ClassicMeaningsOfTheSystemsNumbers) {
  const std::pair<int, const char*> cases[] = {
      {1, "Not owner\n"},
      {34, "Result too large\n"},
      {35, "Unknown error\n"},
      {36, "Unknown error\n"},
      {42, "No messge of desired type\n"},
      {43, "Identifier removed\n"},
      {37, "Unknown error\n"},
      {41, "Unknown error\n"},
      {44, "Unknown error\n"},
      {0, "Unknown error\n"},
      {-1, "Unknown error\n"},
  };
  for (auto [number, text] : cases) EXPECT_STREQ(errortext(number), text) << number;
  EXPECT_EQ(ENAMETOOLONG, 36);
}

TEST(Meter, ExactBytes) {
  testkit::CaptureStdout out;
  workstart();
  workshow(1, 3);
  workshow(3, 3);
  workshow(0, 10);
  EXPECT_EQ(out.take(), "Work done:    %\b\b\b\b 33%\b\b\b\b100%\b\b\b\b  0%");
}

TEST(Meter, ClampedAndSafeForAnyTotal) {
  testkit::CaptureStdout out;
  workshow(5, 0);
  workshow(5, -3);
  workshow(500, 10);
  workshow(-5, 10);
  workshow(INT64_MAX, 7);
  EXPECT_EQ(out.take(), "\b\b\b\b100%\b\b\b\b100%\b\b\b\b100%\b\b\b\b  0%\b\b\b\b100%");
}

TEST(Meter, RepeatedReadingIsHeldBackButNeverLost) {
  testkit::CaptureStdout out;
  workstart();
  workshow(1, 3);
  workshow(1, 3);
  workshow(1, 3);
  std::string early = out.take();
  conwrite("!");
  workshow(1, 3);  // after other output it is written at once
  std::string late = out.take();
  workshow(1, 3);
  console().flush();
  EXPECT_EQ(early, "Work done:    %\b\b\b\b 33%");
  EXPECT_EQ(late, "\b\b\b\b 33%\b\b\b\b 33%!\b\b\b\b 33%");
  EXPECT_EQ(out.take(), "\b\b\b\b 33%");
}

TEST(Console, MessagesAreWrittenAsFormatted) {
  testkit::CaptureStdout out;
  conprintf("%s%cwarn%s", crlf, bell, crlf);
  conwrite("bare\n");
  std::string longname(1000, 'n');
  conprintf("removing %s", longname.c_str());
  EXPECT_EQ(out.take(), "\r\n\awarn\r\nbare\nremoving " + longname);
  EXPECT_EQ(stoppoll(), 0);
}

TEST(Console, EachConsoleKeepsItsOwnMeterAndWhatItHoldsBack) {
  MemorySink first, second;
  {
    Console one(first), two(second);
    one.workstart();
    one.workshow(1, 3);
    two.workshow(1, 3);  // nothing of the first console's reading counts here
    one.workshow(1, 3);  // held back
    two.printf("%s%d", "x", 5);
    errno = 28;
    EXPECT_FALSE(two.ioresult(-1));
    EXPECT_EQ(first.bytes(), "Work done:    %\b\b\b\b 33%");
    EXPECT_EQ(second.bytes(), "\b\b\b\b 33%x5\n28: No space left on device\n");
  }
  // The held-back reading is written when its console goes.
  EXPECT_EQ(first.take(), "Work done:    %\b\b\b\b 33%\b\b\b\b 33%");
  EXPECT_EQ(first.bytes(), "");
}

// A job of a batch that may be made again: what it showed before a failure
// of the kind it may not meet again is all it shows, whether the failure
// came before its turn or after; the job made again skips what was shown.
TEST(TurnSink, AFailureThatMayNotComeAgainStaysHeldAfterTheTurn) {
  for (bool beforeturn : {true, false}) {
    SCOPED_TRACE(beforeturn ? "before the turn" : "after the turn");
    testkit::CaptureStdout out;
    TurnSink sink;
    sink.holdfailures([](int error) { return error == ENOSPC; });
    sink.write("opening ");
    if (!beforeturn) sink.turn();
    sink.write("meter ");
    sink.reporting(EIO);  // a failure of another kind is shown as it comes
    sink.write("5: eio ");
    sink.reporting(ENOSPC);
    sink.write("28: no space ");
    if (beforeturn) sink.turn();
    sink.write("aborted");
    EXPECT_EQ(out.take(), "opening meter 5: eio ");
    EXPECT_EQ(sink.shown(), 21u);
    EXPECT_EQ(sink.taketurn(), "28: no space aborted");
  }
  testkit::CaptureStdout out;
  TurnSink again;
  again.skip(14);
  again.write("opening ");
  again.turn();
  again.write("meter 100%");
  EXPECT_EQ(out.take(), "100%");
  EXPECT_EQ(again.shown(), 4u);
}

}  // namespace
