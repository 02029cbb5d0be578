// Files and directories. Paths are native file-system byte strings.
// Defined in the system's folder (posix/files.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// The separator placed between path components ("/" here).
inline constexpr std::string_view kPathSeparator = "/";

// True when a file or a directory of that name exists.
bool FileExists(const std::string& path);

// Creates that one directory when its parent exists; false when it cannot (also when it exists).
bool MakeDirectory(const std::string& path);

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
  kForeignLink,  // a link in a shared sticky folder made by neither the user nor the folder's owner
  kForeignFile,  // a file in a shared sticky folder that belongs to another user
  kAccessNotKept,  // the new file cannot keep the old one's access rules (its ACL, its mode)
  kOther,          // anything else: the system's own text says what
};
struct FileFailure {
  FileError error = FileError::kNone;
  std::string system_text;  // the system's description of the cause, in English
};

// Replaces (or creates) the file with exactly the bytes so that a failure or a kill at any point
// leaves the old file or the new one, whole.
// - Symbolic links on the way are followed (chains too) and stay; the target gets the bytes. In
//   a sticky world-writable folder a link is followed, and a file replaced, only when it belongs
//   to the saving user or to the folder's owner, as Linux's protected_symlinks and
//   protected_regular rules have it, whatever the system's setting. A link to nothing is refused.
// - Only a regular file or nothing is replaced; a file whose permission bits allow no writing is
//   refused, even for root. The existing file is never opened for writing.
// - The new file is written unnamed (O_TMPFILE) where the file system can, else under a
//   temporary name ".lorvane-<pid>-<16 hex digits>.tmp" beside the target, and fsynced; then it
//   is renamed over the target (an unnamed one takes the temporary name for that moment), or,
//   where nothing had the name, given it without ever replacing what appeared meanwhile; then
//   the folder is fsynced. A kill can leave the temporary file, whole or (without O_TMPFILE) in
//   part; a later save in the folder removes it.
// - The new file keeps the old one's mode, owner, group, access ACL and extended attributes as
//   far as the file system keeps them and the user may set them, and is never more open than the
//   old one: a group that cannot be kept gets no more than others had, and a file system that
//   keeps no mode (FAT) is fine as long as the mode it gives is no wider.
// - A file with several hard links gets the new bytes under this name alone: its other names
//   keep the old bytes.
// Before writing, the folder is cleared of what killed saves left: files of the temporary form
// that belong to the saving user, have one name (or a second one in the folder) and whose lock
// no running save holds.
// On failure returns false and, when `why` is given, the cause.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           FileFailure* why = nullptr);

// Creates the file with exactly the bytes where nothing at all stands at the path (no file,
// no directory, no link, even a dangling one), never replacing what appears meanwhile; false
// when something is there or the file cannot be made. Written and fsynced as
// ReplaceFileAtomically writes, it takes its name with linkat, renameat2(RENAME_NOREPLACE) or a
// hard link, whichever the file system has; where it has none of them (FAT through FUSE) the
// name is checked free just before a plain rename.
bool CreateNewFile(const std::string& path, std::string_view bytes);

}  // namespace lorvane
