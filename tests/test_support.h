// Helpers shared by the tests: a scratch program directory and file access.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::testing {

// A fresh empty directory under the system's temporary directory, removed with the object.
// While it lives, GetProgramDirectory() returns its path when `as_program_directory` is set.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(bool as_program_directory = true);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
  bool as_program_directory_;
};

std::string ReadAll(const std::string& path);  // the file's bytes; empty when unreadable
void WriteAll(const std::string& path, std::string_view bytes);
bool RunningAsRoot();

// A GBK text in UTF-8, for comparing with the source's own spelling and for failure messages;
// through the program's own GbkToUtf16.
std::string Utf8(std::string_view gbk);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Runs `body` in a child process and returns its result; -1 when the child did not end by
// itself within the deadline (it is killed then) or crashed. A body that may block (a FIFO,
// a lock) thus fails its test instead of hanging the run.
int RunInChild(const std::function<int()>& body, unsigned deadline_seconds = 10);

// Waits for the child to end by itself within the deadline; false when it had to be killed.
// `status`, when given, gets its wait status.
bool WaitForChild(pid_t child, std::chrono::milliseconds deadline, int* status = nullptr);

// In a forked child only: standard output and error to /dev/null.
void SilenceOutput();

// RunInChild as nobody (user and group 65534, no other groups); 100 when the child could not
// become nobody. Root reads and writes what it likes, so a case about permissions runs so.
int RunAsNobody(const std::function<int()>& body, unsigned deadline_seconds = 10);

// In a child process only: gives it a mount namespace of its own in which the mounts at and
// around `path` are private, so that nothing mounted or unmounted there reaches any other
// namespace. False where that is not allowed.
bool EnterOwnMountNamespace(const std::string& path);

// In a child process only: EnterOwnMountNamespace, then a fresh tmpfs with `options`
// ("size=16k", "ro") on the directory. False where mounting is not allowed.
bool MountTmpfsInOwnNamespace(const std::string& directory, const char* options);

// True in a CI run (CI=true), where every test must run: what would skip elsewhere fails there.
bool InContinuousIntegration();

// Skips the test, saying what it needs; in a CI run fails it instead. Only in a test body.
#define LORVANE_SKIP_UNLESS_CI(message)                    \
  do {                                                     \
    if (::lorvane::testing::InContinuousIntegration()) {   \
      FAIL() << message << " (in CI every test must run)"; \
    }                                                      \
    GTEST_SKIP() << message;                               \
  } while (0)

// A FAT file system, as on a USB stick: a fresh image made with mkfs.vfat and mounted with the
// FUSE driver fusefat at `mount_point` (created) for the life of the object. FAT has no
// O_TMPFILE, no hard links, no owners and no modes, and this driver refuses chmod and chown.
// Needs root, /dev/fuse, and Debian's dosfstools and fusefat.
class FatMount {
 public:
  FatMount(const std::string& image, const std::string& mount_point);
  ~FatMount();
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  bool mounted() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }  // why it is not mounted
  const std::string& path() const { return mount_point_; }

 private:
  std::string mount_point_;
  std::string problem_;
  int driver_ = -1;  // the fusefat process
};

// What SIGKILL at random moments left of a save run over and over.
struct KillTally {
  int trials = 0;
  int old_file = 0;                // the file as it was before the kill
  int new_file = 0;                // the other state the loop alternates with
  int other = 0;                   // anything else: a part, a mix, a state that should not be there
  int with_litter = 0;             // kills after which other entries stood in the folder
  int partial_litter = 0;          // leftover entries that held no whole state
  int litter_after_next_save = 0;  // kills whose leftovers the next save did not remove
};

// Places what the file holds after a kill (nullopt: nothing there), given what it held before
// the kill: 0 old, 1 new, 2 anything else.
using KillSort = std::function<int(const std::optional<std::string>& before,
                                   const std::optional<std::string>& now)>;

// Runs `step` over and over in a forked child and kills it with SIGKILL at `trials` random
// moments, each within two of its longest steps from its start. The moments come from a random
// seed, printed with the tally; LORVANE_KILL_SEED=<seed> sets it, for the same sequence of
// pauses again (scaled by the step time measured in that run). After each kill the file at
// `path` is sorted; every other entry of its folder is a leftover, sorted the same way to tell
// whether it is whole. `next_save` (when given) then runs, and the entries still left after it are
// counted; all of them are removed before the next trial. Prints the tally under `what`; the
// child cannot outlive its deadline.
KillTally KillAtRandomMoments(const char* what, const std::function<void()>& step, int trials,
                              const std::string& path, const KillSort& sort,
                              const std::function<void()>& next_save = nullptr);

// The report grid's fifteen column titles, row 1 of the report and of its export (UTF-8).
extern const char* const kReportColumnTitles[15];

}  // namespace lorvane::testing
