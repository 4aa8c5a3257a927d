#include <gtest/gtest.h>
#include "app/dates.h"
TEST(Smoke, Builds) { EXPECT_EQ(diary::shortDateText(diary::makeDate(99, 2, 31)), "1999/03/03"); }
