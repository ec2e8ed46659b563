#include "reading/recordread.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/file.h"
#include "console/console.h"
#include "testkit/harness.h"

namespace {

// One pass: a short record is the last, even when the file grows after it
// was read, so that no record after it is read out of step.
TEST(ReadRecord, AShortRecordIsTheLastEvenIfTheFileGrows) {
  testkit::TempDir dir;
  dir.write("f", std::string(128, 'a') + "bc");
  int handle = fileopen(dir.at("f"), 0);
  File& file = *diskfile(handle);
  MemorySink screen;
  Console console(screen);
  uint8_t record[128];
  EXPECT_EQ(readrecord(file, console, record, 128, 0, false), 128);
  EXPECT_EQ(readrecord(file, console, record, 128, 1, false), 2);
  EXPECT_EQ(record[0], 'b');
  EXPECT_EQ(record[2], 0);
  {
    std::ofstream grow(dir.at("f"), std::ios::binary | std::ios::app);
    grow << std::string(300, 'z');
  }
  EXPECT_EQ(readrecord(file, console, record, 128, 2, false), -1);
  EXPECT_EQ(readrecord(file, console, record, 128, 2, false), -1);
  EXPECT_EQ(screen.take(), "\r\n\aWarning: short record number: 1\r\n");
  // A new pass from the start reads what is there now.
  EXPECT_EQ(fileseek(handle, 128, 2), 2);
  EXPECT_EQ(readrecord(file, console, record, 128, 2, false), 128);
  fileclose(handle);
}

// The same for a file that ends on a record boundary when it is read.
TEST(ReadRecord, TheEndOfAFileStaysTheEnd) {
  testkit::TempDir dir;
  dir.write("f", std::string(128, 'a'));
  int handle = fileopen(dir.at("f"), 0);
  File& file = *diskfile(handle);
  MemorySink screen;
  Console console(screen);
  uint8_t record[128];
  EXPECT_EQ(readrecord(file, console, record, 128, 0, false), 128);
  EXPECT_EQ(readrecord(file, console, record, 128, 1, false), -1);
  {
    std::ofstream grow(dir.at("f"), std::ios::binary | std::ios::app);
    grow << std::string(200, 'z');
  }
  EXPECT_EQ(readrecord(file, console, record, 128, 1, false), -1);
  fileclose(handle);
}

}  // namespace
