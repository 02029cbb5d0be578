// Reading, replacing and creating files when the path holds what a disk can hold: FIFOs,
// sockets, devices, directories, huge files, links and chains of links, other owners.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "test_support.h"

namespace lorvane {
namespace {

using testing::ReadAll;
using testing::RunInChild;
using testing::RunningAsRoot;
using testing::ScratchDirectory;
using testing::WriteAll;

// Used as user id and as group id alike. Giving a file to it takes root, so the tests that do so
// check RunningAsRoot first. The ACL test meets the same number as text, in "user:65534:rw-".
constexpr uid_t kNobody = 65534;

bool MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // strncpy writes no terminator when the path fills the space it is given. Copying one byte less
  // than the array holds leaves the last byte at the zero set by the initialiser.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);  // the socket file stays
  return ok;
}

// Type, size and modification time: what a write through the path would change.
std::string Fingerprint(const std::string& path) {
  struct stat st;
  // lstat describes a link itself, not its target, so a link that was swapped for a regular file
  // shows up as a changed mode. A path with nothing there gives "missing", which compares equal
  // before and after, so callers need no special case for it.
  if (lstat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_mode) + "/" + std::to_string(st.st_size) + "/" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Lists one level only, without "." and "..", but with names that begin with a dot. A temporary
// file that a save failed to clear away therefore breaks the comparison.
std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// One thing that can stand at a path. `make` builds it and returns false if the system refuses,
// which fails the test at its ASSERT. `scratch` is for cases that need a second file beside the
// path.
struct SpecialCase {
  const char* name;
  std::function<bool(const std::string& path, const std::string& scratch)> make;
  // How a replace of what stands at the path fails; nullopt where a replace goes ahead.
  std::optional<FileError> replace_refused;
};

// Feeds two suites: Unreadable runs every entry, ReplaceRefuses only those with an error in
// replace_refused. The two oversized files are regular files, merely too big to read, so they
// carry nullopt and stay out of the second suite.
const SpecialCase kUnreadable[] = {
    {"Fifo", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0666) == 0; },
     FileError::kNotRegularFile},
    {"LinkToFifo",
     [](const std::string& p, const std::string& d) {
       // A relative link target is resolved from the folder of the link. The link lies directly in
       // the scratch directory, so "fifo" finds the one made just before.
       return mkfifo((d + "/fifo").c_str(), 0666) == 0 && symlink("fifo", p.c_str()) == 0;
     },
     FileError::kNotRegularFile},
    {"Socket", [](const std::string& p, const std::string&) { return MakeSocket(p); },
     FileError::kNotRegularFile},
    {"Directory", [](const std::string& p, const std::string&) { return MakeDirectory(p); },
     FileError::kIsDirectory},
    {"LinkToDevice",
     [](const std::string& p, const std::string&) { return symlink("/dev/zero", p.c_str()) == 0; },
     FileError::kNotRegularFile},
    {"SparseEightGigabytes",
     [](const std::string& p, const std::string&) {
       // The file starts with a valid item, so a reader that took only the first part of a huge
       // file would return "1" instead of the fallback and be caught.
       WriteAll(p, "[s]\r\nk=1\r\n");
       // Growing a file with truncate leaves a hole, so the 8 GiB take almost no disk space. The
       // shift is done in off_t because 8 << 30 does not fit a 32-bit int.
       return truncate(p.c_str(), off_t{8} << 30) == 0;
     },
     std::nullopt},
    {"OneByteOverTheLimit",
     [](const std::string& p, const std::string&) {
       // The two lines before the padding are 5 bytes each, 10 in all. With kMaxReadBytes - 9
       // semicolons the file has kMaxReadBytes + 1 bytes.
       WriteAll(p, "[s]\r\nk=1\r\n" + std::string(kMaxReadBytes - 9, ';'));
       return true;
     },
     std::nullopt},
    {"DanglingLink",
     [](const std::string& p, const std::string&) { return symlink("elsewhere", p.c_str()) == 0; },
     FileError::kNotRegularFile},
};

// gtest looks this function up by the parameter's type when it describes a case; without it, a
// failure would show the struct as raw bytes.
void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

class Unreadable : public ::testing::TestWithParam<SpecialCase> {};

