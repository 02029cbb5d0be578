// Everything here exists only on Linux: iconv, the executable's own path, POSIX file calls.
// A build for another system replaces this file and nothing else.
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/files.h"
#include "platform/gbk.h"

namespace lorvane {
namespace {

// An iconv descriptor for one direction, closed when its owner goes.
class IconvDescriptor {
 public:
  IconvDescriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvDescriptor() {
    if (Opened()) iconv_close(cd_);
  }
  IconvDescriptor(const IconvDescriptor&) = delete;
  IconvDescriptor& operator=(const IconvDescriptor&) = delete;

  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// The calling thread's descriptor for the direction, opened on its first use. A descriptor
// holds conversion state, so threads never share one.
iconv_t DescriptorFor(const char* to, const char* from) {
  struct Direction {
    std::string to, from;
    std::unique_ptr<IconvDescriptor> descriptor;
  };
  thread_local std::vector<Direction> directions;
  for (const Direction& direction : directions) {
    if (direction.to == to && direction.from == from) return direction.descriptor->Get();
  }
  directions.push_back({to, from, std::make_unique<IconvDescriptor>(to, from)});
  return directions.back().descriptor->Get();
}

// Converts with iconv; each byte of an invalid or unmappable input sequence is replaced by
// `replacement`, already in the target charset.
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement) {
  iconv_t cd = DescriptorFor(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial state, whatever the last use left
  std::string out;
  out.reserve(input.size() * 2 + 8);
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[1024];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    if (rc == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace one byte and go on.
      out.append(replacement);
      ++in_ptr;
      --in_left;
    }
  }
  return out;
}

std::mutex g_program_directory_mutex;
std::string g_program_directory_override;

std::string ExecutableDirectory() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string full(path, static_cast<size_t>(n));
  size_t slash = full.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "";  // a program in the root: "" + "/Data" is "/Data"
  return full.substr(0, slash);
}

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

// Owns a file descriptor; -1 when it holds none.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

constexpr off_t kReadLimit = static_cast<off_t>(kMaxReadBytes);

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD"); }

std::u16string GbkToUtf16(std::string_view gbk) {
  std::string bytes = Convert("UTF-16LE", "GBK", gbk, std::string_view("\xFD\xFF", 2));
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, "?"); }

std::string GetProgramDirectory() {
  {
    std::lock_guard<std::mutex> lock(g_program_directory_mutex);
    if (!g_program_directory_override.empty()) return g_program_directory_override;
  }
  static const std::string directory = ExecutableDirectory();
  return directory;
}

void SetProgramDirectoryForTesting(std::string directory) {
  std::lock_guard<std::mutex> lock(g_program_directory_mutex);
  g_program_directory_override = std::move(directory);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool WriteBytesToFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, bytes);
  ok = (close(fd) == 0) && ok;
  return ok;
}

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

namespace {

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

std::string BaseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every symbolic link in its last component followed, relative targets taken
// from the link's own directory; 0, or the errno that stopped it. Links in the directories
// above are the kernel's to follow.
int FollowLinks(std::string path, std::string* target) {
  constexpr int kMaxHops = 40;  // the kernel's own limit for one lookup
  for (int hop = 0; hop <= kMaxHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = std::move(path);
      return 0;
    }
    char buffer[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return errno;
    if (static_cast<size_t>(n) == sizeof buffer) return ENAMETOOLONG;
    std::string link(buffer, static_cast<size_t>(n));
    path = link.front() == '/' ? link : DirectoryOf(path) + "/" + link;
  }
  return ELOOP;
}

constexpr std::string_view kTemporaryPrefix = ".lorvane-";

// A name no other file in the directory is likely to have; the caller retries on EEXIST. It
// holds the process id, so that a later save can tell a leftover of a killed process.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char name[64];
  snprintf(name, sizeof name, "%s%d-%u-%lx", kTemporaryPrefix.data(), static_cast<int>(getpid()),
           counter.fetch_add(1), static_cast<unsigned long>(now.tv_nsec));
  return name;
}

// Removes the temporary files that processes no longer running left in the directory. A kill
// can leave one: between linking the finished file in under its temporary name and the rename,
// or anywhere in a save without O_TMPFILE.
void RemoveLeftovers(int directory) {
  DIR* entries = fdopendir(dup(directory));
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) continue;
    int pid = 0;
    if (sscanf(entry->d_name + kTemporaryPrefix.size(), "%d-", &pid) != 1 || pid <= 0) continue;
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(directory, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      unlinkat(directory, entry->d_name, 0);
    }
  }
  closedir(entries);
}

// A new file written in a directory before it gets its name. It has no name at all where the
// file system supports O_TMPFILE; elsewhere it lives under a temporary name, removed again
// unless a kill comes first.
class PendingFile {
 public:
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  explicit PendingFile(int directory) : directory_(directory) {}
  ~PendingFile() {
    if (!temporary_name_.empty()) unlinkat(directory_, temporary_name_.c_str(), 0);
  }

