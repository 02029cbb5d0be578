// Helpers shared by the tests: a scratch program directory and file access.
#pragma once

#include <functional>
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

// Runs `body` in a child process and returns its result; -1 when the child did not end by
// itself within the deadline (it is killed then) or crashed. A body that may block (a FIFO,
// a lock) thus fails its test instead of hanging the run.
int RunInChild(const std::function<int()>& body, unsigned deadline_seconds = 10);

// In a child process only: gives it a mount namespace of its own and mounts a fresh tmpfs with
// `options` ("size=16k", "ro") on the directory. False where mounting is not allowed.
bool MountTmpfsInOwnNamespace(const std::string& directory, const char* options);
// The report grid's fifteen column titles, row 1 of the report and of its export (UTF-8).
extern const char* const kReportColumnTitles[15];

}  // namespace lorvane::testing
