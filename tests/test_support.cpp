#include "test_support.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

}  // namespace lorvane::testing
