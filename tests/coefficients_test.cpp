// The coefficient file: its default bytes, where it lies, and what each member reads.
#include "report/coefficients.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/files.h"
#include "platform/gbk.h"
#include "test_support.h"

namespace lorvane {
namespace {

TEST(DefaultSetIniText, IsExactlyTheTenLines) {
  const std::string& text = DefaultSetIniText();
  ASSERT_EQ(text.size(), 186u);
  EXPECT_EQ(text.substr(0, 8), "\x5B\xCF\xB5\xCA\xFD\x5D\x0D\x0A");
  EXPECT_EQ(text.substr(184), "\r\n");
  EXPECT_EQ(GbkToUtf8(text),
            "[系数]\r\n同城量系数=0.29\r\n同城信件系数=0.27\r\n异地信件系数=0.22\r\n"
            "同城收入系数=0.00055\r\n同信件费系数=0.0005\r\n异地收入系数=0.0008\r\n"
            "异信件费系数=0.0008\r\n电商同城系数=0.37\r\n电商异地系数=0.38\r\n");
}

TEST(SetIniPath, FollowsTheProgramDirectory) {
  SetProgramDirectoryForTesting("/opt/report");
  EXPECT_EQ(SetIniPath(), "/opt/report/Data/Set.ini");
  SetProgramDirectoryForTesting("");
  EXPECT_EQ(SetIniPath(), GetProgramDirectory() + "/Data/Set.ini");
  EXPECT_NE(GetProgramDirectory().back(), '/');
}

class StoreTest : public ::testing::Test {
 protected:
  void WriteSetIni(const std::string& utf8) {
    MakeDirectory(SetIniDirectory());
    testing::WriteAll(SetIniPath(), Gbk(utf8));
  }
  CoefficientSet Load() {
    CoefficientSet set;
    set.values.fill(-123);  // every member must be replaced
    LoadCoefficients(set);
    return set;
  }
  testing::ScratchDirectory program_;
};

TEST_F(StoreTest, FirstStartWritesTheDefaultsAndLoadsThem) {
  WriteDefaultSetIniIfMissing();
  EXPECT_EQ(testing::ReadAll(SetIniPath()), DefaultSetIniText());
  CoefficientSet set = Load();
  const double expected[] = {0.29, 0.27, 0.22, 0.00055, 0.0005, 0.0008, 0.0008, 0.37, 0.38};
  for (size_t i = 0; i < kCoefficientCount; ++i) EXPECT_EQ(set.values[i], expected[i]) << i;
}

TEST_F(StoreTest, WritesWhenOnlyDataExists) {
  MakeDirectory(SetIniDirectory());
  WriteDefaultSetIniIfMissing();
  EXPECT_EQ(testing::ReadAll(SetIniPath()), DefaultSetIniText());
}

TEST_F(StoreTest, ExistingFileIsNeverTouched) {
  for (const char* content : {"", "[系数]\r\n同城量系数=0.5\r\n", "garbage"}) {
    WriteSetIni(content);
    WriteDefaultSetIniIfMissing();
    EXPECT_EQ(testing::ReadAll(SetIniPath()), Gbk(content));
  }
}

TEST_F(StoreTest, DirectoryNamedSetIniCountsAsPresent) {
  MakeDirectory(SetIniDirectory());
  MakeDirectory(SetIniPath());
  WriteDefaultSetIniIfMissing();
  CoefficientSet set = Load();
  for (double value : set.values) EXPECT_EQ(value, 0);
}

TEST(StoreUnwritable, NoFileMeansZeros) {
  // /proc cannot be written, not even by root.
  SetProgramDirectoryForTesting("/proc/self");
  WriteDefaultSetIniIfMissing();
  CoefficientSet set;
  set.values.fill(7);
  LoadCoefficients(set);
  for (double value : set.values) EXPECT_EQ(value, 0);
  SetProgramDirectoryForTesting("");
}

TEST_F(StoreTest, WhatEachMemberReceives) {
  struct Case {
    const char* name;
    const char* value_line;  // the line for 同城量系数, or "" for none
    double expected;
  };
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
    if (*c.value_line) file += std::string(c.value_line) + "\r\n";
    file += "同城信件系数=0.27\r\n";
    WriteSetIni(file);
    CoefficientSet set = Load();
    EXPECT_EQ(set[CoefficientKey::kSameCityVolume], c.expected) << c.name;
    EXPECT_EQ(set[CoefficientKey::kSameCityLetters], 0.27) << c.name;
    EXPECT_EQ(set[CoefficientKey::kInterCityIncome], 0) << c.name;
  }
}

TEST_F(StoreTest, NoSectionGivesZeros) {
  WriteSetIni("[其他]\r\n同城量系数=0.29\r\n");
  for (double value : Load().values) EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace lorvane
