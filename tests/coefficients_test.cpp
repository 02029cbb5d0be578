// The coefficient file: its default bytes, where it lies, and what each member reads.
#include "report/coefficients.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "coefficients_support.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/program_path.h"
#include "test_support.h"

namespace lorvane {
namespace {

// The default text is held in GBK, so the sizes here count two bytes for a Chinese character.
TEST(DefaultSetIniText, IsExactlyTheTenLines) {
  const std::string& text = DefaultSetIniText();
  ASSERT_EQ(text.size(), 186u);
  // The header as raw bytes, so that a byte order mark or another encoding shows here, before any
  // decoding.
  EXPECT_EQ(text.substr(0, 8), "\x5B\xCF\xB5\xCA\xFD\x5D\x0D\x0A");
  EXPECT_EQ(text.substr(184), "\r\n");
  EXPECT_EQ(testing::Utf8(text),
            "[系数]\r\n同城量系数=0.29\r\n同城信件系数=0.27\r\n异地信件系数=0.22\r\n"
            "同城收入系数=0.00055\r\n同信件费系数=0.0005\r\n异地收入系数=0.0008\r\n"
            "异信件费系数=0.0008\r\n电商同城系数=0.37\r\n电商异地系数=0.38\r\n");
}

// The second directory must show in the second call: a path remembered from the first one would
// fail.
TEST(SetIniPath, FollowsTheProgramDirectory) {
  SetProgramDirectoryForTesting("/opt/report");
  EXPECT_EQ(SetIniPath(), "/opt/report/Data/Set.ini");
  SetProgramDirectoryForTesting("");
  EXPECT_EQ(SetIniPath(), GetProgramDirectory() + "/Data/Set.ini");
  // "/Data/Set.ini" is appended as it stands, so a slash at the end here would double up in the
  // path.
  EXPECT_NE(GetProgramDirectory().back(), '/');
}

// Load fills the set with -123 first, so a member the loader skips cannot pass for a default.
TEST_F(StoreTest, FirstStartWritesTheDefaultsAndLoadsThem) {
  WriteDefaultSetIniIfMissing();
  EXPECT_EQ(testing::ReadAll(SetIniPath()), DefaultSetIniText());
  CoefficientSet set = Load();
  // In the order of the lines in the default file. The comparison is exact: the reader has to
  // arrive at the same double the compiler makes of each literal.
  const double expected[] = {0.29, 0.27, 0.22, 0.00055, 0.0005, 0.0008, 0.0008, 0.37, 0.38};
  for (size_t i = 0; i < kCoefficientCount; ++i) EXPECT_EQ(set.values[i], expected[i]) << i;
}

TEST_F(StoreTest, WritesWhenOnlyDataExists) {
  MakeDirectory(SetIniDirectory());
  WriteDefaultSetIniIfMissing();
  EXPECT_EQ(testing::ReadAll(SetIniPath()), DefaultSetIniText());
}

TEST_F(StoreTest, ExistingFileIsNeverTouched) {
  // Being there is what counts, not the content: an empty file and one without any section both
  // stay byte for byte. Each round overwrites the file of the round before.
  for (const char* content : {"", "[系数]\r\n同城量系数=0.5\r\n", "garbage"}) {
    WriteSetIni(content);
    WriteDefaultSetIniIfMissing();
    EXPECT_EQ(testing::ReadAll(SetIniPath()), Gbk(content));
  }
}

// Anything standing at the path keeps the default file from being written. Loading from a
// directory then gives zeros, where a default file would have given 0.29 and the rest.
TEST_F(StoreTest, DirectoryNamedSetIniCountsAsPresent) {
  MakeDirectory(SetIniDirectory());
  MakeDirectory(SetIniPath());
  WriteDefaultSetIniIfMissing();
  CoefficientSet set = Load();
  for (double value : set.values) EXPECT_EQ(value, 0);
}

// A plain TEST, since the StoreTest fixture would bring a writable program directory of its own.
TEST(StoreUnwritable, NoFileMeansZeros) {
  // /proc cannot be written, not even by root.
  SetProgramDirectoryForTesting("/proc/self");
  WriteDefaultSetIniIfMissing();
  CoefficientSet set;
  // Any value but 0 will do: the loader has to write the zeros itself when it finds no file.
  set.values.fill(7);
  LoadCoefficients(set);
  for (double value : set.values) EXPECT_EQ(value, 0);
  // The program directory is set for the whole process, so /proc/self must not stay behind for the
  // tests that follow.
  SetProgramDirectoryForTesting("");
}

// Each case varies one line and checks three members: the varied key, a good key after it, and a
// key the file never has.
TEST_F(StoreTest, WhatEachMemberReceives) {
  struct Case {
    const char* name;
    const char* value_line;  // the line for 同城量系数, or "" for none
    double expected;
  };
  // A value is read as far as it makes a number: "0.31xyz" gives 0.31, "abc" gives 0. Blanks
  // before it are skipped, full-width digits count as plain ones, and an exponent may have two
  // digits or three.
  const Case cases[] = {
      {"plain", "同城量系数=0.29", 0.29},
      {"no_key", "", 0},
      {"empty_value", "同城量系数=", 0},
      {"letters", "同城量系数=abc", 0},
      {"number_then_text", "同城量系数=0.31xyz", 0.31},
      {"blanks_before", "同城量系数=   0.33", 0.33},
      {"full_width", "同城量系数=０．３５", 0.35},
      {"exponent_three_digits", "同城量系数=9e-005", 0.00009},
      {"exponent_two_digits", "同城量系数=9e-05", 0.00009},
      {"negative", "同城量系数=-0.1", -0.1},
  };
  for (const Case& c : cases) {
    std::string file = "[系数]\r\n";
    // In the "no_key" case the line is left out altogether, which is not the same as a key with an
    // empty value.
    if (*c.value_line) file += std::string(c.value_line) + "\r\n";
    // Must read 0.27 in every case: a bad value on the line above may not spoil the next key.
    file += "同城信件系数=0.27\r\n";
    WriteSetIni(file);
    CoefficientSet set = Load();
    EXPECT_EQ(set[CoefficientKey::kSameCityVolume], c.expected) << c.name;
    EXPECT_EQ(set[CoefficientKey::kSameCityLetters], 0.27) << c.name;
    EXPECT_EQ(set[CoefficientKey::kInterCityIncome], 0) << c.name;
  }
}

// The key is there with a good value, but under another section, so it must not be found.
TEST_F(StoreTest, NoSectionGivesZeros) {
  WriteSetIni("[其他]\r\n同城量系数=0.29\r\n");
  for (double value : Load().values) EXPECT_EQ(value, 0);
}

TEST_F(StoreTest, LinkAtThePathIsNeverWrittenThrough) {
  MakeDirectory(SetIniDirectory());
  const std::string target = program_.Join("elsewhere.ini");
  // The target does not exist yet, so a write that followed the link would create it.
  ASSERT_EQ(symlink(target.c_str(), SetIniPath().c_str()), 0);
  WriteDefaultSetIniIfMissing();
  struct stat st;
  EXPECT_NE(lstat(target.c_str(), &st), 0) << "written through a dangling link";
  // lstat looks at the link itself; stat would follow it and fail on the missing target.
  ASSERT_EQ(lstat(SetIniPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // Now the link leads to an existing empty file, which must stay empty just like an empty
  // Set.ini.
  testing::WriteAll(target, "");
  WriteDefaultSetIniIfMissing();
  EXPECT_EQ(testing::ReadAll(target), "");
}

// What stands at a path, a relative link followed to its target: enough to tell two trees
// apart by what a save left in them.
std::string Describe(const std::string& path) {
  struct stat st;
  // lstat, so that a link is reported as a link: a save that replaced it by a plain file would
  // show in the description.
  if (lstat(path.c_str(), &st) != 0) return "<nothing>";
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length comes from its result; a failure (-1) gives
    // an empty name.
    std::string link(target, n > 0 ? static_cast<size_t>(n) : 0);
    // The link's text is put after the path's directory part, slash included. Only the relative
    // text goes into the description, so the same link in two scratch trees reads the same. A
    // dangling one ends in "<nothing>".
    return "<link " + link + "> " + Describe(path.substr(0, path.rfind('/') + 1) + link);
  }
  if (S_ISDIR(st.st_mode)) return "<directory>";
  // Named without being read: opening a FIFO that has no writer would block.
  if (S_ISFIFO(st.st_mode)) return "<fifo>";
  // The permission bits come out in decimal: 0644 reads "<mode 420>". A save that changes them is
  // caught even when the bytes agree.
  return "<mode " + std::to_string(st.st_mode & 0777) + "> " + testing::ReadAll(path);
}

// For failure messages only; the cut keeps the files of a megabyte from flooding the log.
std::string Shown(const std::string& description) { return testing::Utf8(description.substr(0, 400)); }

std::string Fixture(const char* name) {
  return testing::ReadAll(std::string(LORVANE_SOURCE_DIR) + "/tests/fixtures/ini/" + name);
}

void Put(const std::string& data, const std::string& bytes) {
  testing::WriteAll(data + "/Set.ini", bytes);
}

// Drops each CR and puts `end` in place of each LF, so "\r\n" becomes a lone "\r" or "\n" and the
// rest of the default text stays the same.
std::string WithLineEnds(const char* end) {
  std::string text = DefaultSetIniText();
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += end;
    else if (c != '\r')
      out += c;
  }
  return out;
}

struct SaveCase {
  const char* name;
  // Runs once for each of the two trees, so it must build the same thing from nothing but the path
  // it is given.
  std::function<void(const std::string& data)> setup;  // Data exists when it runs
  // False does not promise success: then the save only has to do what the nine single writes do,
  // failing where they fail.
  bool refused;  // the save must fail and leave what stands there as it was
};

const SaveCase kSaveCases[] = {
    {"no_data_directory", [](const std::string& data) { rmdir(data.c_str()); }, true},
    {"no_file", [](const std::string&) {}, false},
    {"default_file", [](const std::string& data) { Put(data, DefaultSetIniText()); }, false},
    {"empty_file", [](const std::string& data) { Put(data, ""); }, false},
    {"other_sections_and_comments",
     [](const std::string& data) {
       // The first key also stands under another section with the value 9, and comments, blank
       // lines and a later section surround the right one: all of it has to come out as the single
       // writes leave it.
       Put(data, Gbk("; 说明\r\n[其他]\r\n同城量系数=9\r\n\r\n[系数]\r\n; 注释\r\n"
                     "同城量系数 = 0.1\r\n异地收入系数=0.0008\r\n\r\n[尾]\r\nx=1\r\n"));
     },
     false},
    {"some_keys_missing",
     [](const std::string& data) {
       // Three of the nine keys are present, so the other six have to be added, and the place
       // where they land is compared too.
       Put(data,
           Gbk("[系数]\r\n同城信件系数=0.27\r\n同城收入系数=0.00055\r\n电商异地系数=0.38\r\n"));
     },
     false},
    {"cr_only_line_ends", [](const std::string& data) { Put(data, WithLineEnds("\r")); }, false},
    {"lf_only_line_ends", [](const std::string& data) { Put(data, WithLineEnds("\n")); }, false},
    {"cr_only_other_sections", [](const std::string& data) { Put(data, Fixture("cr_only.ini")); },
     false},
    {"lf_only_other_sections", [](const std::string& data) { Put(data, Fixture("lf_only.ini")); },
     false},
    {"no_line_end_at_the_end",
     [](const std::string& data) { Put(data, Gbk("[系数]\r\n同城量系数=0.1")); }, false},
    {"key_repeated",
     [](const std::string& data) {
       Put(data, Gbk("[系数]\r\n同城量系数=1\r\n同城量系数=2\r\n电商异地系数=3\r\n"));
     },
     false},
    {"section_repeated",
     [](const std::string& data) {
       // The second key exists only under the second header of the same name, which tells whether
       // a writer looks past the first one.
       Put(data, Gbk("[系数]\r\n同城量系数=1\r\n[系数]\r\n同城信件系数=2\r\n"));
     },
     false},
    {"bom_hides_the_section", [](const std::string& data) { Put(data, Fixture("utf8_bom.ini")); },
     false},
    {"keys_before_any_header",
     [](const std::string& data) { Put(data, Fixture("keys_before_header.ini")); }, false},
    {"quoted_and_spaced_values",
     [](const std::string& data) {
       Put(data, Gbk("[系数]\r\n同城量系数 = \"0.29\"\r\n 同城信件系数\t=  0.27  \r\n"));
     },
     false},
    {"link_to_a_file",
     [](const std::string& data) {
       // The target lies beside Data, inside the same scratch tree. With a relative link each tree
       // leads to its own file, and the two saves cannot meet.
       testing::WriteAll(data + "/../elsewhere.ini", DefaultSetIniText());
       symlink("../elsewhere.ini", (data + "/Set.ini").c_str());
     },
     false},
    {"dangling_link",
     [](const std::string& data) { symlink("../absent.ini", (data + "/Set.ini").c_str()); }, true},
    {"read_only_file",
     [](const std::string& data) {
       Put(data, Gbk("[系数]\r\n同城量系数=0.5\r\n"));
       chmod((data + "/Set.ini").c_str(), 0444);
     },
     true},
    {"directory_at_the_path", [](const std::string& data) { MakeDirectory(data + "/Set.ini"); },
     true},
    {"fifo_at_the_path", [](const std::string& data) { mkfifo((data + "/Set.ini").c_str(), 0644); },
     true},
    {"grows_past_1_MiB_midway",
     [](const std::string& data) {
       // head is 9 bytes, so the file starts 9 + (limit - 51) + 2 = limit - 40 bytes long. In the
       // form of the default file the first two keys add 17 + 19 = 36 bytes and the third goes
       // past the limit, after the file has already changed.
       const std::string head = Gbk("[系数]\r\n;");
       Put(data, head + std::string(kMaxReadBytes - head.size() - 2 - 40, 'x') + "\r\n");
     },
     false},
    {"over_1_MiB",
     [](const std::string& data) {
       // Too big from the start, although all nine keys stand in the intact default text at its
       // head.
       Put(data, DefaultSetIniText() + ";" + std::string(1 << 20, 'x') + "\r\n");
     },
     true},
};

TEST(SaveCoefficientTexts, LeavesWhatNineKeyWritesInKeyOrderLeave) {
  alarm(60);  // a read that blocks on the FIFO must fail the test, not stall it
  // Both sets, because the edited one has an empty text and one that is no number, which must be
  // stored as they are.
  for (const CoefficientTexts& texts : {kEditedTexts, DefaultTexts()}) {
    for (const SaveCase& c : kSaveCases) {
      // This tree takes the nine single writes; the one below is the program directory that
      // SetIniPath and the save work on.
      testing::ScratchDirectory copy(/*as_program_directory=*/false);
      testing::ScratchDirectory program;
      for (const testing::ScratchDirectory* dir : {&copy, &program}) {
        ASSERT_TRUE(MakeDirectory(dir->Join("Data")));
        c.setup(dir->Join("Data"));
      }
      const std::string copy_path = copy.Join("Data/Set.ini");
      const std::string before = Describe(SetIniPath());
      bool written = true;
      for (CoefficientKey key : kCoefficientKeys) {
        // The write stands left of the &&, so it runs for every key even after one has failed; the
        // other way round the first failure would skip the rest.
        written = WriteIniItem(copy_path, CoefficientSection(), CoefficientIniKey(key),
                               texts[Index(key)]) &&
                  written;
      }
      const bool saved = SaveCoefficientTexts(texts);
      const std::string after = Describe(SetIniPath());
      const std::string want = Describe(copy_path);
      EXPECT_EQ(saved, written) << c.name;
      // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both descriptions in
      // full, a megabyte each in the largest cases.
      EXPECT_TRUE(after == want) << c.name << "\n got: " << Shown(after)
                                 << "\nwant: " << Shown(want);
      // Matching the single writes is not enough here: both could have done damage in the same
      // way, so the state before the save is checked as well.
      if (c.refused) {
        EXPECT_FALSE(saved) << c.name;
        EXPECT_TRUE(after == before) << c.name << " changed to " << Shown(after);
      }
    }
  }
  // Cancels the alarm, which would otherwise end the process during a later test.
  alarm(0);
}

}  // namespace
}  // namespace lorvane
