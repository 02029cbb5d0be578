// Files and directories. Paths are native file-system byte strings.
// Defined in platform/os_linux.cpp, with the other calls that exist only on Linux.
#pragma once

#include <cstddef>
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

// The largest file ReadFileBytes reads.
inline constexpr size_t kMaxReadBytes = size_t{1} << 20;

// The whole file, or nothing when it cannot be read: missing, no permission, larger than
// kMaxReadBytes, or not a regular file once links are followed (a directory, FIFO, socket or
// device is never opened for reading, so the call never blocks).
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

// Replaces (or creates) the file with exactly the bytes so that a failure or a kill at any point
// leaves the old file or the new one, whole. A symbolic link at the path is followed (chains
// too) and stays; its target gets the bytes. Only a regular file or nothing is replaced; a file
// whose permission bits allow no writing is refused, even for root. The new file keeps the old
// one's mode, owner and group as far as the user may set them; it is written unnamed and gets
// the name only once it and its directory are on the disk. A file with several hard links
// gets the new bytes under this name alone: its other names keep the old bytes.
// On failure returns false and, when `why` is given, the cause.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           FileFailure* why = nullptr);

// Creates the file with exactly the bytes where nothing at all stands at the path (no file,
// no directory, no link, even a dangling one), never replacing what appears meanwhile; false
// when something is there or the file cannot be made. The file is complete and on the disk
// before it has its name, so a kill leaves no file or the whole one.
bool CreateNewFile(const std::string& path, std::string_view bytes);

}  // namespace lorvane
