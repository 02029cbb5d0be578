// The thread library: start a routine on a new thread.
#pragma once

#include <functional>

namespace lorvane {

// Starts the routine on a new thread and returns at once. The thread's handle is given up at
// once, so nothing can wait for it. False when the thread could not be started.
bool StartThread(std::function<void()> routine);

}  // namespace lorvane
