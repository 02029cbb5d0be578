/*
 * Checks reading and writing of INI items at two levels: IniLookup and IniUpdate on a buffer of
 * bytes, ReadIniItem and WriteIniItem on a file. Tables of cases cover the parsing rules, the cut
 * at the length limit and the exact bytes an update leaves. The remaining tests cover what depends
 * on the file system, such as permissions, links and replacement of the file. Each of those works
 * in its own scratch directory, while the read table uses fixture files in the source tree.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/gbk.h"
#include "test_support.h"

namespace lorvane {
namespace {

using namespace std::string_view_literals;
using testing::ReadAll;
using testing::RunningAsRoot;
using testing::ScratchDirectory;
using testing::WriteAll;

// Built from the source directory set at compile time, so the tests run from any working
// directory.
std::string FixturePath(std::string_view name) {
  return std::string(LORVANE_SOURCE_DIR) + "/tests/fixtures/ini/" + std::string(name);
}

// Marks "nothing found", so that a missing key is never mistaken for an empty value.
constexpr std::string_view kMissing = "<missing>";

// Names and values are spelt in UTF-8 here and go to the code as GBK.
struct ReadCase {
  const char* name;
  const char* fixture;
  std::string_view section;
  std::string_view key;
  std::optional<std::string_view> value;  // nullopt: not found
};

class ReadIniItemFixture : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadIniItemFixture, ReadsAsTheProfileFunctionsDo) {
  const ReadCase& c = GetParam();
  // The marker goes in as the fallback, so a key that is absent and a key with an empty value give
  // different results.
  std::string got = ReadIniItem(FixturePath(c.fixture), Gbk(c.section), Gbk(c.key), kMissing);
  std::string want = c.value ? Gbk(*c.value) : std::string(kMissing);
  EXPECT_EQ(got, want) << c.fixture << " [" << c.section << "] " << c.key << " -> "
                       << testing::Utf8(got);
}

// Case is ignored for ASCII letters but not inside a GBK pair. 丄 is 81 41 and 乤 is 81 61, so
// folding byte by byte would take 'A' and 'a' in the second byte for the same letter and mix up
// the two keys. The bracket cases guard the same point: a second byte equal to ']' or '[' is part
// of a character and neither opens nor closes a header.
const ReadCase kReadCases[] = {
    {"CrOnlyFirstSection", "cr_only.ini", "a", "k1", "v1"},
    {"CrOnlyLastLineWithoutEnd", "cr_only.ini", "b", "k2", "v2"},
    {"CrOnlyKeyInOtherSection", "cr_only.ini", "a", "k2", std::nullopt},
    {"LfOnly", "lf_only.ini", "a", "k1", "v1"},
    {"LfOnlySecondSection", "lf_only.ini", "B", "K2", "v2"},
    {"SpacedHeaderTrimmed", "spaced_header.ini", "s", "key", "some value"},
    {"RequestedNamesTrimmed", "spaced_header.ini", " s\t", "key ", "some value"},
    {"HeaderRunsToLastBracket", "header_inner_bracket.ini", "a]b", "k", "1"},
    {"HeaderNotCutAtFirstBracket", "header_inner_bracket.ini", "a", "k", "2"},
    {"TabAndCtrlZTrimmed", "spaced_header.ini", "s", "ctl", "v"},
    {"GbkSectionEndingInBracketTrail", "gbk_trail_brackets.ini", "系数塢", "乕", "open"},
    {"GbkKeyWithBackslashTrail", "gbk_trail_brackets.ini", "系数塢", "乗", "backslash"},
    {"GbkKeyWithLetterTrail", "gbk_trail_brackets.ini", "系数塢", "丄", "upper"},
    {"GbkTrailLetterNotCaseFolded", "gbk_trail_brackets.ini", "系数塢", "乤", std::nullopt},
    {"GbkBracketTrailAfterHeader", "gbk_trail_brackets.ini", "一", "甲", "after"},
    {"GbkBracketTrailDoesNotCloseHeader", "gbk_trail_brackets.ini", "一", "乙", "no header"},
    {"GbkUnclosedHeaderIsNoSection", "gbk_trail_brackets.ini", "乙", "乙", std::nullopt},
    {"Utf8BomHidesFirstHeader", "utf8_bom.ini", "系数", "k", std::nullopt},
    {"Utf8BomLeavesLaterSections", "utf8_bom.ini", "后", "k", "2"},
    {"Utf8BomHarmlessBeforeComment", "utf8_bom_comment_first.ini", "s", "k", "1"},
    {"DuplicateKeyFirstWins", "duplicates.ini", "s", "k", "first"},
    {"DuplicateSectionFirstWins", "duplicates.ini", "S", "K", "first"},
    {"KeyOnlyInLaterDuplicateHidden", "duplicates.ini", "s", "only_later", std::nullopt},
    {"DoubleQuotesStripped", "quoted_values.ini", "q", "dq", "a b"},
    {"SingleQuotesKeepBlanks", "quoted_values.ini", "q", "sq", "  lead"},
    {"MismatchedQuotesKept", "quoted_values.ini", "q", "mixed", "\"abc'"},
    {"LoneQuoteKept", "quoted_values.ini", "q", "single", "\""},
    {"OnePairOfDoubledQuotesStripped", "quoted_values.ini", "q", "doubled", "'x'"},
    {"InnerQuotesKept", "quoted_values.ini", "q", "inner", "a\"b\""},
    {"EmptyQuotes", "quoted_values.ini", "q", "empty", ""},
    {"QuotesInsideBlanks", "quoted_values.ini", "q", "spaced", " x "},
    {"CommentBeforeSectionIgnored", "comment_with_equals.ini", "c", "k", "real ;not a comment"},
    {"IndentedCommentIsNoKey", "comment_with_equals.ini", "c", "x", std::nullopt},
    {"HashIsNoComment", "comment_with_equals.ini", "c", "#h", "hash"},
    {"LineWithoutEqualsIsNoKey", "comment_with_equals.ini", "c", "noequals", std::nullopt},
    {"UnclosedHeaderIsAKeyLine", "comment_with_equals.ini", "c", "[d", "e"},
    {"KeysBeforeFirstHeaderInNoSection", "keys_before_header.ini", "s", "k", std::nullopt},
    {"MissingSection", "lf_only.ini", "c", "k1", std::nullopt},
    {"MissingFile", "no_such_file.ini", "a", "k1", std::nullopt},
};

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadIniItemFixture, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadIniItem, EmptyNamesAfterLeadingControlsGiveTheFallback) {
  ScratchDirectory dir;
  std::string path = dir.Join("a.ini");
  WriteAll(path, "[]\r\n=nameless\r\n[s]\r\nk=v\r\n");
  // The buffer level does reach the empty names; the file function must not.
  std::string value;
  ASSERT_TRUE(IniLookup(ReadAll(path), "", "", &value));
  EXPECT_EQ(value, "nameless");

  EXPECT_EQ(ReadIniItem(path, "", "", "fb"), "fb");
  // Leading control bytes and blanks are stripped before the test for emptiness, so a name made
  // only of them counts as empty.
  EXPECT_EQ(ReadIniItem(path, "\x01 \t", "k", "fb"), "fb");
  EXPECT_EQ(ReadIniItem(path, "s", "\x1f\x20", "fb"), "fb");
  EXPECT_EQ(ReadIniItem(" \t", "s", "k", "fb"), "fb");
  // Leading control bytes are skipped in all three and the item is found.
  EXPECT_EQ(ReadIniItem("\x01 " + path, "\x02s", "\tk", "fb"), "v");
  // Without a fallback argument a missing key gives an empty string.
  EXPECT_EQ(ReadIniItem(path, "s", "none"), "");
  EXPECT_EQ(ReadIniItem(dir.path(), "s", "k", "fb"), "fb");  // a directory is no file
}

struct TruncationCase {
  const char* name;
  std::string value;
  size_t expected_length;
};

// A value read from a file is at most 10239 bytes long. When that limit falls inside a GBK pair
// the whole pair is dropped, so the result never ends in half a character.
class ReadIniItemTruncation : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(ReadIniItemTruncation, CutsOnACharacterBoundary) {
  const TruncationCase& c = GetParam();
  ScratchDirectory dir;
  std::string path = dir.Join("long.ini");
  WriteAll(path, "[s]\r\nk=" + c.value + "\r\n");
  std::string got = ReadIniItem(path, "s", "k");
  ASSERT_EQ(got.size(), c.expected_length);
  EXPECT_EQ(got, c.value.substr(0, c.expected_length));
}

const std::string kPair = "\xCA\xFD";  // one GBK character

// In the first case 10238 letters and a pair make 10240 bytes. A cut at 10239 would keep only the
// pair's first byte, so 10238 remain. With one letter fewer the pair ends exactly at 10239 and
// stays.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadIniItemTruncation,
    ::testing::Values(
        TruncationCase{"PairAcrossTheLimitDropped", std::string(10238, 'a') + kPair, 10238},
        TruncationCase{"PairEndingAtTheLimitKept", std::string(10237, 'a') + kPair + "b", 10239},
        TruncationCase{"SingleBytesCutAtTheLimit", std::string(10240, 'a'), 10239},
        TruncationCase{"ExactlyAtTheLimitWhole", std::string(10237, 'a') + kPair, 10239},
        TruncationCase{"AllPairsOddLimit",
                       [] {
                         // 5200 pairs are 10400 bytes. The limit is odd, so 5119 whole pairs fit,
                         // which is 10238 bytes.
                         std::string s;
                         for (int i = 0; i < 5200; ++i) s += kPair;
                         return s;
                       }(),
                       10238}),
    [](const auto& info) { return std::string(info.param.name); });

// The texts are string views because one case holds NUL bytes, where a C string would end early.
struct UpdateCase {
  const char* name;
  std::string_view before;
  std::string_view section;
  std::string_view key;
  std::string_view value;
  std::string_view after;
  // Differs from the value when reading trims what was written: " x " is stored with its blanks
  // and read back as "x".
  std::optional<std::string_view> read_as = std::nullopt;  // when not the value itself
};

class IniUpdateBytes : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(IniUpdateBytes, ChangesOnlyWhatItMust) {
  const UpdateCase& c = GetParam();
  std::string before = Gbk(c.before);
  std::string after = IniUpdate(before, Gbk(c.section), Gbk(c.key), Gbk(c.value));
  EXPECT_EQ(after, Gbk(c.after)) << testing::Utf8(after);
  std::string value;
  // Looking the key up again proves that the new line landed where a read finds it, not merely
  // that the bytes match.
  ASSERT_TRUE(IniLookup(after, Gbk(c.section), Gbk(c.key), &value));
  EXPECT_EQ(value, Gbk(c.read_as.value_or(c.value)));
}

// A replaced line is rewritten as key=value with the key's old spelling and its own line end. A
// line that is added ends in CR LF whatever the rest of the file uses. It goes after the section's
// last key, ahead of blank lines, comments and free text, or right after the header when the
// section has no keys. With duplicate sections only the first one counts: y is added to [a]
// although the later [A] already has it.
const UpdateCase kUpdateCases[] = {
    {"ReplaceKeepsOtherBytes", "; c\n[a]\r\n  k = old  \r\nx=1\rtail", "a", "k", "new",
     "; c\n[a]\r\nk=new\r\nx=1\rtail"},
    {"ReplaceKeepsKeySpelling", "[A]\r\nKey=1\r\n", "a", "KEY", "2", "[A]\r\nKey=2\r\n"},
    {"ReplaceWithEmptyValue", "[a]\r\nk=old\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
    {"ReplaceLastLineWithoutEnd", "[a]\r\nk=old", "a", "k", "v", "[a]\r\nk=v"},
    {"ReplaceOnlyFirstDuplicate", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3", "[a]\r\nk=3\r\nk=2\r\n"},
    {"UnchangedValueUntouched", "[a]\r\n k = \"v\" \r\n", "a", "k", "v", "[a]\r\n k = \"v\" \r\n"},
    {"AddAfterLastKeyOfSection", "[a]\r\nx=1\r\n\r\n; note\r\nfree text\r\n[b]\r\ny=2\r\n", "a",
     "k", "v", "[a]\r\nx=1\r\nk=v\r\n\r\n; note\r\nfree text\r\n[b]\r\ny=2\r\n"},
    {"AddAfterHeaderOfEmptySection", "[a]\r\n; only a comment\r\n[b]\r\n", "a", "k", "v",
     "[a]\r\nk=v\r\n; only a comment\r\n[b]\r\n"},
    {"AddAfterHeaderWithoutEnd", "[a]", "a", "k", "v", "[a]\r\nk=v\r\n"},
    {"AddAfterLastKeyWithoutEnd", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
    {"AddIntoLfFileUsesCrLf", "[a]\nx=1\n[b]\n", "a", "k", "v", "[a]\nx=1\nk=v\r\n[b]\n"},
    {"AddIntoCrFileAfterBareCr", "[a]\rx=1\r[b]\r", "a", "k", "v", "[a]\rx=1\rk=v\r\n[b]\r"},
    {"AddToFirstDuplicateSection", "[a]\r\nx=1\r\n[A]\r\ny=2\r\n", "a", "y", "v",
     "[a]\r\nx=1\r\ny=v\r\n[A]\r\ny=2\r\n"},
    {"AddSectionToEmptyBuffer", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
    {"AddSectionAfterFinalLineEnd", "[a]\r\nx=1\r\n", "b", "k", "v",
     "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"AddSectionAfterFinalLf", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\r\nk=v\r\n"},
    // The bytes observed on Windows for a file with NULs and no final line end.
    {"AddSectionWithoutFinalLineEnd", "Data \0 before \0 first \0 section"sv, "section1", "key1",
     "string1", "Data \0 before \0 first \0 section\r\n[section1]\r\nkey1=string1\r\n"sv},
    {"GbkBracketTrailSectionFound", "[系数塢]\r\nx=1\r\n", "系数塢", "乗", "v",
     "[系数塢]\r\nx=1\r\n乗=v\r\n"},
    {"GbkBracketTrailSectionAdded", "[一]乚\r\n", "系数塢", "k", "v",
     "[一]乚\r\n[系数塢]\r\nk=v\r\n"},
    {"GbkTrailLetterIsAnotherKey", "[s]\r\n丄=1\r\n", "s", "乤", "2", "[s]\r\n丄=1\r\n乤=2\r\n"},
    {"ValueWrittenWithoutTrimming", "[s]\r\n", "s", "k", " x ", "[s]\r\nk= x \r\n", "x"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniUpdateBytes, ::testing::ValuesIn(kUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The BOM bytes are no GBK text, so this case cannot go through the table's conversion.
TEST(IniUpdate, AddsTheSectionAgainBehindAUtf8Bom) {
  const std::string bom = "\xEF\xBB\xBF";
  // Only the text passes through Gbk; the BOM is joined on as raw bytes.
  const std::string before = bom + Gbk("[系数]\r\nk=1\r\n");
  std::string after = IniUpdate(before, Gbk("系数"), "k", "2");
  // The BOM hides the first header from the search, so the section counts as missing. A second one
  // is appended and the old k=1 stays as it was.
  EXPECT_EQ(after, before + Gbk("[系数]\r\nk=2\r\n"));
}

TEST(WriteIniItem, BuildsTheFileAsWindowsDoes) {
  ScratchDirectory dir;
  std::string path = dir.Join("new.ini");
  EXPECT_TRUE(WriteIniItem(path, "App1", "key1", "string1"));
  EXPECT_TRUE(WriteIniItem(path, "App1", "key2", "string2"));
  EXPECT_TRUE(WriteIniItem(path, "App2", "key4", "string4"));
  // Written after App2 exists, so key3 has to be inserted in the middle of the file and not at its
  // end.
  EXPECT_TRUE(WriteIniItem(path, "App1", "key3", "string3"));
  EXPECT_TRUE(WriteIniItem(path, "App3", "key5", "string5"));
  EXPECT_EQ(ReadAll(path),
            "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
            "[App3]\r\nkey5=string5\r\n");
  EXPECT_EQ(ReadIniItem(path, "app1", "KEY3"), "string3");
}

TEST(WriteIniItem, WritesGbkNamesAndSkipsLeadingControls) {
  ScratchDirectory dir;
  std::string path = dir.Join("Set.ini");
  // Path, section and key each start with bytes to be skipped. Reading the plain path back shows
  // that none of them got into the file name or the text.
  ASSERT_TRUE(WriteIniItem(" \t" + path, "\x01" + Gbk("系数"), "\x1f" + Gbk("同城量系数"), "0.29"));
  EXPECT_EQ(ReadAll(path), Gbk("[系数]\r\n同城量系数=0.29\r\n"));
  EXPECT_EQ(ReadIniItem(path, Gbk("系数"), Gbk("同城量系数")), "0.29");
}

TEST(WriteIniItem, RefusesEmptyNamesAndWritesNothing) {
  ScratchDirectory dir;
  std::string path = dir.Join("a.ini");
  EXPECT_FALSE(WriteIniItem(path, "\x01 \t", "k", "v"));
  EXPECT_FALSE(WriteIniItem(path, "s", "", "v"));
  EXPECT_FALSE(WriteIniItem("  ", "s", "k", "v"));
  // The first two calls had a usable path, so this shows that the names are checked before a file
  // is created.
  EXPECT_FALSE(FileExists(path));
}

TEST(WriteIniItem, RefusesMissingDirectory) {
  ScratchDirectory dir;
  std::string missing = dir.Join("Data");
  EXPECT_FALSE(WriteIniItem(missing + "/Set.ini", "s", "k", "v"));
  // The missing folder must not be created on the way.
  EXPECT_FALSE(FileExists(missing));
}

TEST(WriteIniItem, RefusesReadOnlyFileAndKeepsIt) {
  ScratchDirectory dir;
  std::string path = dir.Join("ro.ini");
  const std::string original = "[s]\r\nk=1\r\n";
  WriteAll(path, original);
  // A rename needs write permission on the folder, not on the file it replaces. Mode 0444
  // therefore protects the file only if the write looks at the file's own mode too.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(WriteIniItem(path, "s", "k", "2"));
  // Adding a key must be refused just as changing one is.
  EXPECT_FALSE(WriteIniItem(path, "s", "new", "2"));
  EXPECT_EQ(ReadAll(path), original);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(WriteIniItem, RefusesDirectoryAtThePath) {
  ScratchDirectory dir;
  std::string path = dir.Join("Set.ini");
  ASSERT_TRUE(MakeDirectory(path));
  EXPECT_FALSE(WriteIniItem(path, "s", "k", "v"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Root reads any file, so as root the write runs as nobody, in a folder and on a file of nobody's.
TEST(WriteIniItem, LeavesAnUnreadableFileAlone) {
  ScratchDirectory dir;
  std::string path = dir.Join("wo.ini");
  const std::string original = "[s]\r\nk=1\r\nother=keep\r\n";
  WriteAll(path, original);
  ASSERT_EQ(chmod(path.c_str(), 0200), 0);
  // Taking the unreadable file as empty would replace it by a file holding one key.
  auto write = [&] { return WriteIniItem(path, "s", "k", "2") ? 1 : 0; };
  if (RunningAsRoot()) {
    // The folder changes hands as well. Otherwise the write could fail for want of permission on
    // the folder, and the test would say nothing about the unreadable file.
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(testing::RunAsNobody(write), 0) << "1: written; 100: could not become nobody";
  } else {
    EXPECT_EQ(write(), 0);
  }
  // Makes the file readable again for the comparison, which a user other than root could not do at
  // mode 0200.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(ReadAll(path), original);
}

TEST(WriteIniItem, WritesThroughALinkAndKeepsIt) {
  ScratchDirectory dir;
  ASSERT_TRUE(MakeDirectory(dir.Join("Data")));
  WriteAll(dir.Join("shared.ini"), "[s]\r\nk=1\r\n");
  // A relative target is resolved from the folder that holds the link, so it names shared.ini one
  // level above Data.
  ASSERT_EQ(symlink("../shared.ini", dir.Join("Data/Set.ini").c_str()), 0);
  EXPECT_TRUE(WriteIniItem(dir.Join("Data/Set.ini"), "s", "k", "2"));
  EXPECT_EQ(ReadAll(dir.Join("shared.ini")), "[s]\r\nk=2\r\n");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. A rename onto the link's own path
  // would have left a regular file here.
  ASSERT_EQ(lstat(dir.Join("Data/Set.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(WriteIniItem, RefusesToGrowTheFilePastWhatAReadTakes) {
  ScratchDirectory dir;
  const std::string path = dir.Join("Set.ini");
  // The two lines take 10 bytes, so the file is 10 short of the limit. Putting 20 bytes in place
  // of the value's one adds 19 and would end 9 past it.
  const std::string original = "[s]\r\nk=1\r\n" + std::string(kMaxReadBytes - 20, ';');
  WriteAll(path, original);
  EXPECT_FALSE(WriteIniItem(path, "s", "k", std::string(20, 'v')));
  EXPECT_EQ(ReadAll(path), original);
  // The same file takes a value of equal length, so the refusal above came from the growth and not
  // from the file's size as it stood.
  EXPECT_TRUE(WriteIniItem(path, "s", "k", "2"));
}

TEST(WriteIniItem, SameValueDoesNotRewriteTheFile) {
  ScratchDirectory dir;
  std::string path = dir.Join("a.ini");
  WriteAll(path, "[s]\r\nk = 'v'\r\n");
  // A file put in place by rename has another inode than the one it replaces, so the number tells
  // whether a write took place.
  auto inode = [&path] {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  // The stored 'v' is compared as it reads, without its quotes, so it equals v and the line keeps
  // its blanks and quotes.
  EXPECT_TRUE(WriteIniItem(path, "s", "k", "v"));
  EXPECT_EQ(inode(), before);
  EXPECT_TRUE(WriteIniItem(path, "s", "k", "w"));
  EXPECT_NE(inode(), before);  // replaced by rename
  EXPECT_EQ(ReadAll(path), "[s]\r\nk=w\r\n");
}

}  // namespace
}  // namespace lorvane