  // Creates the file with the mode 0666 less the umask; 0 or the errno.
  int Create() {
    fd_.reset(openat(directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd_) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = TemporaryName();
      fd_.reset(openat(directory_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
      if (fd_) {
        temporary_name_ = std::move(name);
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  // Writes the bytes, takes over mode, owner and group from `old` when given, and makes the
  // data durable; 0 or the errno.
  int Fill(std::string_view bytes, const struct stat* old) {
    if (!WriteAllTo(fd_.get(), bytes)) return errno;
    if (old != nullptr) {
      // Only root may give a file away; a member of the group may still keep the group.
      if (fchown(fd_.get(), old->st_uid, old->st_gid) != 0) fchown(fd_.get(), -1, old->st_gid);
      // After fchown, which clears the set-user-ID and set-group-ID bits.
      if (fchmod(fd_.get(), old->st_mode & 07777) != 0) return errno;
    }
    if (fsync(fd_.get()) != 0) return errno;
    return 0;
  }

  // Gives the file the name, which must be free; EEXIST when something has it.
  int LinkAs(const std::string& name) {
    if (temporary_name_.empty()) return LinkUnnamed(name);
    if (linkat(directory_, temporary_name_.c_str(), directory_, name.c_str(), 0) != 0) {
      return errno;
    }
    return 0;  // the temporary name goes with the destructor
  }

  // Puts the file in place of whatever has the name, in one rename.
  int Replace(const std::string& name) {
    if (temporary_name_.empty()) {
      // linkat never replaces, so the file gets a temporary name for the moment before the rename.
      int error = EEXIST;
      for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string temporary = TemporaryName();
        error = LinkUnnamed(temporary);
        if (error == 0) temporary_name_ = std::move(temporary);
      }
      if (error != 0) return error;
    }
    if (renameat(directory_, temporary_name_.c_str(), directory_, name.c_str()) != 0) return errno;
    temporary_name_.clear();
    return 0;
  }

 private:
  int LinkUnnamed(const std::string& name) {
    // Through /proc: linking the descriptor itself (AT_EMPTY_PATH) needs CAP_DAC_READ_SEARCH.
    std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (linkat(AT_FDCWD, self.c_str(), directory_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;  // ENOENT: /proc is not mounted
    if (linkat(fd_.get(), "", directory_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
  }

  int directory_;
  Descriptor fd_;
  std::string temporary_name_;
};

}  // namespace

bool CreateNewFile(const std::string& path, std::string_view bytes) {
  // Anything at the path, a dangling link too, keeps the name.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
  Descriptor directory(open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory) return false;
  RemoveLeftovers(directory.get());
  PendingFile file(directory.get());
  if (file.Create() != 0 || file.Fill(bytes, nullptr) != 0) return false;
  if (file.LinkAs(BaseNameOf(path)) != 0) return false;
  return fsync(directory.get()) == 0;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, FileFailure* why) {
  auto fail = [why](FileFailure failure) {
    if (why != nullptr) *why = std::move(failure);
    return false;
  };
  std::string target;
  if (int error = FollowLinks(path, &target); error != 0) return fail(FailureOf(error));
  struct stat st;
  const bool exists = lstat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail(FailureOf(errno));
  // A link to nothing is not written through: it would make a file wherever the link points.
  if (!exists && target != path) {
    return fail(FileFailure{FileError::kNotRegularFile, "Dangling symbolic link"});
  }
  if (exists) {
    if (S_ISDIR(st.st_mode)) return fail(FailureOf(EISDIR));
    if (!S_ISREG(st.st_mode)) {
      return fail(FileFailure{FileError::kNotRegularFile, "Not a regular file"});
    }
    // access() names a read-only mount as such. The permission bits decide even for root, as
    // the read-only attribute does elsewhere: root would otherwise replace a read-only file
    // without a word.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return fail(FailureOf(errno));
    if ((st.st_mode & 0222) == 0) return fail(FailureOf(EACCES));
  }
  Descriptor directory(open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory) return fail(FailureOf(errno));
  RemoveLeftovers(directory.get());
  PendingFile file(directory.get());
  int error = file.Create();
  if (error == 0) error = file.Fill(bytes, exists ? &st : nullptr);
  // Where nothing had the name, linking it in leaves no moment with a second name.
  if (error == 0)
    error = exists ? file.Replace(BaseNameOf(target)) : file.LinkAs(BaseNameOf(target));
  if (error == 0 && fsync(directory.get()) != 0) error = errno;
  if (error != 0) return fail(FailureOf(error));
  return true;
}

}  // namespace lorvane