// Each read must end at once; the child's deadline turns a blocking open into a failure.
TEST_P(Unreadable, ReadsAsNothingAtOnceAndNoWriteTouchesIt) {
  ScratchDirectory dir(false);
  const std::string path = dir.Join("Set.ini");
  ASSERT_TRUE(GetParam().make(path, dir.path()));
  const std::string before = Fingerprint(path);
  // Opening a FIFO for reading waits until somebody opens it for writing, and /dev/zero never
  // ends. In the test process either could hang the whole run, so the calls are made in a child
  // whose result tells which step went wrong.
  const int result = RunInChild(
      [&] {
        if (ReadFileBytes(path)) return 1;
        if (ReadIniItem(path, "s", "k", "fallback") != "fallback") return 2;
        if (WriteIniItem(path, "s", "k", "2")) return 3;
        return 0;
      },
      5);
  EXPECT_EQ(result, 0) << "1: read, 2: ReadIniItem, 3: WriteIniItem; -1: blocked or crashed";
  // The fingerprint needs only lstat. Comparing contents would mean reading the very things that
  // block or never end.
  EXPECT_EQ(Fingerprint(path), before);
}

// gtest builds the test names from these strings, so every case name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, Unreadable, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFileBytes, ReadsAFileOfExactlyTheLimitAndThroughLinks) {
  ScratchDirectory dir(false);
  // The limit itself is still allowed: 10 bytes of lines plus kMaxReadBytes - 10 semicolons give
  // exactly kMaxReadBytes. One more byte is the refused OneByteOverTheLimit case.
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
  // Each target has to be resolved from the folder of its own link. Taken from the folder of
  // "first", "../real/file" would point outside the scratch directory.
  ASSERT_TRUE(ReplaceFileAtomically(dir.Join("first"), "new", &why)) << why.system_text;
  EXPECT_EQ(ReadAll(dir.Join("real/file")), "new");
  // read_symlink returns the stored text, so these two checks prove that the links are still links
  // and still spelled as before.
  EXPECT_EQ(std::filesystem::read_symlink(dir.Join("first")), "sub/second");
  EXPECT_EQ(std::filesystem::read_symlink(dir.Join("sub/second")), "../real/file");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"first", "real", "sub"}));
  // The target's folder is checked as well as the top one, since a temporary file could be left
  // beside the real file instead of beside the link.
  EXPECT_EQ(Entries(dir.Join("real")), std::set<std::string>{"file"});
}

// "a" leads to "b" and "b" back to "a", so there is no file at the end to replace. The call has to
// give up by itself, because no child deadline guards this test.
TEST(ReplaceFileAtomically, RefusesALoopOfLinks) {
  ScratchDirectory dir(false);
  ASSERT_EQ(symlink("b", dir.Join("a").c_str()), 0);
  ASSERT_EQ(symlink("a", dir.Join("b").c_str()), 0);
  FileFailure why;
  EXPECT_FALSE(ReplaceFileAtomically(dir.Join("a"), "x", &why));
  EXPECT_EQ(why.error, FileError::kOther);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"a", "b"}));
}

class ReplaceRefuses : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(ReplaceRefuses, WhatIsNoRegularFile) {
  ScratchDirectory dir(false);
  const std::string path = dir.Join("out.xls");
  ASSERT_TRUE(GetParam().make(path, dir.path()));
  const std::string before = Fingerprint(path);
  const std::set<std::string> entries = Entries(dir.path());
  FileFailure why;
  // The error comes back as the child's result, since what the child writes to `why` stays in its
  // own memory. 100 stands for a replace that went ahead, which must not be mistaken for an error
  // value.
  const int result = RunInChild(
      [&] { return ReplaceFileAtomically(path, "new", &why) ? 100 : static_cast<int>(why.error); },
      5);
  // The optional can be dereferenced because RefusedByReplace passes on only the cases that have a
  // value.
  EXPECT_EQ(result, static_cast<int>(*GetParam().replace_refused)) << "-1: blocked or crashed";
  EXPECT_EQ(Fingerprint(path), before);
  EXPECT_EQ(Entries(dir.path()), entries);
}

