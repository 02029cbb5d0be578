// The current local date and time, with a clock that tests can replace.
#pragma once

#include <cstdint>
#include <functional>

namespace lorvane {

struct DateTime {
  int32_t year = 0;
  int32_t month = 0;  // 1..12
  int32_t day = 0;    // 1..31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

DateTime GetCurrentDateTime();
inline int32_t GetYear(const DateTime& t) { return t.year; }
inline int32_t GetMonth(const DateTime& t) { return t.month; }

// Replaces the local clock; an empty function restores it.
void SetClockForTesting(std::function<DateTime()> clock);

// The system's own local clock; defined in the system's folder (posix/).
DateTime SystemLocalDateTime();

}  // namespace lorvane
