#include "report/report.h"

#include <cfloat>

#include "platform/text.h"

namespace lorvane {

// The figures must come out the same on every machine: a long double without a 64-bit
// significand would round each step differently, so such a platform must not build.
static_assert(LDBL_MANT_DIG == 64, "each report step needs a 64-bit significand (x87 extended)");

double ProductOfStep(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) * static_cast<long double>(b));
}

double DifferenceOfStep(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) - static_cast<long double>(b));
}

double SumOfStep(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) + static_cast<long double>(b));
}

void ComputeReport(int32_t total, CoefficientSet& coefficients, ReportRow& row) {
  LoadCoefficients(coefficients);
  const CoefficientSet& c = coefficients;
  auto& r = row.figures;
  constexpr int32_t kCount = 0;  // places for counts
  constexpr int32_t kMoney = 2;  // places for money

  r[kTotal] = static_cast<double>(total);
  r[kSameCity] = RoundHalfAway(ProductOfStep(r[kTotal], c[kSameCityVolume]), kCount);
  r[kSameCityLetterCount] = RoundHalfAway(ProductOfStep(r[kSameCity], c[kSameCityLetters]), kCount);
  r[kInterCity] = RoundHalfAway(DifferenceOfStep(r[kTotal], r[kSameCity]), kCount);
  r[kInterCityLetterCount] =
      RoundHalfAway(ProductOfStep(r[kInterCity], c[kInterCityLetters]), kCount);
  r[kSameCityIncomeFigure] = RoundHalfAway(ProductOfStep(r[kSameCity], c[kSameCityIncome]), kMoney);
  r[kSameCityLetterIncome] =
      RoundHalfAway(ProductOfStep(r[kSameCityLetterCount], c[kSameCityLetterFee]), kMoney);
  r[kInterCityIncomeFigure] =
      RoundHalfAway(ProductOfStep(r[kInterCity], c[kInterCityIncome]), kMoney);
  r[kInterCityLetterIncome] =
      RoundHalfAway(ProductOfStep(r[kInterCityLetterCount], c[kInterCityLetterFee]), kMoney);
  r[kIncomeTotal] =
      RoundHalfAway(SumOfStep(r[kSameCityIncomeFigure], r[kInterCityIncomeFigure]), kMoney);
  r[kECommerceSameCity] = RoundHalfAway(ProductOfStep(r[kSameCity], c[kSameCityECommerce]), kCount);
  r[kECommerceInterCity] =
      RoundHalfAway(ProductOfStep(r[kInterCity], c[kInterCityECommerce]), kCount);
  r[kECommerceTotal] =
      RoundHalfAway(SumOfStep(r[kECommerceSameCity], r[kECommerceInterCity]), kCount);
}

}  // namespace lorvane
