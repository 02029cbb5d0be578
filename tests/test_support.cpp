/*
 * Gives tests throwaway surroundings and runs risky work in forked children, so that a hang, a
 * crash, a change of user or a private mount stays out of the test process. RunInChild is the
 * base: it bounds a body with an alarm and turns its exit status into a result, and RunTool and
 * RunAsNobody build on it. FatMount instead keeps its driver process for the object's whole life
 * and ends it through WaitForChild. KillAtRandomMoments times the step in one child, then for a
 * trial forks a looping child, waits for its ready byte, sleeps a random pause, kills it and sorts
 * what is on disk.
 */
#include "test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/program_path.h"

namespace lorvane::testing {

ScratchDirectory::ScratchDirectory(bool as_program_directory)
    : as_program_directory_(as_program_directory) {
  // mkdtemp replaces the X's in place, so the pattern is a writable string and holds the real
  // directory name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (as_program_directory_) SetProgramDirectoryForTesting(path_);
}

ScratchDirectory::~ScratchDirectory() {
  if (as_program_directory_) SetProgramDirectoryForTesting("");
  // Destructors are noexcept, so a throwing filesystem call here would end the test program; the
  // error_code overloads avoid that.
  std::error_code ignored;
  // Restore write permission where a test took it away, so everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The entry gets its rights back before increment descends into it, so a directory made
    // unreadable can still be walked.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  // The walk yields only what lies below path_, so the top directory is handled separately;
  // deleting its entries needs write permission on it.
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

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A pair of surrogates makes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, written below as F0 9F 98 80. The ++i consumes the second unit. A high surrogate at
    // the very end has no partner and takes the three-byte form.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+4E2D becomes E4 B8 AD.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8(std::string_view gbk) { return Utf16ToUtf8(GbkToUtf16(gbk)); }

// The result travels as an exit status, so only its low eight bits arrive: a body returning 256
// reads as 0, and one returning -1 reads as 255.
int RunInChild(const std::function<int()>& body, unsigned deadline_seconds) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    alarm(deadline_seconds);  // its default action ends the child
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be written a second time.
    _exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForChild(pid_t child, std::chrono::milliseconds deadline, int* status) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  int ignored = 0;
  // Lets both waitpid calls below write through the pointer without a check.
  if (status == nullptr) status = &ignored;
  while (waitpid(child, status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      // After SIGKILL this blocking wait reaps the child, so no zombie stays behind and the status
      // tells of the kill.
      waitpid(child, status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void SilenceOutput() {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
}

int RunAsNobody(const std::function<int()>& body, unsigned deadline_seconds) {
  return RunInChild(
      [&] {
        constexpr uid_t kNobody = 65534;
        // The order matters: changing groups needs root's rights, which setuid gives up, so the
        // user comes last.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return 100;
        return body();
      },
      deadline_seconds);
}

bool EnterOwnMountNamespace(const std::string& path) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // A private mount propagates nothing back to the parent's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return true;
  // EINVAL means that "/" is not a mount point, which the steps below can deal with; other errors,
  // such as a missing right, end the attempt.
  if (errno != EINVAL) return false;
  // In a chroot "/" need not be a mount at all: the nearest mount at or above the path is
  // made private instead, and where there is none inside the chroot, the path is bound onto
  // itself to be one (only that bind can reach the outside, should the mount around the
  // chroot be shared).
  for (std::string at = path; !at.empty(); at = at.substr(0, at.rfind('/'))) {
    // Starting from an absolute path, the loop tries "/srv/a/b", "/srv/a" and "/srv", then stops,
    // because cutting at the leading slash leaves an empty string.
    if (mount(nullptr, at.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return true;
    if (errno != EINVAL) return false;
  }
  return mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, path.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountTmpfsInOwnNamespace(const std::string& directory, const char* options) {
  // The && keeps the tmpfs from being mounted unless the namespace is already private.
  return EnterOwnMountNamespace(directory) &&
         mount("tmpfs", directory.c_str(), "tmpfs", 0, options) == 0;
}
bool InContinuousIntegration() {
  const char* ci = std::getenv("CI");
  // Only the exact text "true" counts; the null test comes first because a string_view cannot be
  // built from a null pointer.
  return ci != nullptr && std::string_view(ci) == "true";
}

namespace {

// Runs the program with its arguments, output to /dev/null; its exit status, -1 when it could
// not be run or did not exit by itself.
int RunTool(std::vector<std::string> argv) {
  // execvp wants writable, null-terminated pointers. They point into argv, a by-value copy that
  // must stay unchanged until the child has been started.
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  return RunInChild(
      [&] {
        SilenceOutput();
        // A pending alarm survives exec, so the 30-second deadline binds the tool as well. execvp
        // returns only on failure, and the child then exits with 127.
        execvp(args[0], args.data());
        return 127;
      },
      30);
}

constexpr long kFuseMagic = 0x65735546;

bool IsFuseMount(const std::string& path) {
  struct statfs fs;
  // Before the driver has mounted, the directory reports the type of the file system it lies on,
  // so this also tells when the mount is ready.
  return statfs(path.c_str(), &fs) == 0 && fs.f_type == kFuseMagic;
}

}  // namespace

FatMount::FatMount(const std::string& image, const std::string& mount_point)
    : mount_point_(mount_point) {
  // Failures do not throw: they set problem_, which makes mounted() false, and return. Until the
  // driver is forked driver_ stays -1, which tells the destructor that there is no process to end.
  if (geteuid() != 0) {
    problem_ = "mounting a FAT image needs root";
    return;
  }
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    problem_ = "no /dev/fuse";
    return;
  }
  {
    const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 32 << 20 is 33,554,432 bytes, or 32 MiB; ftruncate sets that size without writing the data.
    const bool sized = fd >= 0 && ftruncate(fd, off_t{32} << 20) == 0;
    if (fd >= 0) close(fd);
    if (!sized) {
      problem_ = "cannot make the image file";
      return;
    }
  }
  // The second try names the full path because /usr/sbin is often absent from a user's PATH.
  if (RunTool({"mkfs.vfat", image}) != 0 && RunTool({"/usr/sbin/mkfs.vfat", image}) != 0) {
    problem_ = "mkfs.vfat failed or is missing (apt-get install dosfstools)";
    return;
  }
  if (mkdir(mount_point.c_str(), 0755) != 0) {
    problem_ = "cannot make the mount point";
    return;
  }
  // In the foreground, so that this object owns the driver and can end it.
  const pid_t driver = fork();
  if (driver < 0) {
    problem_ = "fork failed";
    return;
  }
  if (driver == 0) {
    SilenceOutput();
    execlp("fusefat", "fusefat", "-f", "-s", "-o", "rw+", image.c_str(), mount_point.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // Set before the wait, so that after a timeout the destructor still ends the driver.
  driver_ = driver;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!IsFuseMount(mount_point)) {
    int status = 0;
    if (waitpid(driver, &status, WNOHANG) == driver) {
      // The driver has been reaped and its pid may be reused, so the destructor must not wait for
      // it or signal it.
      driver_ = -1;
      problem_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                     ? "fusefat is missing (apt-get install fusefat)"
                     : "fusefat could not mount the image";
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      problem_ = "fusefat did not mount the image within 10 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FatMount::~FatMount() {
  // MNT_DETACH takes the mount out of the tree even while files on it are open. This has to
  // precede the wait, since the driver runs until it is unmounted.
  if (IsFuseMount(mount_point_)) umount2(mount_point_.c_str(), MNT_DETACH);
  if (driver_ < 0) return;
  // Unmounting ends the driver; it is killed should it linger.
  WaitForChild(driver_, std::chrono::seconds(5));
}

const char* const kReportColumnTitles[15] = {
    "序列",           "统计月份",         "揽收总量(件)",   "同城量(件)",     "同城信件(件)",
    "异地量(件)",     "异地信件(件)",     "收入总计(万元)", "同城收入(万元)", "同城信件费(万元)",
    "异地收入(万元)", "异地信件费(万元)", "电商总量(件)",   "电商同城(件)",   "电商异地(件)"};

namespace {

std::optional<std::string> FileNow(const std::string& path) {
  struct stat st;
  // Keeps a missing file (nullopt) apart from an empty one (""); lstat also counts a dangling link
  // as present.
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
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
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

using Clock = std::chrono::steady_clock;

// How long one step takes at most in a freshly forked child, as each trial's child runs it:
// the steps after a fork are slower than the parent's own, and on a FUSE file system they vary.
Clock::duration StepTime(const std::function<void()>& step) {
  constexpr int kTimedSteps = 5;
  int result[2];
  if (pipe(result) != 0) return std::chrono::milliseconds(1);
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    Clock::duration longest{};
    for (int i = 0; i < kTimedSteps; ++i) {
      const Clock::time_point start = Clock::now();
      step();
      longest = std::max(longest, Clock::now() - start);
    }
    const int64_t nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(longest).count();
    _exit(write(result[1], &nanoseconds, sizeof nanoseconds) == sizeof nanoseconds ? 0 : 1);
  }
  // The parent's copy of the write end must go first, or the read would never see end of file if
  // the child died early.
  close(result[1]);
  int64_t nanoseconds = 1000000;
  if (child < 0 || read(result[0], &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds) {
    // A failed fork or an incomplete result falls back to 1 ms.
    nanoseconds = 1000000;
  }
  close(result[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return std::chrono::nanoseconds(nanoseconds);
}

}  // namespace

KillTally KillAtRandomMoments(const char* what, const std::function<void()>& step, int trials,
                              const std::string& path, const KillSort& sort,
                              const std::function<void()>& next_save) {
  // Twice the longest step lets a kill land in the first step or in a later one.
  const auto max_pause = std::chrono::duration_cast<std::chrono::microseconds>(2 * StepTime(step));
  const char* replay = std::getenv("LORVANE_KILL_SEED");
  const unsigned seed = replay != nullptr && *replay != '\0'
                            ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10))
                            : std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> pause(0, std::max<long>(1, max_pause.count()));

  KillTally tally;
  for (int trial = 0; trial < trials; ++trial) {
    // Read anew for each trial, because the last kill and next_save may both have changed the
    // file.
    const std::optional<std::string> before = FileNow(path);
    int ready[2];
    if (pipe(ready) != 0) break;
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      alarm(20);  // never outlives a parent that failed to kill it
      const char byte = 1;
      // Sent before the first step, so that the pause is counted from the start of the loop and
      // not from the fork.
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
      // Once the child is reaped no step is running, so the file and its folder hold still while
      // they are sorted.
      waitpid(child, nullptr, 0);
    }
    // A failed start ends the series; tally.trials then holds only the kills that really took
    // place.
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
      // The list is read again, so the count and the unlink below concern only what next_save left
      // behind.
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
