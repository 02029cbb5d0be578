#include "test_support.h"

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace lorvane::testing {

ScratchDirectory::ScratchDirectory(bool as_program_directory)
    : as_program_directory_(as_program_directory) {
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (as_program_directory_) SetProgramDirectoryForTesting(path_);
}

ScratchDirectory::~ScratchDirectory() {
  if (as_program_directory_) SetProgramDirectoryForTesting("");
  std::error_code ignored;
  // Restore write permission where a test took it away, so everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RunningAsRoot() { return geteuid() == 0; }

int RunInChild(const std::function<int()>& body, unsigned deadline_seconds) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    alarm(deadline_seconds);  // its default action ends the child
    _exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MountTmpfsInOwnNamespace(const std::string& directory, const char* options) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Keep the mount from propagating back to the parent's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount("tmpfs", directory.c_str(), "tmpfs", 0, options) == 0;
}
const char* const kReportColumnTitles[15] = {
    "序列",           "统计月份",         "揽收总量(件)",   "同城量(件)",     "同城信件(件)",
    "异地量(件)",     "异地信件(件)",     "收入总计(万元)", "同城收入(万元)", "同城信件费(万元)",
    "异地收入(万元)", "异地信件费(万元)", "电商总量(件)",   "电商同城(件)",   "电商异地(件)"};

namespace {

std::optional<std::string> FileNow(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  return ReadAll(path);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The entries of the file's folder other than the file itself.
std::vector<std::string> OtherEntries(const std::string& path) {
  std::vector<std::string> entries;
  const std::string folder = FolderOf(path);
  const std::string name = path.substr(path.rfind('/') + 1);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string entry_name = entry->d_name;
    if (entry_name == "." || entry_name == ".." || entry_name == name) continue;
    entries.push_back(folder + "/" + entry_name);
  }
  closedir(dir);
  return entries;
}

}  // namespace

KillTally KillAtRandomMoments(const char* what, const std::function<void()>& step, int trials,
                              const std::string& path, const KillSort& sort,
                              const std::function<void()>& next_save) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  constexpr int kTimedSteps = 5;
  for (int i = 0; i < kTimedSteps; ++i) step();
  const auto step_time = (Clock::now() - start) / kTimedSteps;
  const auto max_pause = std::chrono::duration_cast<std::chrono::microseconds>(2 * step_time);
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> pause(0, std::max<long>(1, max_pause.count()));

  KillTally tally;
  for (int trial = 0; trial < trials; ++trial) {
    const std::optional<std::string> before = FileNow(path);
    int ready[2];
    if (pipe(ready) != 0) break;
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      alarm(20);  // never outlives a parent that failed to kill it
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      for (;;) step();
    }
    close(ready[1]);
    // The read ends at the child's first byte, or at end of file should the child die first
    // (its own alarm sees to that).
    char byte = 0;
    const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (child > 0) {
      if (started) std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (!started) break;
    ++tally.trials;
    switch (sort(before, FileNow(path))) {
      case 0: ++tally.old_file; break;
      case 1: ++tally.new_file; break;
      default: ++tally.other; break;
    }
    std::vector<std::string> litter = OtherEntries(path);
    if (litter.empty()) continue;
    ++tally.with_litter;
    for (const std::string& entry : litter) {
      if (sort(before, ReadAll(entry)) == 2) ++tally.partial_litter;
    }
    if (next_save) {
      next_save();
      litter = OtherEntries(path);
      if (!litter.empty()) ++tally.litter_after_next_save;
    }
    for (const std::string& entry : litter) unlink(entry.c_str());
  }
  std::printf(
      "%s, kills at random moments within %lld us (seed %u): %d trials, %d old, %d new, "
      "%d other, %d with temporary files left (%d not whole, %d still there after the "
      "next save)\n",
      what, static_cast<long long>(max_pause.count()), seed, tally.trials, tally.old_file,
      tally.new_file, tally.other, tally.with_litter, tally.partial_litter,
      tally.litter_after_next_save);
  return tally;
}

}  // namespace lorvane::testing
