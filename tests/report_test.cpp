// The report row from a total and Set.ini, figure for figure as the grid shows it.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "report/coefficients.h"
#include "test_support.h"

namespace lorvane {
namespace {

// Computes report rows from a total and the coefficients in Set.ini, then compares the thirteen
// figures as text or as raw doubles. The fixture writes the default file before each test, and
// Compute keeps the last row in row_, so a test can inspect signs and infinities that the text
// hides. Tests that need other coefficients rewrite or delete the file between calls, which works
// because ComputeReport reads it again each time.
struct RowCase {
  const char* name;
  int32_t total;
  std::vector<std::string> figures;  // R1..R13 as ToText gives them
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory has to exist before the file can be written into it.
    MakeDirectory(SetIniDirectory());
    testing::WriteAll(SetIniPath(), DefaultSetIniText());
  }

  std::vector<std::string> Compute(int32_t total) {
    // Coefficients and row are members reused from call to call, so each call must overwrite
    // whatever the previous one left.
    ComputeReport(total, coefficients_, row_);
    std::vector<std::string> texts;
    for (double figure : row_.figures) texts.push_back(ToText(figure));
    return texts;
  }

  testing::ScratchDirectory program_;
  CoefficientSet coefficients_;
  ReportRow row_;
};

TEST_F(ReportTest, DefaultCoefficientsGiveTheExpectedRows) {
  // One row a line: the total and the thirteen figures.
  // clang-format off
  const std::vector<RowCase> cases = {
      {"t10000", 10000, {"10000", "2900", "783", "7100", "1562", "7.28", "1.6", "0.39", "5.68", "1.25", "3771", "1073", "2698"}},
      {"t12345", 12345, {"12345", "3580", "967", "8765", "1928", "8.98", "1.97", "0.48", "7.01", "1.54", "4656", "1325", "3331"}},
      {"t50", 50, {"50", "15", "4", "35", "8", "0.04", "0.01", "0", "0.03", "0.01", "19", "6", "13"}},
      {"t3703", 3703, {"3703", "1074", "290", "2629", "578", "2.69", "0.59", "0.15", "2.1", "0.46", "1396", "397", "999"}},
      {"t7", 7, {"7", "2", "1", "5", "1", "0", "0", "0", "0", "0", "3", "1", "2"}},
      {"t1", 1, {"1", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {"t0", 0, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {"minus1", -1, {"-1", "0", "0", "-1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {"minus7", -7, {"-7", "-2", "-1", "-5", "-1", "0", "0", "0", "0", "0", "-3", "-1", "-2"}},
      {"minus12345", -12345, {"-12345", "-3580", "-967", "-8765", "-1928", "-8.98", "-1.97", "-0.48", "-7.01", "-1.54", "-4656", "-1325", "-3331"}},
      {"double_rounding_91050", 91050, {"91050", "26405", "7129", "64645", "14222", "66.24", "14.52", "3.56", "51.72", "11.38", "34335", "9770", "24565"}},
      {"tolerance_out_of_reach_91150", 91150, {"91150", "26433", "7137", "64717", "14238", "66.31", "14.54", "3.57", "51.77", "11.39", "34372", "9780", "24592"}},
      {"int32_max", 2147483647, {"2147483647", "622770258", "168147970", "1524713389", "335436946", "1562294.35", "342523.64", "84073.99", "1219770.71", "268349.56", "809816083", "230424995", "579391088"}},
      {"int32_min", -2147483647 - 1, {"-2147483648", "-622770258", "-168147970", "-1524713390", "-335436946", "-1562294.35", "-342523.64", "-84073.99", "-1219770.71", "-268349.56", "-809816083", "-230424995", "-579391088"}},
  };
  // clang-format on
  for (const RowCase& c : cases) {
    EXPECT_EQ(Compute(c.total), c.figures) << c.name;
  }
}

TEST_F(ReportTest, NegativeTotalGivesNegativeZeros) {
  Compute(-1);
  for (size_t i = 0; i < kReportFigureCount; ++i) {
    // Negative zero equals zero and is printed as "0", so only the sign bit tells the two apart;
    // -1 x 0.29 rounds to -0.
    if (row_.figures[i] == 0) {
      EXPECT_TRUE(std::signbit(row_.figures[i])) << "figure R" << i + 1;
    }
  }
  Compute(1);
  for (size_t i = 0; i < kReportFigureCount; ++i) {
    if (row_.figures[i] == 0) {
      EXPECT_FALSE(std::signbit(row_.figures[i])) << "figure R" << i + 1;
    }
  }
}

TEST_F(ReportTest, RowIdentitiesHoldExactly) {
  for (int32_t total : {10000, 91050, 123457, 2147483647}) {
    Compute(total);
    // Compared without a tolerance: 10000 must split into exactly 2900 and 7100.
    EXPECT_EQ(row_[Figure::kTotal], row_[Figure::kSameCity] + row_[Figure::kInterCity]) << total;
    EXPECT_EQ(row_[Figure::kECommerceTotal],
              row_[Figure::kECommerceSameCity] + row_[Figure::kECommerceInterCity])
        << total;
  }
}

TEST_F(ReportTest, MissingFileGivesZeroCoefficients) {
  std::remove(SetIniPath().c_str());
  // With a same-city share of 0 the whole total falls to the inter-city figure, and everything
  // multiplied by a coefficient is 0.
  EXPECT_EQ(Compute(10000), (std::vector<std::string>{"10000", "0", "0", "10000", "0", "0", "0",
                                                      "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Compute(-5), (std::vector<std::string>{"-5", "0", "0", "-5", "0", "0", "0", "0", "0",
                                                   "0", "0", "0", "0"}));
}

TEST_F(ReportTest, EveryComputationRereadsTheFile) {
  const std::vector<std::string> first = Compute(10000);
  std::string edited = DefaultSetIniText();
  // Replaces the first "0.29" in the text, which is the same-city share: 10000 x 0.5 = 5000.
  edited.replace(edited.find("0.29"), 4, "0.5");
  testing::WriteAll(SetIniPath(), edited);
  EXPECT_EQ(Compute(10000)[Index(Figure::kSameCity)], "5000");
  testing::WriteAll(SetIniPath(), DefaultSetIniText());
  // A different total in between overwrites the row, so the match below cannot come from figures
  // left over.
  Compute(777);
  EXPECT_EQ(Compute(10000), first);
}

TEST_F(ReportTest, UnusualCoefficientsAreUsedUnchanged) {
  std::string text = DefaultSetIniText();
  text.replace(text.find("0.29"), 4, "1.5");  // same-city share above 1
  testing::WriteAll(SetIniPath(), text);
  std::vector<std::string> figures = Compute(100);
  EXPECT_EQ(figures[Index(Figure::kSameCity)], "150");
  // The share is not limited to 1, so the remainder goes negative: 100 - 150 = -50.
  EXPECT_EQ(figures[Index(Figure::kInterCity)], "-50");

  text.replace(text.find("1.5"), 3, "1e300");
  testing::WriteAll(SetIniPath(), text);
  Compute(2147483647);
  // 2147483647 x 1e300 is about 2.1e309, above the largest double of about 1.8e308, so the product
  // overflows to infinity.
  EXPECT_TRUE(std::isinf(row_[Figure::kSameCity]));
}

}  // namespace
}  // namespace lorvane
