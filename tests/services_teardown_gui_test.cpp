// The UI dispatcher as the application goes: the program ends while its start-up layout task
// still waits for the UI thread, and work comes once the application has gone. Each test makes
// and destroys a QApplication of its own, so this file has no shared application.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/ui_dispatch.h"
#include "platform/widgets/services.h"
#include "test_support.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<QApplication> StartApplication() {
  static int argc = 1;
  static char name[] = "services_teardown_gui_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  auto application = std::make_unique<QApplication>(argc, argv);
  InstallWidgetServices();
  return application;
}

// The process's threads, by their kernel ids.
std::set<pid_t> ThreadIds() {
  std::set<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  }
  return ids;
}

// Waits until none of `threads` is left; false if one still is after the deadline.
bool AllEnded(const std::set<pid_t>& threads, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const std::set<pid_t> now = ThreadIds();
    bool any_left = false;
    for (pid_t id : threads) any_left = any_left || now.count(id) > 0;
    if (!any_left) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
}

// The program ends as after its last window has closed: the window goes, then the application,
// while the layout task still waits to hand its layout over. The task must end without touching
// either (the sanitizer run's claim: AddressSanitizer fails any touch of what has gone).
TEST(ApplicationTeardown, QuitWhileTheLayoutTaskRunsLetsTheTaskEndTouchingNothing) {
  testing::ScratchDirectory program;
  auto application = StartApplication();
  ProgramState state;
  const std::set<pid_t> before = ThreadIds();
  MainWindow* window = LoadMainWindow(state);
  std::set<pid_t> started;
  for (pid_t id : ThreadIds()) {
    if (before.count(id) == 0) started.insert(id);
  }
  // No event has been processed, so the layout cannot have been handed over yet.
  ASSERT_FALSE(window->IsGridLaidOut());
  ASSERT_FALSE(started.empty()) << "no layout task was started";

  delete window;
  application.reset();
  EXPECT_TRUE(AllEnded(started, 10s)) << "the layout task was left waiting";
}

// Work that comes once the application has gone never runs, neither on the caller's thread nor
// on the one the application ran on, and its caller is not kept waiting.
TEST(ApplicationTeardown, WorkAfterTheApplicationHasGoneIsDropped) {
  StartApplication().reset();
  std::atomic<int> runs{0};
  auto from_worker = std::async(std::launch::async, [&] { RunOnUiThread([&] { ++runs; }); });
  ASSERT_EQ(from_worker.wait_for(10s), std::future_status::ready) << "the caller was kept waiting";
  RunOnUiThread([&] { ++runs; });
  EXPECT_EQ(runs, 0);
}

// Work still waiting for the UI thread when the application goes is dropped with it, and its
// caller released.
TEST(ApplicationTeardown, WorkWaitingWhenTheApplicationGoesIsDroppedAndItsCallerReleased) {
  auto application = StartApplication();
  std::atomic<int> runs{0};
  std::promise<void> calling;
  auto from_worker = std::async(std::launch::async, [&] {
    calling.set_value();
    RunOnUiThread([&] { ++runs; });
  });
  calling.get_future().wait();
  application.reset();
  ASSERT_EQ(from_worker.wait_for(10s), std::future_status::ready) << "the caller was left waiting";
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace lorvane
