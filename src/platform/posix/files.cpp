// Files on POSIX systems: bounded reads, and saves that replace a file whole wherever users keep
// files: local disks, shared sticky folders, FAT sticks (no O_TMPFILE, no hard links, no modes),
// network and FUSE file systems.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace lorvane {
namespace {

// Owns a file descriptor; -1 when it holds none.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int release() { return std::exchange(fd_, -1); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool WriteAllTo(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

constexpr off_t kReadLimit = static_cast<off_t>(kMaxReadBytes);

FileError FileErrorOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return FileError::kNoPermission;
    case EROFS: return FileError::kReadOnlyFileSystem;
    case ENOSPC:
    case EDQUOT: return FileError::kDiskFull;
    case EISDIR: return FileError::kIsDirectory;
    case ENAMETOOLONG: return FileError::kNameTooLong;
    case ENOENT:
    case ENOTDIR: return FileError::kNoDirectory;
    default: return FileError::kOther;
  }
}

FileFailure FailureOf(int error) { return FileFailure{FileErrorOf(error), std::strerror(error)}; }

bool Failed(const FileFailure& failure) { return failure.error != FileError::kNone; }

// The errors of a file system that keeps no such thing, as opposed to one that refuses it.
bool NotKeptHere(int error) {
  return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// ---- Following links as the kernel's protected_symlinks rule does, whatever it is set to ----

bool IsStickyAndShared(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// In a sticky world-writable folder (/tmp, a shared drop folder) anybody can plant a link or a
// file under the name another user is about to save: only what the saving user or the folder's
// owner put there is followed or replaced there.
bool MayUse(const struct stat& folder, uid_t owner) {
  return !IsStickyAndShared(folder) || owner == geteuid() || owner == folder.st_uid;
}

std::deque<std::string> PathParts(std::string_view path) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

int ReadLinkAt(int folder, const std::string& name, std::string* target) {
  char buffer[PATH_MAX];
  const ssize_t n = readlinkat(folder, name.c_str(), buffer, sizeof buffer);
  if (n < 0) return errno;
  if (static_cast<size_t>(n) == sizeof buffer) return ENAMETOOLONG;
  target->assign(buffer, static_cast<size_t>(n));
  return 0;
}

// Where a save lands once every link on the way is followed.
struct SaveTarget {
  Descriptor folder;  // the folder that holds the name (O_PATH)
  struct stat folder_status {};
  std::string name;
  bool exists = false;  // something other than a link has the name
  struct stat status {};
};

// Walks the path one part at a time from "/" or the current directory, reading each link
// itself, so that the shared-folder rule applies at every hop of every link, in the folders
// above as well as in the last part. A link to nothing is not written through: it would make a
// file wherever the link points.
FileFailure ResolveSaveTarget(const std::string& path, SaveTarget* target) {
  constexpr int kMaxHops = 40;  // the kernel's own limit for one lookup
  if (path.empty()) return FailureOf(ENOENT);
  Descriptor folder;
  struct stat folder_status;
  auto enter = [&](int next) {
    folder.reset(next);
    return folder && fstat(folder.get(), &folder_status) == 0;
  };
  auto land = [&](const std::string& name, const struct stat* status) {
    target->folder = std::move(folder);
    target->folder_status = folder_status;
    target->name = name;
    target->exists = status != nullptr;
    if (status != nullptr) target->status = *status;
    return FileFailure{};
  };
  if (!enter(open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC))) {
    return FailureOf(errno);
  }
  std::deque<std::string> pending = PathParts(path);
  bool name_from_link = false;
  int hops = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    struct stat st;
    if (fstatat(folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return FailureOf(errno);
      if (name_from_link) return FileFailure{FileError::kNotRegularFile, "Dangling symbolic link"};
      return land(part, nullptr);
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > kMaxHops) return FailureOf(ELOOP);
      if (!MayUse(folder_status, st.st_uid)) {
        return FileFailure{FileError::kForeignLink,
                           "Link owned by another user in a shared folder"};
      }
      std::string link;
      if (int error = ReadLinkAt(folder.get(), part, &link); error != 0) return FailureOf(error);
      if (link.empty()) return FailureOf(ENOENT);
      if (last) name_from_link = true;
      const std::deque<std::string> link_parts = PathParts(link);
      pending.insert(pending.begin(), link_parts.begin(), link_parts.end());
      if (link.front() == '/' && !enter(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC))) {
        return FailureOf(errno);
      }
      continue;
    }
    if (last) return land(part, &st);
    if (!S_ISDIR(st.st_mode)) return FailureOf(ENOTDIR);
    // O_NOFOLLOW: a part swapped for a link since the fstatat fails here instead of being followed.
    if (!enter(openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))) {
      return FailureOf(errno);
    }
  }
  return FailureOf(EISDIR);  // the path names a folder itself ("/", or a link to one)
}

