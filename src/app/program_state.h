// What lives for the whole run: the coefficients and the report row, created before the
// start-up window and released when the program ends.
#pragma once

#include "report/coefficients.h"
#include "report/report.h"

namespace lorvane {

struct ProgramState {
  CoefficientSet coefficients;
  ReportRow report_row;
};

}  // namespace lorvane
