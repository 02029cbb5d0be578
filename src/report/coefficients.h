// The coefficient store: the nine coefficients, kept as texts in Data/Set.ini under the
// program's directory, section "系数".
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lorvane {

// The keys in their fixed order: the order of the file, of CoefficientSet and of every
// routine that goes through the nine.
enum class CoefficientKey : size_t {
  kSameCityVolume,      // 同城量系数: share of the total that is same-city volume
  kSameCityLetters,     // 同城信件系数: share of the same-city volume that is letters
  kInterCityLetters,    // 异地信件系数: share of the inter-city volume that is letters
  kSameCityIncome,      // 同城收入系数: income per same-city item (10,000 yuan)
  kSameCityLetterFee,   // 同信件费系数: fee per same-city letter (10,000 yuan)
  kInterCityIncome,     // 异地收入系数: income per inter-city item (10,000 yuan)
  kInterCityLetterFee,  // 异信件费系数: fee per inter-city letter (10,000 yuan)
  kSameCityECommerce,   // 电商同城系数: e-commerce share of the same-city volume
  kInterCityECommerce,  // 电商异地系数: e-commerce share of the inter-city volume
};
inline constexpr size_t kCoefficientCount = 9;
inline constexpr std::array<CoefficientKey, kCoefficientCount> kCoefficientKeys = {
    CoefficientKey::kSameCityVolume,     CoefficientKey::kSameCityLetters,
    CoefficientKey::kInterCityLetters,   CoefficientKey::kSameCityIncome,
    CoefficientKey::kSameCityLetterFee,  CoefficientKey::kInterCityIncome,
    CoefficientKey::kInterCityLetterFee, CoefficientKey::kSameCityECommerce,
    CoefficientKey::kInterCityECommerce,
};
constexpr size_t Index(CoefficientKey key) { return static_cast<size_t>(key); }

// The INI key (GBK) and the default text of each coefficient.
const std::string& CoefficientIniKey(CoefficientKey key);
const std::string& CoefficientDefaultText(CoefficientKey key);
// The section "系数" (GBK).
const std::string& CoefficientSection();

// The nine coefficients as doubles, in key order. Any double is valid.
struct CoefficientSet {
  std::array<double, kCoefficientCount> values{};
  double operator[](CoefficientKey key) const { return values[Index(key)]; }
};

// The program's directory followed by /Data/Set.ini, formed anew at each call.
std::string SetIniPath();
// The program's directory followed by /Data.
std::string SetIniDirectory();

// The 186 bytes written when the file is missing: "[系数]" and the nine keys with their
// default texts, GBK, CR LF after every line.
const std::string& DefaultSetIniText();

// The nine texts of the file in key order, as the coefficient window shows and saves them.
using CoefficientTexts = std::array<std::string, kCoefficientCount>;

// The key's text as the file holds it now; a missing file, section or key gives "".
std::string ReadCoefficientText(CoefficientKey key);

// Writes the nine texts back as one replace of the file: its new bytes are those that nine
// WriteIniItem calls in key order would leave. A file that stands there but cannot be read
// (over 1 MiB, no permission, not a regular file) is refused, and a key that would grow the
// file past 1 MiB is left out. False when the save fails, the old file then left as it was,
// or when a key was left out.
bool SaveCoefficientTexts(const CoefficientTexts& texts);

// Replaces all nine members by the values the file holds now: each key's text read with
// ReadCoefficientText and converted with ToNumber; a missing file, section or key gives 0.
void LoadCoefficients(CoefficientSet& coefficients);

// The start-up step: where nothing at all stands at SetIniPath (no file, no directory, no link,
// dangling or not), creates Data when missing and then the file holding DefaultSetIniText,
// complete before it gets its name. Failures are ignored; an existing file is never touched.
void WriteDefaultSetIniIfMissing();

}  // namespace lorvane
