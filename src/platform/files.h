// Files and directories. Paths are native file-system byte strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// The directory of the running executable, without a trailing separator; never the current
// directory. The same text throughout the run unless a test points it elsewhere.
std::string GetProgramDirectory();
void SetProgramDirectoryForTesting(std::string directory);  // empty: back to the real one

// The separator placed between path components ("/" here).
inline constexpr std::string_view kPathSeparator = "/";

// True when a file or a directory of that name exists.
bool FileExists(const std::string& path);

// Creates that one directory when its parent exists; false when it cannot (also when it exists).
bool MakeDirectory(const std::string& path);

// Creates the file or empties an existing one and writes exactly the bytes; false on any failure.
bool WriteBytesToFile(const std::string& path, std::string_view bytes);

// The whole file, or nothing when it cannot be read (missing, a directory, no permission).
std::optional<std::string> ReadFileBytes(const std::string& path);

// Replaces (or creates) the file with exactly the bytes so that a failure at any point leaves
// the old file as it was: the bytes go to a temporary file in the same directory, are flushed
// to disk, and the temporary file is renamed over the target, keeping the target's permission
// bits. A target whose permission bits allow no writing counts as read-only and is refused.
// On failure returns false and, when `why` is given, a short reason (strerror text).
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           std::string* why = nullptr);

}  // namespace lorvane
