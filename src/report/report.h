// The report computation: thirteen figures of one row of the monthly form from the month's
// total and the nine coefficients.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "report/coefficients.h"
#include "report/exact_steps.h"  // ProductOfStep, DifferenceOfStep, SumOfStep

namespace lorvane {

// The form this row belongs to, as both windows title it (UTF-8).
inline constexpr const char* kReportFormTitle = "物流寄递企业统计月报表（国邮定2.1表）";

// The figures in grid-column order, R1 ("揽收总量(件)") to R13 ("电商异地(件)").
enum class Figure : size_t {
  kTotal,                  // R1  揽收总量(件)
  kSameCity,               // R2  同城量(件)
  kSameCityLetterCount,    // R3  同城信件(件)
  kInterCity,              // R4  异地量(件)
  kInterCityLetterCount,   // R5  异地信件(件)
  kIncomeTotal,            // R6  收入总计(万元)
  kSameCityIncome,         // R7  同城收入(万元)
  kSameCityLetterIncome,   // R8  同城信件费(万元)
  kInterCityIncome,        // R9  异地收入(万元)
  kInterCityLetterIncome,  // R10 异地信件费(万元)
  kECommerceTotal,         // R11 电商总量(件)
  kECommerceSameCity,      // R12 电商同城(件)
  kECommerceInterCity,     // R13 电商异地(件)
};
inline constexpr size_t kReportFigureCount = 13;
constexpr size_t Index(Figure figure) { return static_cast<size_t>(figure); }

struct ReportRow {
  std::array<double, kReportFigureCount> figures{};  // all +0.0 until the first computation
  double operator[](Figure figure) const { return figures[Index(figure)]; }
  double& operator[](Figure figure) { return figures[Index(figure)]; }
};

// Reloads the coefficients from Set.ini (LoadCoefficients), then replaces all of `row`.
void ComputeReport(int32_t total, CoefficientSet& coefficients, ReportRow& row);

}  // namespace lorvane
