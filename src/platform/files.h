// Files and directories. Paths are native file-system byte strings.
// Defined in platform/os_linux.cpp, with the other calls that exist only on Linux.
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

// Why a save failed, in the terms a user can act on.
enum class FileError {
  kNone,
  kNoPermission,        // the user may not write there
  kReadOnlyFileSystem,  // the file system is mounted read-only
  kDiskFull,            // no space left, or the user's quota is used up
  kIsDirectory,         // a folder stands at the path
  kNotRegularFile,      // a FIFO, socket or device stands at the path or behind its link
  kNameTooLong,         // the name or the path is longer than the file system allows
  kNoDirectory,         // the folder that should hold the file is missing
  kOther,               // anything else: the system's own text says what
};
struct FileFailure {
  FileError error = FileError::kNone;
  std::string system_text;  // the system's description of the cause, in English
};

// Replaces (or creates) the file with exactly the bytes so that a failure at any point leaves
// the old file as it was. On failure returns false and, when `why` is given, the cause.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           FileFailure* why = nullptr);

// Creates the file with exactly the bytes where nothing at all stands at the path, never
// replacing what is there; false when something is there or the file cannot be made.
bool CreateNewFile(const std::string& path, std::string_view bytes);

}  // namespace lorvane
