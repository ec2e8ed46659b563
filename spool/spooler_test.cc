// The percentage the spooler shows.
#include <gtest/gtest.h>

#include "spool/spooler.h"

namespace {

TEST(Percentage, TruncatedQuotientTimesHundredAtMost99) {
  struct Case {
    int64_t sent, total;
    int shown;
  };
  const Case cases[] = {
      {0, 200, 0},   {80, 200, 40},  {160, 200, 80}, {199, 200, 99}, {200, 200, 99},
      {1, 3, 33},    {2, 3, 66},     {1, 1, 99},     {5, 0, 99},     {300, 200, 99},
      // The quotient is taken first: 29 / 100 is a little under 0.29.
      {29, 100, 28}, {57, 100, 56},
      {int64_t{3} << 40, int64_t{4} << 40, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(percentsent(c.sent, c.total), c.shown) << c.sent << "/" << c.total;
}

}  // namespace
