// Reading, replacing and creating files when the path holds what a disk can hold: FIFOs,
// sockets, devices, directories, huge files, links and chains of links, other owners.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/ini.h"
#include "test_support.h"

namespace lorvane {
namespace {

using testing::ReadAll;
using testing::RunInChild;
using testing::RunningAsRoot;
using testing::ScratchDirectory;
using testing::WriteAll;

constexpr uid_t kNobody = 65534;

bool MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);  // the socket file stays
  return ok;
}

// Type, size and modification time: what a write through the path would change.
std::string Fingerprint(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_mode) + "/" + std::to_string(st.st_size) + "/" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct SpecialCase {
  const char* name;
  std::function<bool(const std::string& path, const std::string& scratch)> make;
};

const SpecialCase kUnreadable[] = {
    {"Fifo", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0666) == 0; }},
    {"LinkToFifo",
     [](const std::string& p, const std::string& d) {
       return mkfifo((d + "/fifo").c_str(), 0666) == 0 && symlink("fifo", p.c_str()) == 0;
     }},
    {"Socket", [](const std::string& p, const std::string&) { return MakeSocket(p); }},
    {"Directory", [](const std::string& p, const std::string&) { return MakeDirectory(p); }},
    {"LinkToDevice",
     [](const std::string& p, const std::string&) { return symlink("/dev/zero", p.c_str()) == 0; }},
    {"SparseEightGigabytes",
     [](const std::string& p, const std::string&) {
       WriteAll(p, "[s]\r\nk=1\r\n");
       return truncate(p.c_str(), off_t{8} << 30) == 0;
     }},
    {"OneByteOverTheLimit",
     [](const std::string& p, const std::string&) {
       WriteAll(p, "[s]\r\nk=1\r\n" + std::string(kMaxReadBytes - 9, ';'));
       return true;
     }},
    {"DanglingLink",
     [](const std::string& p, const std::string&) { return symlink("elsewhere", p.c_str()) == 0; }},
};

void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

class Unreadable : public ::testing::TestWithParam<SpecialCase> {};

// Each read must end at once; the child's deadline turns a blocking open into a failure.
TEST_P(Unreadable, ReadsAsNothingAtOnceAndNoWriteTouchesIt) {
  ScratchDirectory dir(false);
  const std::string path = dir.Join("Set.ini");
  ASSERT_TRUE(GetParam().make(path, dir.path()));
  const std::string before = Fingerprint(path);
  const int result = RunInChild(
      [&] {
        if (ReadFileBytes(path)) return 1;
        if (ReadIniItem(path, "s", "k", "fallback") != "fallback") return 2;
        if (WriteIniItem(path, "s", "k", "2")) return 3;
        return 0;
      },
      5);
  EXPECT_EQ(result, 0) << "1: read, 2: ReadIniItem, 3: WriteIniItem; -1: blocked or crashed";
  EXPECT_EQ(Fingerprint(path), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, Unreadable, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFileBytes, ReadsAFileOfExactlyTheLimitAndThroughLinks) {
  ScratchDirectory dir(false);
  const std::string bytes = "[s]\r\nk=1\r\n" + std::string(kMaxReadBytes - 10, ';');
  WriteAll(dir.Join("full.ini"), bytes);
  ASSERT_EQ(symlink("full.ini", dir.Join("link").c_str()), 0);
  EXPECT_EQ(ReadFileBytes(dir.Join("link")), bytes);
  EXPECT_EQ(ReadIniItem(dir.Join("link"), "s", "k"), "1");
}

TEST(ReplaceFileAtomically, FollowsAChainOfLinksAndKeepsThem) {
  ScratchDirectory dir(false);
  ASSERT_TRUE(MakeDirectory(dir.Join("real")));
  WriteAll(dir.Join("real/file"), "old");
  // first -> sub/second (relative to the first link) -> ../real/file (relative to the second).
  ASSERT_TRUE(MakeDirectory(dir.Join("sub")));
  ASSERT_EQ(symlink("../real/file", dir.Join("sub/second").c_str()), 0);
  ASSERT_EQ(symlink("sub/second", dir.Join("first").c_str()), 0);

  FileFailure why;
  ASSERT_TRUE(ReplaceFileAtomically(dir.Join("first"), "new", &why)) << why.system_text;
  EXPECT_EQ(ReadAll(dir.Join("real/file")), "new");
  EXPECT_EQ(std::filesystem::read_symlink(dir.Join("first")), "sub/second");
  EXPECT_EQ(std::filesystem::read_symlink(dir.Join("sub/second")), "../real/file");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"first", "real", "sub"}));
  EXPECT_EQ(Entries(dir.Join("real")), std::set<std::string>{"file"});
}

TEST(ReplaceFileAtomically, RefusesALoopOfLinks) {
  ScratchDirectory dir(false);
  ASSERT_EQ(symlink("b", dir.Join("a").c_str()), 0);
  ASSERT_EQ(symlink("a", dir.Join("b").c_str()), 0);
  FileFailure why;
  EXPECT_FALSE(ReplaceFileAtomically(dir.Join("a"), "x", &why));
  EXPECT_EQ(why.error, FileError::kOther);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"a", "b"}));
}