// Filters before the suite is instantiated, so the cases where a replace goes ahead do not appear
// as tests at all. Of the eight entries, the six with an error remain.
std::vector<SpecialCase> RefusedByReplace() {
  std::vector<SpecialCase> cases;
  for (const SpecialCase& c : kUnreadable) {
    if (c.replace_refused) cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, ReplaceRefuses, ::testing::ValuesIn(RefusedByReplace()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceFileAtomically, KeepsModeOwnerAndGroup) {
  ScratchDirectory dir(false);
  const std::string path = dir.Join("Set.ini");
  WriteAll(path, "old");
  // 0604 is unlike the 0644 a new file gets under the common umask of 022, so the check fails if
  // the mode is not carried over.
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);

  // The mode check above works for any user, so it comes before the skip.
  if (!RunningAsRoot()) LORVANE_SKIP_UNLESS_CI("only root can give a file to nobody");
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  // The saver is root here, so a newly created file would belong to root unless the save hands it
  // to the old owner and group.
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
  // The mount exists only in the child's namespace, so all checks on it, even reading the old file
  // back, are made inside the child. 100 means that the system would not allow the setup, and
  // leads to the skip below.
  const int existing = RunInChild([&] {
    if (!testing::MountTmpfsInOwnNamespace(dir.path(), "size=64k")) return 100;
    WriteAll(dir.Join("old.xls"), "old");
    // The old file has to be written first; after this remount nothing more can be created or
    // changed on the file system.
    if (mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return 100;
    FileFailure why;
    if (ReplaceFileAtomically(dir.Join("old.xls"), "new", &why)) return 1;
    if (why.error != FileError::kReadOnlyFileSystem) return 2;
    if (ReplaceFileAtomically(dir.Join("new.xls"), "new", &why)) return 3;
    if (why.error != FileError::kReadOnlyFileSystem) return 4;
    return ReadAll(dir.Join("old.xls")) == "old" ? 0 : 5;
  });
  if (existing == 100) LORVANE_SKIP_UNLESS_CI("mounting a tmpfs is not allowed here");
  EXPECT_EQ(existing, 0) << "1, 2: the existing file; 3, 4: a new name; 5: the old file changed";
}

// ---- Sticky shared folders: what another user planted is neither followed nor replaced ----

constexpr uid_t kAnotherUser = 1;  // daemon: neither the saving user (root) nor the folder's owner

// The scratch directory holds "shared", a folder of nobody's with the given mode, and
// "outside/real.xls", which a link in "shared" may point at.
struct SharedFolderCase {
  const char* name;
  mode_t folder_mode;
  std::function<bool(const std::string& shared)> plant;  // at shared/report.xls, usually
  const char* save_as;                                   // under shared/
  const char* written;  // under the scratch directory; nullptr: refused
  // Compared only when `written` is nullptr; the cases that succeed carry kNone.
  FileError refused_as;
};

bool LinkOwnedBy(const char* target, const std::string& link, uid_t owner) {
  // lchown changes the owner of the link itself. chown would follow the link and give away
  // real.xls, leaving the link with its creator.
  return symlink(target, link.c_str()) == 0 && lchown(link.c_str(), owner, owner) == 0;
}

bool FileOwnedBy(const std::string& path, uid_t owner) {
  WriteAll(path, "theirs");
  return chown(path.c_str(), owner, owner) == 0;
}

// With the sticky bit set, a link is followed only if it belongs to the saving user or to the
// folder's owner, the same owner rule as Linux's protected_symlinks. Existing files are judged
// alike, with kForeignFile as the refusal. Without the bit, as in the last case, the owner of the
// link does not matter. FolderLinkOfAnotherUser puts the link in the middle of the path, so
// checking just the last name is not enough.
const SharedFolderCase kSharedFolderCases[] = {
    {"LinkOfTheSavingUser", 01777,
     [](const std::string& d) { return LinkOwnedBy("../outside/real.xls", d + "/report.xls", 0); },
     "report.xls", "outside/real.xls", FileError::kNone},
    {"LinkOfTheFolderOwner", 01777,
     [](const std::string& d) {
       return LinkOwnedBy("../outside/real.xls", d + "/report.xls", kNobody);
     },
     "report.xls", "outside/real.xls", FileError::kNone},
    {"LinkOfAnotherUser", 01777,
     [](const std::string& d) {
       return LinkOwnedBy("../outside/real.xls", d + "/report.xls", kAnotherUser);
     },
     "report.xls", nullptr, FileError::kForeignLink},
    {"ChainWithAHopOfAnotherUser", 01777,
     [](const std::string& d) {
       // The saver's own report.xls leads to a hop that belongs to somebody else. Checking the
       // first link alone would let this through, so each link on the way has to be judged.
       return LinkOwnedBy("../outside/real.xls", d + "/hop", kAnotherUser) &&
              LinkOwnedBy("hop", d + "/report.xls", 0);
     },
     "report.xls", nullptr, FileError::kForeignLink},
    {"FolderLinkOfAnotherUser", 01777,
     [](const std::string& d) { return LinkOwnedBy("../outside", d + "/reports", kAnotherUser); },
     "reports/real.xls", nullptr, FileError::kForeignLink},
    {"FileOfAnotherUser", 01777,
     [](const std::string& d) { return FileOwnedBy(d + "/report.xls", kAnotherUser); },
     "report.xls", nullptr, FileError::kForeignFile},
    {"FileOfTheFolderOwner", 01777,
     [](const std::string& d) { return FileOwnedBy(d + "/report.xls", kNobody); }, "report.xls",
     "shared/report.xls", FileError::kNone},
    {"LinkOfAnotherUserWithoutTheStickyBit", 0777,
     [](const std::string& d) {
       return LinkOwnedBy("../outside/real.xls", d + "/report.xls", kAnotherUser);
     },
     "report.xls", "outside/real.xls", FileError::kNone},
};

void PrintTo(const SharedFolderCase& c, std::ostream* out) { *out << c.name; }

class SharedFolder : public ::testing::TestWithParam<SharedFolderCase> {};

TEST_P(SharedFolder, FollowsAndReplacesOnlyWhatTheUserOrTheFolderOwnerPutThere) {
  if (!RunningAsRoot()) LORVANE_SKIP_UNLESS_CI("giving links and files to other users needs root");
  const SharedFolderCase& c = GetParam();
  ScratchDirectory dir(false);
  const std::string shared = dir.Join("shared");
  ASSERT_TRUE(MakeDirectory(shared));
  ASSERT_EQ(chown(shared.c_str(), kNobody, kNobody), 0);
  // chmod ignores the umask, so the folder gets exactly the mode of the case, sticky bit included.
  ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
  ASSERT_TRUE(MakeDirectory(dir.Join("outside")));
  WriteAll(dir.Join("outside/real.xls"), "old");
  ASSERT_TRUE(c.plant(shared));
  // FolderLinkOfAnotherUser plants no report.xls. There the fingerprint is "missing", and the
  // later comparison shows that none was created.
  const std::string planted = Fingerprint(shared + "/report.xls");

  FileFailure why;
  const bool saved = ReplaceFileAtomically(shared + "/" + c.save_as, "new", &why);
  if (c.written != nullptr) {
    EXPECT_TRUE(saved) << why.system_text;
    EXPECT_EQ(ReadAll(dir.Join(c.written)), "new");
  } else {
    EXPECT_FALSE(saved);
    EXPECT_EQ(why.error, c.refused_as) << why.system_text;
    EXPECT_EQ(ReadAll(dir.Join("outside/real.xls")), "old");
    EXPECT_EQ(Fingerprint(shared + "/report.xls"), planted);
  }
  // Holds for success and refusal alike: no temporary file may stay beside the link's target.
  EXPECT_EQ(Entries(dir.Join("outside")), std::set<std::string>{"real.xls"});
}

INSTANTIATE_TEST_SUITE_P(Owners, SharedFolder, ::testing::ValuesIn(kSharedFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Cleanup: only what a killed save of ours left goes ----

constexpr char kOrphan[] = ".lorvane-99999-0123456789abcdef.tmp";

// Holds an exclusive lock on the file in a child process, as a running save does, until the
// object goes.
class LockHolder {
 public:
  // Two pipes keep parent and child in step. The child reports over `ready` whether it has the
  // lock, and the constructor waits for that byte, so held() is settled once the object exists.
  // The child then blocks on `release_` until the destructor closes the other end. If a pipe, the
  // fork, the open or the lock fails, held() stays false.
  explicit LockHolder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      // Ends the child even if the parent never closes its pipe, so the lock cannot be held for
      // longer than 20 seconds.
      alarm(20);
      close(release_[1]);  // so that the parent's close is the end of the pipe
      const int fd = open(path.c_str(), O_RDWR);
      const char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      char done;
      // read returns 0 once the last writing end is closed, which ends the loop. Only an
      // interrupted call is repeated.
      while (read(release_[0], &done, 1) < 0 && errno == EINTR) {
      }
      // _exit leaves out the exit handlers and buffered output that the child copied from the test
      // process at the fork.
      _exit(0);
    }
    // The parent gives up its own writing end before it reads. Otherwise a child that died without
    // a word would leave the read below waiting for ever.
    close(ready[1]);
    close(release_[0]);
    char byte = 0;
    held_ = child_ > 0 && read(ready[0], &byte, 1) == 1 && byte == 1;
    close(ready[0]);
  }
  ~LockHolder() {
    // The close must come before waitpid: the child exits only after it sees the end of the pipe,
    // so the other order would wait until its alarm.
    close(release_[1]);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool held_ = false;
};

// `make` puts something under the name `entry` in the folder, then another file is saved there.
// `removed` tells whether the entry must be gone afterwards.
struct LeftoverCase {
  const char* name;
  const char* entry;
  std::function<bool(const std::string& path, const std::string& folder)> make;
  bool removed;
};

bool OurFile(const std::string& path, const std::string&) {
  WriteAll(path, "leftover");
  return true;
}

// The names that go have a process number without sign, blank or leading zero, then sixteen
// lower-case hex digits and ".tmp" at the very end; the ShortRandomPart case has fifteen. A
// fitting name is not enough: the entry must also be a regular file of the saving user. Process 1
// always runs, yet the file under its number goes, so the number alone protects nothing.
const LeftoverCase kLeftoverCases[] = {
    {"OurOrphan", kOrphan, OurFile, true},
    {"OurOrphanUnderTheNumberOfALiveProcess", ".lorvane-1-0123456789abcdef.tmp", OurFile, true},
    {"SecondNameOfAFinishedFileHere", kOrphan,
     [](const std::string& p, const std::string& d) {
       // Both names belong to one file, so its link count is 2. As the other name lies in the same
       // folder, the temporary one may go, and the contents live on under finished.xls.
       WriteAll(d + "/finished.xls", "whole");
       return link((d + "/finished.xls").c_str(), p.c_str()) == 0;
     },
     true},
    {"NoRandomPart", ".lorvane-99999", OurFile, false},
    {"NoSuffix", ".lorvane-99999-0123456789abcdef", OurFile, false},
    {"BlankBeforeThePid", ".lorvane- 99999-0123456789abcdef.tmp", OurFile, false},
    {"SignedPid", ".lorvane-+99999-0123456789abcdef.tmp", OurFile, false},
    {"PidWithLeadingZero", ".lorvane-099999-0123456789abcdef.tmp", OurFile, false},
    {"LettersAfterThePid", ".lorvane-4000000abc", OurFile, false},
    {"ShortRandomPart", ".lorvane-99999-0123456789abcde.tmp", OurFile, false},
    {"UpperCaseRandomPart", ".lorvane-99999-0123456789ABCDEF.tmp", OurFile, false},
    {"MoreAfterTheSuffix", ".lorvane-99999-0123456789abcdef.tmp.xls", OurFile, false},
    {"AWordForTheRandomPart", ".lorvane-99999-budget.xls", OurFile, false},
    {"NoLeadingDot", "lorvane-99999-0123456789abcdef.tmp", OurFile, false},
    {"AnotherUsersFile", kOrphan,
     [](const std::string& p, const std::string&) { return FileOwnedBy(p, kNobody); }, false},
    {"SecondNameOfAFileElsewhere", kOrphan,
     [](const std::string& p, const std::string& d) {
       // The link count is 2 here too, but the other name lies outside the folder, so the entry
       // has to stay.
       WriteAll(d + "/../elsewhere.xls", "theirs");
       return link((d + "/../elsewhere.xls").c_str(), p.c_str()) == 0;
     },
     false},
    {"SymbolicLink", kOrphan,
     [](const std::string& p, const std::string& d) {
       WriteAll(d + "/../target.xls", "theirs");
       return symlink("../target.xls", p.c_str()) == 0;
     },
     false},
    {"Directory", kOrphan,
     [](const std::string& p, const std::string&) { return MakeDirectory(p); }, false},
};

void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << c.name; }

class Leftover : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(Leftover, TheNextSaveRemovesOnlyOurOwnUnheldTemporaryFiles) {
  if (!RunningAsRoot()) LORVANE_SKIP_UNLESS_CI("giving a file to another user needs root");
  const LeftoverCase& c = GetParam();
  ScratchDirectory dir(false);
  const std::string folder = dir.Join("folder");
  ASSERT_TRUE(MakeDirectory(folder));
  const std::string path = folder + "/" + c.entry;
  ASSERT_TRUE(c.make(path, folder));
  // Taken after `make`, so that it includes elsewhere.xls or target.xls where a case puts them
  // above the folder.
  const std::set<std::string> outside = Entries(dir.path());
  // No cleanup is called for: it happens as part of an ordinary save under another name in the
  // same folder.
  ASSERT_TRUE(ReplaceFileAtomically(folder + "/report.xls", "new"));
  struct stat st;
  // lstat fails once the name is gone. It does not follow links, so a symbolic link that stayed
  // counts as present whatever it points to.
  EXPECT_EQ(lstat(path.c_str(), &st) != 0, c.removed);
  EXPECT_EQ(Entries(dir.path()), outside);  // nothing reached through a link or a second name
  if (FileExists(folder + "/finished.xls")) {
    EXPECT_EQ(ReadAll(folder + "/finished.xls"), "whole");
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, Leftover, ::testing::ValuesIn(kLeftoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A running save in another process holds its temporary file's lock: its file is no leftover,
// whatever its process number says.
TEST(Leftover, AFileHeldByARunningSaveInAnotherProcessStays) {
  ScratchDirectory dir(false);
  const std::string held = dir.Join(kOrphan);
  WriteAll(held, "being written");
  LockHolder save(held);
  // Without the lock the file would be a plain orphan, so the checks below mean something only if
  // the child really holds it.
  ASSERT_TRUE(save.held());
  ASSERT_TRUE(ReplaceFileAtomically(dir.Join("report.xls"), "new"));
  // Both ways of writing a file are tried while the lock is held, and neither may touch the entry.
  ASSERT_TRUE(CreateNewFile(dir.Join("Set.ini"), "defaults"));
  EXPECT_EQ(ReadAll(held), "being written");
}

// ---- Access rules: an ACL, extended attributes and the mode survive a save ----

std::string Command(const std::string& command) {
  std::string out;
  // Error output is merged into the result, so a comparison with "" demands a command that
  // succeeded and also printed no warning.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  return pclose(pipe) == 0 ? out : "failed: " + out;
}

TEST(ReplaceFileAtomically, KeepsTheAccessAclTheAttributesAndTheMode) {
  if (Command("command -v getfacl setfacl").starts_with("failed")) {
    LORVANE_SKIP_UNLESS_CI("getfacl and setfacl are missing (apt-get install acl)");
  }
  ScratchDirectory dir(false);
  const std::string path = dir.Join("Set.ini");
  WriteAll(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // Adding a named user brings in a mask, the union of the group's r-- and the user's rw-, which
  // is rw-. From then on the group bits of the mode show the mask, so 0640 reads as 0660 while the
  // group itself still has r--. Copying the mode bits alone would lose that difference.
  ASSERT_EQ(Command("setfacl -m u:nobody:rw- '" + path + "'"), "");
  ASSERT_EQ(setxattr(path.c_str(), "user.note", "kept", 4, 0), 0) << std::strerror(errno);
  const std::string getfacl = "getfacl -n -c --absolute-names '" + path + "'";
  const std::string acl = Command(getfacl);
  ASSERT_NE(acl.find("user:65534:rw-"), std::string::npos) << acl;
  ASSERT_NE(acl.find("group::r--"), std::string::npos) << acl;
  ASSERT_NE(acl.find("mask::rw-"), std::string::npos) << acl;
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  FileFailure why;
  ASSERT_TRUE(ReplaceFileAtomically(path, "new", &why)) << why.system_text;
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(Command(getfacl), acl);
  char note[16] = {};
  // The value was stored as 4 bytes without a terminator; the zeroed buffer supplies the one
  // EXPECT_STREQ needs.
  EXPECT_EQ(getxattr(path.c_str(), "user.note", note, sizeof note), 4);
  EXPECT_STREQ(note, "kept");
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

// A user who may write the file but is not in its group saves over it: the file becomes the
// saver's, and the saver's group gets what others had, not the old group's read access.
TEST(ReplaceFileAtomically, AnotherUsersFileBecomesTheSaversWithTheGroupNoWiderThanOthers) {
  if (!RunningAsRoot()) LORVANE_SKIP_UNLESS_CI("saving as another user needs root");
  ScratchDirectory dir(false);
  // The save makes a new file in this folder as nobody, who therefore needs write access to the
  // folder and not just to the file.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.Join("report.xls");
  WriteAll(path, "old");
  ASSERT_EQ(chown(path.c_str(), kAnotherUser, kAnotherUser), 0);
  ASSERT_EQ(chmod(path.c_str(), 0662), 0);
  const int result =
      testing::RunAsNobody([&] { return ReplaceFileAtomically(path, "new") ? 0 : 1; });
  ASSERT_EQ(result, 0) << "100: could not become nobody";
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  // In 0662 the old group had 6 and others had 2. The new group gets the 2 of the others, which
  // gives 0622.
  EXPECT_EQ(st.st_mode & 07777, 0622u);
}

// A folder's default ACL that the old file no longer had does not come back with a save.
TEST(ReplaceFileAtomically, GivesNoAccessTheOldFileDidNotHave) {
  if (Command("command -v setfacl").starts_with("failed")) {
    LORVANE_SKIP_UNLESS_CI("setfacl is missing (apt-get install acl)");
  }
  ScratchDirectory dir(false);
  // New files in a folder inherit its default ACL. The old file gets the entry for nobody when it
  // is written and loses it again through setfacl -b, but the file that replaces it is created in
  // the same folder and would inherit it anew.
  ASSERT_EQ(Command("setfacl -d -m u:nobody:rwx '" + dir.path() + "'"), "");
  const std::string path = dir.Join("report.xls");
  WriteAll(path, "old");
  ASSERT_EQ(Command("setfacl -b '" + path + "'"), "");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
  // A null buffer of size 0 only asks how long the attribute is. ENODATA says there is none, so no
  // ACL came along; errno must be read before any other call changes it.
  EXPECT_EQ(getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), -1);
  EXPECT_EQ(errno, ENODATA);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(CreateNewFile, CreatesOnlyWhereNothingAtAllIsThere) {
  ScratchDirectory dir(false);
  WriteAll(dir.Join("file"), "mine");
  ASSERT_TRUE(MakeDirectory(dir.Join("directory")));
  ASSERT_EQ(symlink("elsewhere", dir.Join("dangling").c_str()), 0);
  ASSERT_EQ(symlink("file", dir.Join("link").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0666), 0);
  const std::set<std::string> taken = Entries(dir.path());
  // The five names cover a file, a directory, a FIFO, a link to a file and a link to nothing. Each
  // must be refused without being opened for writing or followed.
  for (const std::string& name : taken) {
    const std::string before = Fingerprint(dir.Join(name));
    EXPECT_FALSE(CreateNewFile(dir.Join(name), "defaults")) << name;
    EXPECT_EQ(Fingerprint(dir.Join(name)), before) << name;
  }
  EXPECT_EQ(Entries(dir.path()), taken);  // no "elsewhere" made through the dangling link
  EXPECT_EQ(ReadAll(dir.Join("file")), "mine");

  EXPECT_TRUE(CreateNewFile(dir.Join("Set.ini"), "defaults"));
  EXPECT_EQ(ReadAll(dir.Join("Set.ini")), "defaults");
  // A missing parent folder is a failure and is not created on the way.
  EXPECT_FALSE(CreateNewFile(dir.Join("missing/Set.ini"), "defaults"));
  // Set.ini is the one addition, 5 + 1 entries, so neither the refused calls nor the successful
  // one left a temporary file.
  EXPECT_EQ(Entries(dir.path()).size(), taken.size() + 1);
}

}  // namespace
}  // namespace lorvane
