/*
 * Detaches each new std::thread at once and turns the std::system_error of a failed start into
 * false.
 */
#include "platform/thread.h"

#include <system_error>
#include <thread>
#include <utility>

namespace lorvane {

bool StartThread(std::function<void()> routine) {
  try {
    std::thread(std::move(routine)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace lorvane
