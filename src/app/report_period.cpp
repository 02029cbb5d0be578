/*
 * Works out the period texts for the window and the report row: the starting month, one spinner
 * step, and the joined label. It keeps no state; each step parses the box's current text and
 * returns a new one.
 */
#include "app/report_period.h"

#include "platform/gbk.h"
#include "platform/text.h"

namespace lorvane {

PeriodTexts PreviousMonthPeriod(const DateTime& now) {
  const int32_t year = GetYear(now);
  const int32_t month = GetMonth(now);
  PeriodTexts period{ToText(year), std::string()};
  const double m = static_cast<double>(month);
  if (ToleranceGreater(m, 1.0)) {
    period.month = ToText(m - 1.0);
  } else {
    period.month = "12";
    period.year = ToText(static_cast<double>(year) - 1.0);
  }
  return period;
}

std::string SteppedYearText(const std::string& year_text, int32_t step) {
  return ToText(ToNumber(year_text) + static_cast<double>(step));
}

std::string SteppedMonthText(const std::string& month_text, int32_t step) {
  const double m = ToNumber(month_text);
  // At 1 only +1 passes and at 12 only -1, so a single step cannot leave the range: "5" +1 gives
  // "6".
  const bool may_step = (ToleranceEqual(m, 1) && step == 1) ||
                        (ToleranceEqual(m, 12) && step == -1) ||
                        (ToleranceGreater(m, 1) && ToleranceLess(m, 12));
  return may_step ? ToText(m + static_cast<double>(step)) : month_text;
}

std::string PeriodText(const std::string& year_text, const std::string& month_text) {
  return year_text + Gbk("年") + month_text + Gbk("月");
}

}  // namespace lorvane
