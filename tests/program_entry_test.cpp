// The built program, started where no display can be reached.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
  int status = 0;
  if (child < 0 || !testing::WaitForChild(child, deadline, &status)) return finished;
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

// The program copied into a folder of its own, started in a child with a mount namespace of its
// own, from another folder.
class ProgramCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::RunningAsRoot()) {
      LORVANE_SKIP_UNLESS_CI("changing mounts in a mount namespace of its own needs root");
    }
    ASSERT_EQ(mkdir(scratch_.Join("program").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(scratch_.Join("elsewhere").c_str(), 0755), 0);
    std::filesystem::copy_file(kProgram, program_);
  }

  // `prepare` changes the child's mounts; `start` execs the program.
  pid_t Start(const std::function<bool()>& prepare, const std::function<void()>& start) {
    const pid_t child = fork();
    if (child != 0) return child;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    const int errors = open(scratch_.Join("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errors, STDERR_FILENO);
    if (!prepare() || chdir(scratch_.Join("elsewhere").c_str()) != 0) _exit(126);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    start();
    _exit(127);
  }

  // The exit code of a child that must end by itself within the deadline; -1 otherwise.
  static int ExitCode(pid_t child) {
    int status = 0;
    if (!testing::WaitForChild(child, std::chrono::seconds(20), &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Errors() { return testing::ReadAll(scratch_.Join("stderr")); }

  testing::ScratchDirectory scratch_{false};
  const std::string program_ = scratch_.Join("program/lorvane");
};

// Without /proc (a minimal chroot, a mount namespace without it) the program finds its folder
// from the path it was started with, never from the current directory.
bool WithoutProc() {
  return testing::EnterOwnMountNamespace("/proc") && umount2("/proc", MNT_DETACH) == 0;
}

using WithoutProcTest = ProgramCopy;

TEST_F(WithoutProcTest, DataSetIniAppearsBesideTheProgramAndNothingInTheCurrentFolder) {
  const pid_t child = Start(
      WithoutProc, [] { execl("../program/lorvane", "lorvane", static_cast<char*>(nullptr)); });
  ASSERT_GT(child, 0);
  const std::string set_ini = scratch_.Join("program/Data/Set.ini");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  struct stat st;
  while (!(stat(set_ini.c_str(), &st) == 0 && st.st_size == 186) &&
         std::chrono::steady_clock::now() < deadline && waitpid(child, nullptr, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_FALSE(WIFEXITED(status)) << "exit " << WEXITSTATUS(status) << ": " << Errors();
  EXPECT_EQ(testing::ReadAll(set_ini).size(), 186u);
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.Join("elsewhere")));
}

// Started through a descriptor, the program's path is /dev/fd/N, which means nothing without
// /proc: the program says it cannot find its folder, and writes nothing anywhere.
TEST_F(WithoutProcTest, AProgramThatCannotFindItsFolderSaysSoInOneLineAndExitsWithOne) {
  const int fd = open(program_.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const pid_t child = Start(WithoutProc, [fd] {
    char* const argv[] = {const_cast<char*>("lorvane"), nullptr};
    syscall(SYS_execveat, fd, "", argv, environ, AT_EMPTY_PATH);
  });
  close(fd);
  ASSERT_GT(child, 0);
  EXPECT_EQ(ExitCode(child), 1);
  EXPECT_EQ(Errors(),
            "Lorvane cannot tell which folder its program file is in, so it cannot find "
            "Data/Set.ini.\n");
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.Join("elsewhere")));
  EXPECT_FALSE(std::filesystem::exists(scratch_.Join("program/Data")));
}

// Without a GBK converter every Chinese text would be garbage: the program does not start.
TEST_F(ProgramCopy, WithoutAGbkConverterSaysSoInOneLineAndExitsWithOne) {
  std::vector<std::string> converters;  // /usr/lib/<triplet>/gconv, where GBK.so lies
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib")) {
    if (std::filesystem::exists(entry.path() / "gconv" / "GBK.so")) {
      converters.push_back((entry.path() / "gconv").string());
    }
  }
  ASSERT_FALSE(converters.empty()) << "no GBK.so under /usr/lib/*/gconv";
  const pid_t child = Start(
      [&] {
        if (!testing::EnterOwnMountNamespace(converters.front())) return false;
        for (const std::string& folder : converters) {
          if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
        }
        return true;
      },
      [] { execl("../program/lorvane", "lorvane", static_cast<char*>(nullptr)); });
  ASSERT_GT(child, 0);
  EXPECT_EQ(ExitCode(child), 1);
  EXPECT_EQ(Errors(),
            "Lorvane cannot convert GBK text: the system has no GBK converter (glibc's gconv "
            "modules).\n");
  EXPECT_FALSE(std::filesystem::exists(scratch_.Join("program/Data")));
}

}  // namespace
}  // namespace lorvane