// ---- Temporary names and the lock that tells a running save's file from a leftover ----

constexpr std::string_view kTemporaryPrefix = ".lorvane-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr size_t kRandomDigits = 16;

// ".lorvane-<pid>-<16 hex digits>.tmp"
std::string NewTemporaryName() {
  uint64_t random = 0;
  if (getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // The kernel's pool not ready yet: the clock and a counter still tell two calls apart.
    static std::atomic<uint64_t> counter{0};
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    random = (static_cast<uint64_t>(now.tv_sec) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
             (counter.fetch_add(1) << 48);
  }
  char name[64];
  snprintf(name, sizeof name, "%s%d-%016llx%s", kTemporaryPrefix.data(), static_cast<int>(getpid()),
           static_cast<unsigned long long>(random), kTemporarySuffix.data());
  return name;
}

bool IsTemporaryName(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view pid = name.substr(0, dash);
  const std::string_view random = name.substr(dash + 1);
  auto all_of = [](std::string_view text, const char* digits) {
    return text.find_first_not_of(digits) == std::string_view::npos;
  };
  return !pid.empty() && pid.size() <= 10 && pid.front() != '0' && all_of(pid, "0123456789") &&
         random.size() == kRandomDigits && all_of(random, "0123456789abcdef");
}

// A save holds this lock on its file for as long as the file has a temporary name.
int LockForSave(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while `name` in the folder is the file open at fd.
bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat by_name, by_fd;
  return fstatat(folder, name.c_str(), &by_name, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &by_fd) == 0 && SameFile(by_name, by_fd);
}

// Removes the entry when it is what a killed save left: our own regular file of the exact
// temporary form, with one name, or with a second name in this folder (a kill between linking
// the finished file in and dropping its temporary name), whose lock nobody holds.
void RemoveIfLeftover(int folder, const std::string& name,
                      const std::unordered_map<ino_t, int>& names_per_inode) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != geteuid()) {
    return;
  }
  const auto names = names_per_inode.find(st.st_ino);
  const bool second_name_here =
      st.st_nlink == 2 && names != names_per_inode.end() && names->second == 2;
  if (st.st_nlink != 1 && !second_name_here) return;
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Write access where it can be had: some network file systems lock only files open for it.
  Descriptor fd(openat(folder, name.c_str(), O_RDWR | kFlags));
  if (!fd) fd.reset(openat(folder, name.c_str(), O_RDONLY | kFlags));
  struct stat held;
  if (!fd || fstat(fd.get(), &held) != 0 || !SameFile(held, st)) return;
  // A running save holds the lock; where the file system takes no locks at all, nothing
  // proves the file abandoned and it stays.
  if (LockForSave(fd.get()) != 0) return;
  if (StillNamed(folder, name, fd.get())) unlinkat(folder, name.c_str(), 0);
}