struct RefusedCase {
  SpecialCase what;
  FileError error;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what.name; }

class ReplaceRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ReplaceRefuses, WhatIsNoRegularFile) {
  ScratchDirectory dir(false);
  const std::string path = dir.Join("out.xls");
  ASSERT_TRUE(GetParam().what.make(path, dir.path()));
  const std::string before = Fingerprint(path);
  const std::set<std::string> entries = Entries(dir.path());
  FileFailure why;
  const int result = RunInChild(
      [&] { return ReplaceFileAtomically(path, "new", &why) ? 100 : static_cast<int>(why.error); },
      5);
  EXPECT_EQ(result, static_cast<int>(GetParam().error)) << "-1: blocked or crashed";
  EXPECT_EQ(Fingerprint(path), before);
  EXPECT_EQ(Entries(dir.path()), entries);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReplaceRefuses,
                         ::testing::Values(RefusedCase{kUnreadable[0], FileError::kNotRegularFile},
                                           RefusedCase{kUnreadable[1], FileError::kNotRegularFile},
                                           RefusedCase{kUnreadable[2], FileError::kNotRegularFile},
                                           RefusedCase{kUnreadable[3], FileError::kIsDirectory},
                                           RefusedCase{kUnreadable[4], FileError::kNotRegularFile},
                                           RefusedCase{kUnreadable[7], FileError::kNotRegularFile}),
                         [](const auto& info) { return std::string(info.param.what.name); });

TEST(ReplaceFileAtomically, KeepsModeOwnerAndGroup) {
  ScratchDirectory dir(false);
  const std::string path = dir.Join("Set.ini");
  WriteAll(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);

  if (!RunningAsRoot()) GTEST_SKIP() << "only root can give a file to nobody";
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_TRUE(ReplaceFileAtomically(path, "newer"));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadAll(path), "newer");
}

// The saved name gets a new file; the other names keep the old one, as after any rename.
TEST(ReplaceFileAtomically, AFileWithTwoNamesIsReplacedUnderTheSavedNameOnly) {
  ScratchDirectory dir(false);
  WriteAll(dir.Join("a"), "old");
  ASSERT_EQ(link(dir.Join("a").c_str(), dir.Join("b").c_str()), 0);
  ASSERT_TRUE(ReplaceFileAtomically(dir.Join("a"), "new"));
  EXPECT_EQ(ReadAll(dir.Join("a")), "new");
  EXPECT_EQ(ReadAll(dir.Join("b")), "old");
}

TEST(ReplaceFileAtomically, NamesAReadOnlyFileSystemAsSuch) {
  ScratchDirectory dir(false);
  const int existing = RunInChild([&] {
    if (!testing::MountTmpfsInOwnNamespace(dir.path(), "size=64k")) return 100;
    WriteAll(dir.Join("old.xls"), "old");
    if (mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return 100;
    FileFailure why;
    if (ReplaceFileAtomically(dir.Join("old.xls"), "new", &why)) return 1;
    if (why.error != FileError::kReadOnlyFileSystem) return 2;
    if (ReplaceFileAtomically(dir.Join("new.xls"), "new", &why)) return 3;
    if (why.error != FileError::kReadOnlyFileSystem) return 4;
    return ReadAll(dir.Join("old.xls")) == "old" ? 0 : 5;
  });
  if (existing == 100) GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_EQ(existing, 0) << "1, 2: the existing file; 3, 4: a new name; 5: the old file changed";
}

TEST(CreateNewFile, CreatesOnlyWhereNothingAtAllIsThere) {
  ScratchDirectory dir(false);
  WriteAll(dir.Join("file"), "mine");
  ASSERT_TRUE(MakeDirectory(dir.Join("directory")));
  ASSERT_EQ(symlink("elsewhere", dir.Join("dangling").c_str()), 0);
  ASSERT_EQ(symlink("file", dir.Join("link").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0666), 0);
  const std::set<std::string> taken = Entries(dir.path());
  for (const std::string& name : taken) {
    const std::string before = Fingerprint(dir.Join(name));
    EXPECT_FALSE(CreateNewFile(dir.Join(name), "defaults")) << name;
    EXPECT_EQ(Fingerprint(dir.Join(name)), before) << name;
  }
  EXPECT_EQ(Entries(dir.path()), taken);  // no "elsewhere" made through the dangling link
  EXPECT_EQ(ReadAll(dir.Join("file")), "mine");

  EXPECT_TRUE(CreateNewFile(dir.Join("Set.ini"), "defaults"));
  EXPECT_EQ(ReadAll(dir.Join("Set.ini")), "defaults");
  EXPECT_FALSE(CreateNewFile(dir.Join("missing/Set.ini"), "defaults"));
  EXPECT_EQ(Entries(dir.path()).size(), taken.size() + 1);
}

}  // namespace
}  // namespace lorvane
