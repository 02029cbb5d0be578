// The built program, started where no display can be reached.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "test_support.h"

namespace lorvane {
namespace {

constexpr char kProgram[] = LORVANE_PROGRAM;

// An X display number with no server behind it on this machine.
std::string UnreachableDisplay() {
  for (int n = 99; n > 50; --n) {
    struct stat st;
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (stat(socket.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0) {
      return ":" + std::to_string(n);
    }
  }
  return ":99";
}

struct Finished {
  bool in_time = false;
  int exit_code = -1;
  std::string standard_error;
};

// Runs the program with DISPLAY set and no other way to a desktop; killed after `deadline`.
Finished RunWithDisplay(const std::string& display, std::chrono::seconds deadline) {
  testing::ScratchDirectory scratch{false};
  const std::string errors = scratch.Join("stderr");
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", display.c_str(), 1);
    execl(kProgram, kProgram, static_cast<char*>(nullptr));
    _exit(127);
  }
  Finished finished;
  if (child < 0) return finished;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return finished;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  finished.in_time = true;
  if (WIFEXITED(status)) finished.exit_code = WEXITSTATUS(status);
  finished.standard_error = testing::ReadAll(errors);
  return finished;
}

TEST(ProgramEntry, WithoutAReachableDisplayPrintsOneLineAndExitsWithOne) {
  ASSERT_EQ(access(kProgram, X_OK), 0) << kProgram << " is not built";
  const std::string display = UnreachableDisplay();
  const Finished run = RunWithDisplay(display, std::chrono::seconds(20));
  ASSERT_TRUE(run.in_time) << "the program did not end with DISPLAY=" << display;
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.standard_error,
            "Lorvane needs a graphical desktop: the display could not be opened.\n");
}

}  // namespace
}  // namespace lorvane
