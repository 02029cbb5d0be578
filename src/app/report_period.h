// The report period: the year and month texts of the two period boxes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/datetime.h"

namespace lorvane {

struct PeriodTexts {
  std::string year;
  std::string month;
};

// The previous calendar month of `now`: February to December give the year (integer text)
// and month - 1 (double text); January gives year - 1 (double text) and "12".
//   2024-03-15 -> "2024", "2"   2024-12-01 -> "2024", "11"   2024-01-31 -> "2023", "12"
PeriodTexts PreviousMonthPeriod(const DateTime& now);

// The year text after one spinner press (+1 or -1): no bounds.
//   "2023" +1 -> "2024"   "0" -1 -> "-1"   "9999" +1 -> "10000"   "" +1 -> "1"
std::string SteppedYearText(const std::string& year_text, int32_t step);

// The month text after one spinner press: within 1 to 12, never wrapping; any other text is
// left as it is.
//   "1" -1 -> "1"   "1" +1 -> "2"   "12" +1 -> "12"   "12" -1 -> "11"
//   "" +1 -> ""   "13" -1 -> "13"
std::string SteppedMonthText(const std::string& month_text, int32_t step);

// The period text of the report row: year, "年", month, "月" (GBK).
//   "2023", "5" -> "2023年5月"
std::string PeriodText(const std::string& year_text, const std::string& month_text);

}  // namespace lorvane
