/*
 * Works out the program's directory once and keeps it; a mutex-guarded override, when not empty,
 * takes its place in GetProgramDirectory but not in FindProgramDirectory.
 */
#include "platform/program_path.h"

#include <mutex>
#include <utility>

namespace lorvane {
namespace {
std::mutex g_override_mutex;
std::string g_override;
}  // namespace

std::optional<std::string> FindProgramDirectory() {
  // A failed search is kept too, and not tried again.
  static const std::optional<std::string> directory = SystemProgramDirectory();
  return directory;
}

std::string GetProgramDirectory() {
  {
    std::lock_guard<std::mutex> lock(g_override_mutex);
    if (!g_override.empty()) return g_override;
  }
  return FindProgramDirectory().value_or("/dev/null");
}

void SetProgramDirectoryForTesting(std::string directory) {
  std::lock_guard<std::mutex> lock(g_override_mutex);
  g_override = std::move(directory);
}

}  // namespace lorvane
