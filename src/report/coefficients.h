// The coefficient store: the nine coefficients, kept as texts in Data/Set.ini under the
// program's directory, section "系数".
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lorvane {

// The keys in their fixed order: the order of the file, of CoefficientSet and of every
// routine that goes through the nine.
enum CoefficientKey : size_t {
  kSameCityVolume,      // 同城量系数: share of the total that is same-city volume
  kSameCityLetters,     // 同城信件系数: share of the same-city volume that is letters
  kInterCityLetters,    // 异地信件系数: share of the inter-city volume that is letters
  kSameCityIncome,      // 同城收入系数: income per same-city item (10,000 yuan)
  kSameCityLetterFee,   // 同信件费系数: fee per same-city letter (10,000 yuan)
  kInterCityIncome,     // 异地收入系数: income per inter-city item (10,000 yuan)
  kInterCityLetterFee,  // 异信件费系数: fee per inter-city letter (10,000 yuan)
  kSameCityECommerce,   // 电商同城系数: e-commerce share of the same-city volume
  kInterCityECommerce,  // 电商异地系数: e-commerce share of the inter-city volume
  kCoefficientCount
};

// The INI key (GBK) and the default text of each coefficient.
const std::string& CoefficientIniKey(size_t key);
const std::string& CoefficientDefaultText(size_t key);
// The section "系数" (GBK).
const std::string& CoefficientSection();

// The nine coefficients as doubles, in key order. Any double is valid.
struct CoefficientSet {
  std::array<double, kCoefficientCount> values{};
  double operator[](size_t key) const { return values[key]; }
};

// The program's directory followed by /Data/Set.ini, formed anew at each call.
std::string SetIniPath();
// The program's directory followed by /Data.
std::string SetIniDirectory();

// The 186 bytes written when the file is missing: "[系数]" and the nine keys with their
// default texts, GBK, CR LF after every line.
const std::string& DefaultSetIniText();

// Replaces all nine members by the values the file holds now: each key's text read with
// ReadIniItem and converted with ToNumber; a missing file, section or key gives 0.
void LoadCoefficients(CoefficientSet& coefficients);

// The start-up step: when nothing exists at SetIniPath, creates Data and writes
// DefaultSetIniText there. Failures are ignored; an existing file is never touched.
void WriteDefaultSetIniIfMissing();

}  // namespace lorvane
