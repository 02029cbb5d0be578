// Shared by the tests of the coefficient file: a scratch program directory and two sets of
// coefficient texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/gbk.h"
#include "report/coefficients.h"
#include "test_support.h"

namespace lorvane {

// A fresh program directory for each test.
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

inline CoefficientTexts DefaultTexts() {
  CoefficientTexts texts;
  for (CoefficientKey key : kCoefficientKeys) texts[Index(key)] = CoefficientDefaultText(key);
  return texts;
}

// Edited texts: some keep the default, one is empty, one is no number.
inline const CoefficientTexts kEditedTexts = {"0.3",    "",       "abc", "0.00055", "9e-005",
                                              "0.0008", "0.0009", "-1",  "0.38"};

}  // namespace lorvane
