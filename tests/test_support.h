// Helpers shared by the tests: a scratch program directory and file access.
#pragma once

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

// The report grid's fifteen column titles, row 1 of the report and of its export (UTF-8).
extern const char* const kReportColumnTitles[15];

}  // namespace lorvane::testing