void RemoveLeftovers(int folder) {
  Descriptor listing(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* entries = listing ? fdopendir(listing.get()) : nullptr;
  if (entries == nullptr) return;
  listing.release();
  std::vector<std::string> candidates;
  std::unordered_map<ino_t, int> names_per_inode;
  try {
    while (const dirent* entry = readdir(entries)) {
      ++names_per_inode[entry->d_ino];
      if (IsTemporaryName(entry->d_name)) candidates.emplace_back(entry->d_name);
    }
  } catch (const std::bad_alloc&) {
    candidates.clear();  // a folder too large to list leaves its leftovers for a later save
  }
  closedir(entries);
  for (const std::string& name : candidates) RemoveIfLeftover(folder, name, names_per_inode);
}

// ---- The new file ----

// What of the old file the new one takes over.
struct OldFile {
  struct stat status {};
  std::vector<std::pair<std::string, std::string>> attributes;  // but the access ACL
  std::optional<std::string> access_acl;
};

constexpr char kAccessAcl[] = "system.posix_acl_access";

// Reads the extended attributes through the descriptor, or through `proc_path` where the file
// could be opened only as a path. A file system without them gives none.
FileFailure ReadAttributes(int fd, const std::string& proc_path, OldFile* old) {
  auto list = [&](char* buffer, size_t size) {
    return proc_path.empty() ? flistxattr(fd, buffer, size)
                             : listxattr(proc_path.c_str(), buffer, size);
  };
  auto get = [&](const char* name, void* buffer, size_t size) {
    return proc_path.empty() ? fgetxattr(fd, name, buffer, size)
                             : getxattr(proc_path.c_str(), name, buffer, size);
  };
  ssize_t size = list(nullptr, 0);
  if (size < 0 && NotKeptHere(errno)) return {};
  std::vector<char> names(size > 0 ? static_cast<size_t>(size) : 0);
  if (size > 0) size = list(names.data(), names.size());
  if (size < 0) {
    return FileFailure{FileError::kAccessNotKept,
                       std::string("Cannot list the file's attributes: ") + std::strerror(errno)};
  }
  for (size_t at = 0; at < static_cast<size_t>(size);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    std::string value;
    ssize_t length = get(name.c_str(), nullptr, 0);
    if (length > 0) {
      value.resize(static_cast<size_t>(length));
      length = get(name.c_str(), value.data(), value.size());
    }
    const bool is_acl = name == kAccessAcl;
    if (length < 0) {
      if (errno == ENODATA) continue;  // removed since the listing
      // An unreadable ACL cannot be kept; an unreadable other attribute grants nobody anything.
      if (is_acl) {
        return FileFailure{FileError::kAccessNotKept,
                           std::string("Cannot read the file's ACL: ") + std::strerror(errno)};
      }
      continue;
    }
    value.resize(static_cast<size_t>(length));
    if (is_acl) {
      old->access_acl = std::move(value);
    } else {
      old->attributes.emplace_back(name, std::move(value));
    }
  }
  return {};
}

// The old file as it stands now, read without opening it for writing (some FAT drivers cannot
// even truncate) and without following anything.
FileFailure ReadOldFile(int folder, const std::string& name, OldFile* old) {
  constexpr int kFlags = O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  Descriptor fd(openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | kFlags));
  std::string proc_path;
  if (!fd) {
    // A file we may write but not read, or one under a lease: its attributes are still at hand
    // through its path descriptor's /proc link.
    fd.reset(openat(folder, name.c_str(), O_PATH | kFlags));
    if (!fd) return FailureOf(errno);
    proc_path = "/proc/self/fd/" + std::to_string(fd.get());
  }
  if (fstat(fd.get(), &old->status) != 0) return FailureOf(errno);
  if (!S_ISREG(old->status.st_mode))
    return FileFailure{FileError::kNotRegularFile, "Not a regular file"};
  return ReadAttributes(fd.get(), proc_path, old);
}

// Gives the new file the old one's owner, group, extended attributes, access ACL and mode, as
// far as the file system keeps them and the user may set them, and never more open than the
// old one was.
FileFailure TakeOverAccess(int fd, const OldFile& old) {
  const struct stat& was = old.status;
  // Only root may give a file away; a member of the group may still keep the group. Where
  // neither works the file becomes the saver's, as after any rename-based save.
  if (fchown(fd, was.st_uid, was.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), was.st_gid) != 0) {
    // Kept neither: the group bits are narrowed below.
  }
  struct stat now;
  if (fstat(fd, &now) != 0) return FailureOf(errno);
  // A security module may refuse its own labels, a file system its attributes: neither grants
  // anybody access.
  for (const auto& [name, value] : old.attributes) {
    (void)fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
  }
  const auto not_kept = [](const char* what) {
    return FileFailure{FileError::kAccessNotKept, std::string(what) + ": " + std::strerror(errno)};
  };
  if (old.access_acl) {
    if (fsetxattr(fd, kAccessAcl, old.access_acl->data(), old.access_acl->size(), 0) != 0) {
      return not_kept("Cannot set the file's ACL");
    }
  } else if (fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && !NotKeptHere(errno)) {
    // The folder's default ACL, which the old file did not keep.
    return not_kept("Cannot remove the inherited ACL");
  }
  // The mode last: it also sets the ACL's mask, which the group bits show. A group that could
  // not be kept gets no more than others had.
  mode_t mode = was.st_mode & 07777;
  if (now.st_gid != was.st_gid) mode &= ~(070 & ~((mode & 07) << 3));
  if (fchmod(fd, mode) != 0 && !NotKeptHere(errno)) return FailureOf(errno);
  if (fstat(fd, &now) != 0) return FailureOf(errno);
  if ((now.st_mode & 07777 & ~mode) != 0) {
    return FileFailure{FileError::kAccessNotKept,
                       "The new file would be more open than the old one"};
  }
  return {};
}

