#include "platform/datetime.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace lorvane {
namespace {
std::mutex g_clock_mutex;
std::function<DateTime()> g_clock;
}  // namespace

DateTime GetCurrentDateTime() {
  {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    if (g_clock) return g_clock();
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

void SetClockForTesting(std::function<DateTime()> clock) {
  std::lock_guard<std::mutex> lock(g_clock_mutex);
  g_clock = std::move(clock);
}

}  // namespace lorvane
