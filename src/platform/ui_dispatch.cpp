/*
 * Keeps one process-wide dispatcher behind a mutex; work goes through it, or runs in place when
 * none is installed.
 */
#include "platform/ui_dispatch.h"

#include <mutex>
#include <utility>

namespace lorvane {
namespace {
std::mutex g_dispatcher_mutex;
UiDispatcher g_dispatcher;
}  // namespace

void InstallUiDispatcher(UiDispatcher dispatcher) {
  std::lock_guard<std::mutex> lock(g_dispatcher_mutex);
  g_dispatcher = std::move(dispatcher);
}

void RunOnUiThread(const std::function<void()>& work) {
  UiDispatcher dispatcher;
  {
    std::lock_guard<std::mutex> lock(g_dispatcher_mutex);
    // Calling a copy outside the lock lets the work itself call RunOnUiThread without deadlock.
    dispatcher = g_dispatcher;
  }
  if (dispatcher) {
    dispatcher(work);
  } else {
    work();
  }
}

}  // namespace lorvane
