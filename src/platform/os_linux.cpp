// Everything here exists only on Linux: iconv, the executable's own path, POSIX file calls.
// A build for another system replaces this file and nothing else.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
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
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

namespace {

FileError FileErrorOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return FileError::kNoPermission;
    case EROFS:
      return FileError::kReadOnlyFileSystem;
    case ENOSPC:
    case EDQUOT:
      return FileError::kDiskFull;
    case EISDIR:
      return FileError::kIsDirectory;
    case ENAMETOOLONG:
      return FileError::kNameTooLong;
    case ENOENT:
    case ENOTDIR:
      return FileError::kNoDirectory;
    default:
      return FileError::kOther;
  }
}

}  // namespace

bool CreateNewFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, bytes) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  return ok;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, FileFailure* why) {
  auto fail = [why](int error) {
    if (why != nullptr) *why = FileFailure{FileErrorOf(error), std::strerror(error)};
    return false;
  };
  mode_t mode = 0666 & ~[] {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
  }();
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    // Permission bits decide, as the read-only attribute does elsewhere: root would
    // otherwise replace a read-only file without a word.
    if ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) return fail(EACCES);
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return fail(errno);
  }
  std::string temp = DirectoryOf(path) + "/.lorvane-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return fail(errno);
  int error = 0;
  if (!WriteAllTo(fd, bytes)) error = errno;
  if (error == 0 && fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    return fail(error);
  }
  // Make the new name itself durable.
  int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace lorvane
