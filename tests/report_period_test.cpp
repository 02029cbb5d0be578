// The report period: the previous month at start-up, the spinner steps, the period text.
#include "app/report_period.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gbk.h"
#include "test_support.h"

namespace lorvane {
namespace {

// Checks the text functions behind the report period, each through a table of inputs and expected
// texts. Year and month are handled as separate decimal strings, and the two steppers treat
// unusual text differently: the year is read as a number as far as possible, while the month is
// returned unchanged.
TEST(PreviousMonthPeriod, StepsBackOneCalendarMonth) {
  struct Case {
    const char* name;
    DateTime now;
    const char* year;
    const char* month;
  };
  // Only year and month matter: 31 January gives December, and year 1 steps back to year 0 without
  // a lower bound.
  const Case cases[] = {
      {"march", {2024, 3, 15, 0, 0, 0}, "2024", "2"},
      {"december", {2024, 12, 1, 0, 0, 0}, "2024", "11"},
      {"february", {2024, 2, 29, 23, 59, 59}, "2024", "1"},
      {"january_goes_to_the_year_before", {2024, 1, 31, 0, 0, 0}, "2023", "12"},
      {"january_of_year_one", {1, 1, 1, 0, 0, 0}, "0", "12"},
  };
  for (const Case& c : cases) {
    const PeriodTexts period = PreviousMonthPeriod(c.now);
    EXPECT_EQ(period.year, c.year) << c.name;
    EXPECT_EQ(period.month, c.month) << c.name;
  }
}

// One spinner press on a period text.
struct StepCase {
  const char* text;
  int32_t step;
  const char* stepped;
};

TEST(SteppedYearText, AddsTheStepWithNoBounds) {
  // Empty text counts as 0, and text after the leading digits is dropped, so "2023abc" steps to
  // "2024".
  const StepCase cases[] = {
      {"2023", 1, "2024"},  {"2023", -1, "2022"}, {"0", -1, "-1"},
      {"9999", 1, "10000"}, {"", 1, "1"},         {"2023abc", 1, "2024"},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(SteppedYearText(c.text, c.step), c.stepped) << '"' << c.text << "\" " << c.step;
  }
}

TEST(SteppedMonthText, StaysWithinTheYearWithoutWrapping) {
  // The old value must itself lie in 1 to 12: "0" plus 1 stays "0" and "13" minus 1 stays "13",
  // though both results would be in range.
  const StepCase cases[] = {
      {"1", -1, "1"},  {"1", 1, "2"},    {"2", -1, "1"},    {"11", 1, "12"},
      {"12", 1, "12"}, {"12", -1, "11"}, {"6", 1, "7"},     {"", 1, ""},
      {"0", 1, "0"},   {"13", -1, "13"}, {"abc", 1, "abc"},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(SteppedMonthText(c.text, c.step), c.stepped) << '"' << c.text << "\" " << c.step;
  }
}

TEST(PeriodText, JoinsYearAndMonthWithTheirSigns) {
  EXPECT_EQ(testing::Utf8(PeriodText("2023", "5")), "2023年5月");
  EXPECT_EQ(testing::Utf8(PeriodText("10000", "12")), "10000年12月");
  // Empty parts are accepted and leave just the two signs.
  EXPECT_EQ(testing::Utf8(PeriodText("", "")), "年月");
}

}  // namespace
}  // namespace lorvane
