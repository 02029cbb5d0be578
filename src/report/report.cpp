/*
 * Turns a month's total and the coefficients into one row of figures. Apart from the total, each
 * figure is a product, difference or sum of figures already rounded and coefficients, and is
 * itself rounded before it is stored. Later lines thus build on the shown values, and the order of
 * the assignments is part of the calculation.
 */
#include "report/report.h"

#include "platform/text.h"

namespace lorvane {

void ComputeReport(int32_t total, CoefficientSet& coefficients, ReportRow& row) {
  LoadCoefficients(coefficients);
  const CoefficientSet& c = coefficients;
  ReportRow& r = row;
  using F = Figure;
  using K = CoefficientKey;
  constexpr int32_t kCount = 0;  // places for counts
  constexpr int32_t kMoney = 2;  // places for money

  r[F::kTotal] = static_cast<double>(total);
  // With 91050 and 0.29 the step gives exactly 26404.5, a tie that goes to 26405; the plain double
  // product lies just below it.
  r[F::kSameCity] = RoundHalfAway(ProductOfStep(r[F::kTotal], c[K::kSameCityVolume]), kCount);
  r[F::kSameCityLetterCount] =
      RoundHalfAway(ProductOfStep(r[F::kSameCity], c[K::kSameCityLetters]), kCount);
  // Subtracting makes both counts add up to the total: 10000 at 0.29 gives 2900 and 7100.
  r[F::kInterCity] = RoundHalfAway(DifferenceOfStep(r[F::kTotal], r[F::kSameCity]), kCount);
  r[F::kInterCityLetterCount] =
      RoundHalfAway(ProductOfStep(r[F::kInterCity], c[K::kInterCityLetters]), kCount);
  r[F::kSameCityIncome] =
      RoundHalfAway(ProductOfStep(r[F::kSameCity], c[K::kSameCityIncome]), kMoney);
  r[F::kSameCityLetterIncome] =
      RoundHalfAway(ProductOfStep(r[F::kSameCityLetterCount], c[K::kSameCityLetterFee]), kMoney);
  r[F::kInterCityIncome] =
      RoundHalfAway(ProductOfStep(r[F::kInterCity], c[K::kInterCityIncome]), kMoney);
  r[F::kInterCityLetterIncome] =
      RoundHalfAway(ProductOfStep(r[F::kInterCityLetterCount], c[K::kInterCityLetterFee]), kMoney);
  r[F::kIncomeTotal] =
      RoundHalfAway(SumOfStep(r[F::kSameCityIncome], r[F::kInterCityIncome]), kMoney);
  r[F::kECommerceSameCity] =
      RoundHalfAway(ProductOfStep(r[F::kSameCity], c[K::kSameCityECommerce]), kCount);
  r[F::kECommerceInterCity] =
      RoundHalfAway(ProductOfStep(r[F::kInterCity], c[K::kInterCityECommerce]), kCount);
  r[F::kECommerceTotal] =
      RoundHalfAway(SumOfStep(r[F::kECommerceSameCity], r[F::kECommerceInterCity]), kCount);
}

}  // namespace lorvane
