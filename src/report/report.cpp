#include "report/report.h"

#include "platform/text.h"

namespace lorvane {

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
