// Brings work from any thread onto the user-interface thread.
#pragma once

#include <functional>

namespace lorvane {

// A dispatcher runs the function on the UI thread and returns once it has run, or at once
// without running it when the user interface has gone. The widget layer installs one at
// start-up; without one, work runs on the calling thread.
using UiDispatcher = std::function<void(const std::function<void()>&)>;
void InstallUiDispatcher(UiDispatcher dispatcher);

// Runs `work` on the UI thread and waits for it; runs it at once when already there. Work that
// comes once the user interface has gone, or is still waiting when it goes, never runs.
void RunOnUiThread(const std::function<void()>& work);

}  // namespace lorvane
