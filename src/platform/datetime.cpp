/*
 * Answers the current time from a replacement clock when one is set, otherwise from the system;
 * one mutex guards the replacement.
 */
#include "platform/datetime.h"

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
    // Runs with the mutex held, so a replacement clock must not call back into these functions.
    if (g_clock) return g_clock();
  }
  return SystemLocalDateTime();
}

void SetClockForTesting(std::function<DateTime()> clock) {
  std::lock_guard<std::mutex> lock(g_clock_mutex);
  g_clock = std::move(clock);
}

}  // namespace lorvane
