// The program file's directory: from the kernel's link to the running executable, or, where
// /proc is not mounted (a minimal chroot, a mount namespace without it), from the path the
// program was started with, taken against the directory it was started in.
#include <limits.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/program_path.h"

namespace lorvane {
namespace {

std::optional<std::string> DirectoryOf(const std::string& file) {
  if (file.empty() || file.front() != '/') return std::nullopt;
  return file.substr(0, file.rfind('/'));  // a program in the root gives ""
}

std::optional<std::string> FromProcSelfExe() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return std::nullopt;
  return DirectoryOf(std::string(path, static_cast<size_t>(n)));
}

// AT_EXECFN is the path given to execve, relative or not; realpath takes a relative one from
// the current directory, which at start-up is the one the program was started in.
std::optional<std::string> FromExecutablePath() {
  const auto* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started_as == nullptr || *started_as == '\0') return std::nullopt;
  std::unique_ptr<char, decltype(&std::free)> full(realpath(started_as, nullptr), &std::free);
  if (full == nullptr) return std::nullopt;
  return DirectoryOf(full.get());
}

}  // namespace

std::optional<std::string> SystemProgramDirectory() {
  if (std::optional<std::string> directory = FromProcSelfExe()) return directory;
  return FromExecutablePath();
}

}  // namespace lorvane
