// The coefficient file where a save can go wrong: killed at random moments, and on a FAT stick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "coefficients_support.h"
#include "platform/program_path.h"
#include "report/coefficients.h"
#include "test_support.h"

namespace lorvane {
namespace {

TEST_F(StoreTest, KilledSaveLeavesTheOldFileOrTheNew) {
  alarm(60);
  WriteSetIni("; 外来的注释\r\n[系数]\r\n同城量系数=0.29\r\n");
  const CoefficientTexts edited = kEditedTexts;
  const CoefficientTexts defaults = DefaultTexts();
  ASSERT_TRUE(SaveCoefficientTexts(edited));
  const std::string first = testing::ReadAll(SetIniPath());
  ASSERT_TRUE(SaveCoefficientTexts(defaults));
  const std::string second = testing::ReadAll(SetIniPath());
  ASSERT_NE(first, second);

  const testing::KillTally tally = testing::KillAtRandomMoments(
      "coefficient save",
      [&] {
        SaveCoefficientTexts(edited);
        SaveCoefficientTexts(defaults);
      },
      100, SetIniPath(),
      [&](const std::optional<std::string>& before, const std::optional<std::string>& now) {
        if (!now || (*now != first && *now != second)) return 2;
        return before && *now == *before ? 0 : 1;
      },
      [&] {  // one of the two differs from what the file holds, so it is written
        SaveCoefficientTexts(edited);
        SaveCoefficientTexts(defaults);
      });
  EXPECT_EQ(tally.trials, 100);
  EXPECT_EQ(tally.other, 0);
  // Replacing an existing file names the finished file a moment before the rename, so a kill
  // in between can leave that name behind: always a whole file, and gone with the next save.
  EXPECT_EQ(tally.partial_litter, 0);
  EXPECT_EQ(tally.litter_after_next_save, 0);
  alarm(0);
}

TEST_F(StoreTest, KilledDefaultFileStepLeavesNoFileOrAllOfIt) {
  alarm(60);
  MakeDirectory(SetIniDirectory());
  const testing::KillTally tally = testing::KillAtRandomMoments(
      "default file (old: no file, new: all 186 bytes)",
      [] {
        WriteDefaultSetIniIfMissing();
        unlink(SetIniPath().c_str());
      },
      100, SetIniPath(),
      [](const std::optional<std::string>&, const std::optional<std::string>& now) {
        if (!now) return 0;
        return *now == DefaultSetIniText() ? 1 : 2;
      });
  EXPECT_EQ(tally.trials, 100);
  EXPECT_EQ(tally.other, 0);
  EXPECT_EQ(tally.with_litter, 0);  // the finished file is linked in under its own name
  alarm(0);
}

// A program folder kept on a FAT stick: no O_TMPFILE, no hard links, no chmod or chown.
TEST(StoreOnAFatStick, GetsItsDefaultFileAndSavesOverIt) {
  testing::ScratchDirectory scratch(false);
  testing::FatMount stick(scratch.Join("stick.img"), scratch.Join("stick"));
  if (!stick.mounted()) LORVANE_SKIP_UNLESS_CI(stick.problem());
  SetProgramDirectoryForTesting(stick.path());
  WriteDefaultSetIniIfMissing();
  EXPECT_EQ(testing::ReadAll(SetIniPath()), DefaultSetIniText());
  CoefficientSet set;
  LoadCoefficients(set);
  EXPECT_EQ(set[CoefficientKey::kSameCityVolume], 0.29);
  EXPECT_EQ(set[CoefficientKey::kInterCityECommerce], 0.38);

  EXPECT_TRUE(SaveCoefficientTexts(kEditedTexts));
  for (CoefficientKey key : kCoefficientKeys) {
    EXPECT_EQ(ReadCoefficientText(key), kEditedTexts[Index(key)]) << Index(key);
  }
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(SetIniDirectory())) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"Set.ini"});
  SetProgramDirectoryForTesting("");
}

}  // namespace
}  // namespace lorvane