// A new file written in a folder before it takes its name. It has no name at all where the
// file system has O_TMPFILE; elsewhere it has a temporary one, which goes with the object
// unless the file took its real name or a kill came first.
class PendingFile {
 public:
  explicit PendingFile(int folder) : folder_(folder) {}
  ~PendingFile() {
    if (!name_.empty()) unlinkat(folder_, name_.c_str(), 0);  // before the lock goes
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int fd() const { return fd_.get(); }

  // Creates the file, unnamed or under a temporary name; 0 or the errno.
  int Open(bool unnamed, mode_t mode) {
    if (unnamed) {
      fd_.reset(openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
      if (!fd_) return errno;
      // Nobody can reach the file yet; the lock covers the temporary name it may get later.
      (void)LockForSave(fd_.get());
      return 0;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = NewTemporaryName();
      Descriptor fd(openat(folder_, name.c_str(),
                           O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode));
      if (!fd) {
        if (errno == EEXIST) continue;
        return errno;
      }
      // Between the create and the lock another save's cleanup may take the file for a
      // leftover: it then holds the lock, or the name is gone, and this try starts over.
      const int locked = LockForSave(fd.get());
      if (locked == EWOULDBLOCK) continue;
      if (locked == 0 && !StillNamed(folder_, name, fd.get())) continue;
      // Where the file system takes no locks, the file goes unlocked and cleanup leaves it be.
      fd_ = std::move(fd);
      name_ = std::move(name);
      return 0;
    }
    return EEXIST;
  }

  // Gives the file `name`, which nothing has, never replacing what appears meanwhile; 0, EEXIST
  // or the errno.
  int PlaceNew(const std::string& name) {
    if (name_.empty()) return LinkUnnamed(name);
    if (renameat2(folder_, name_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) == 0) {
      name_.clear();
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && !NotKeptHere(errno)) return errno;
    // Without the flag (NFS, many FUSE file systems): a second name, which never replaces.
    if (linkat(folder_, name_.c_str(), folder_, name.c_str(), 0) == 0) {
      unlinkat(folder_, name_.c_str(), 0);
      name_.clear();
      return 0;
    }
    if (!NotKeptHere(errno) && errno != EMLINK) return errno;
    // Neither (FAT through FUSE): the name is found free just before the rename. Only what
    // another program makes under that name between the two calls would be replaced.
    struct stat st;
    if (fstatat(folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    if (renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) return errno;
    name_.clear();
    return 0;
  }

  // Puts the file in place of whatever has `name`, in one rename; 0 or the errno.
  int PlaceOver(const std::string& name) {
    if (name_.empty()) {
      // linkat never replaces, so the file takes a temporary name for the moment before the rename.
      int error = EEXIST;
      for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string temporary = NewTemporaryName();
        error = LinkUnnamed(temporary);
        if (error == 0) name_ = std::move(temporary);
      }
      if (error != 0) return error;
    }
    if (renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) return errno;
    name_.clear();
    return 0;
  }

 private:
  int LinkUnnamed(const std::string& name) {
    // Through /proc; linking the descriptor itself (AT_EMPTY_PATH) needs CAP_DAC_READ_SEARCH
    // before Linux 6.10.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;  // ENOENT: /proc is not mounted
    if (linkat(fd_.get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
  }

  int folder_;
  Descriptor fd_;
  std::string name_;  // the temporary name while the file has one
};

FileFailure Fill(int fd, std::string_view bytes, const OldFile* old) {
  if (!WriteAllTo(fd, bytes)) return FailureOf(errno);
  if (old != nullptr) {
    if (FileFailure failure = TakeOverAccess(fd, *old); Failed(failure)) return failure;
  }
  if (fsync(fd) != 0) return FailureOf(errno);
  return {};
}

// Writes the bytes to a new file in the folder and puts it at `name`: in place of the old file
// when there is one, else only where nothing is. Unnamed first, so that a kill leaves nothing
// or a whole copy; under a temporary name where the file system has no O_TMPFILE or the
// unnamed file cannot be given a name (no /proc and no capability to link it otherwise).
FileFailure Save(int folder, const std::string& name, std::string_view bytes, const OldFile* old) {
  for (const bool unnamed : {true, false}) {
    PendingFile file(folder);
    // Until it has the old file's mode, the copy is the saver's alone.
    int error = file.Open(unnamed, old != nullptr ? 0600 : 0666);
    if (unnamed && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) continue;
    if (error != 0) return FailureOf(error);
    if (FileFailure failure = Fill(file.fd(), bytes, old); Failed(failure)) return failure;
    error = old != nullptr ? file.PlaceOver(name) : file.PlaceNew(name);
    if (unnamed && (error == ENOENT || NotKeptHere(error))) continue;
    if (error != 0) return FailureOf(error);
    // Some network and FUSE file systems cannot sync a folder; the rename is done all the same.
    if (fsync(folder) != 0 && errno != EINVAL && errno != ENOSYS && !NotKeptHere(errno)) {
      return FailureOf(errno);
    }
    return {};
  }
  return FailureOf(EOPNOTSUPP);
}

// Save in the target's folder, which is first cleared of what killed saves left there.
FileFailure SaveAt(const SaveTarget& target, std::string_view bytes, const OldFile* old) {
  Descriptor folder(openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return FailureOf(errno);
  RemoveLeftovers(folder.get());
  return Save(folder.get(), target.name, bytes, old);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Only a regular file is opened at all: opening a device can itself do something, and a
  // FIFO without a writer would block. O_NONBLOCK covers what the path becomes between the
  // two calls, and the descriptor is checked again.
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kReadLimit) {
    return std::nullopt;
  }
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kReadLimit) {
    return std::nullopt;
  }
  try {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[8192];
    for (;;) {
      ssize_t n = read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
      // The file may grow while it is read.
      if (bytes.size() > kMaxReadBytes) return std::nullopt;
    }
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool CreateNewFile(const std::string& path, std::string_view bytes) {
  // Anything at the path, a link too, keeps the name.
  SaveTarget target;
  if (Failed(ResolveSaveTarget(path, &target)) || target.exists) return false;
  return !Failed(SaveAt(target, bytes, nullptr));
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, FileFailure* why) {
  auto fail = [why](FileFailure failure) {
    if (why != nullptr) *why = std::move(failure);
    return false;
  };
  try {
    SaveTarget target;
    if (FileFailure failure = ResolveSaveTarget(path, &target); Failed(failure))
      return fail(failure);
    if (target.exists) {
      const struct stat& st = target.status;
      if (S_ISDIR(st.st_mode)) return fail(FailureOf(EISDIR));
      if (!S_ISREG(st.st_mode)) {
        return fail(FileFailure{FileError::kNotRegularFile, "Not a regular file"});
      }
      if (!MayUse(target.folder_status, st.st_uid)) {
        return fail(
            FileFailure{FileError::kForeignFile, "File owned by another user in a shared folder"});
      }
      // access() names a read-only mount as such. The permission bits decide even for root, as
      // the read-only attribute does elsewhere: root would otherwise replace a read-only file
      // without a word.
      if (faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(FailureOf(errno));
      }
      if ((st.st_mode & 0222) == 0) return fail(FailureOf(EACCES));
    }
    std::optional<OldFile> old;
    if (target.exists) {
      old.emplace();
      if (FileFailure failure = ReadOldFile(target.folder.get(), target.name, &*old);
          Failed(failure)) {
        return fail(failure);
      }
    }
    if (FileFailure failure = SaveAt(target, bytes, old ? &*old : nullptr); Failed(failure)) {
      return fail(failure);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return fail(FailureOf(ENOMEM));
  }
}

}  // namespace lorvane
