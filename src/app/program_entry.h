// Start and end of the program.
#pragma once

#include "report/coefficients.h"
#include "report/report.h"

namespace lorvane {

// What lives for the whole run: the coefficients and the report row, created before the
// start-up window and released when the program ends.
struct ProgramState {
  CoefficientSet coefficients;
  ReportRow report_row;
};

// Creates the program state, loads MainWindow as the start-up window, runs the message loop
// until the last window has closed, and returns 0. Without a graphical desktop it says so in
// one line and returns 1.
int ProgramEntry(int argc, char** argv);

}  // namespace lorvane
