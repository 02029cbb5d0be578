// ComputeReport, with its reload of the nine coefficients from a real Set.ini, against nine
// plain reads of the same file; and one product step in integers against the same step in
// x87 long double, where the compiler has it.
#include <cfloat>

#include "bench_support.h"
#include "report/report.h"

namespace {

lorvane::CoefficientSet g_coefficients;
lorvane::ReportRow g_row;

void BM_ComputeReport(benchmark::State& state) {
  for (auto _ : state) {
    lorvane::ComputeReport(91050, g_coefficients, g_row);
    benchmark::DoNotOptimize(g_row);
  }
}

void BM_NineReads(benchmark::State& state) {
  const std::string path = lorvane::SetIniPath();
  for (auto _ : state) lorvane::bench::NineReads(path);
}

// Operands that change with every call, so that no step is hoisted out of the loop.
struct StepOperands {
  double a = 91050;
  double b = 0.29;
  void Next() { a = a < 2147483647.0 ? a + 1 : 0; }
};

void ProductSteps(StepOperands& operands, double (*step)(double, double)) {
  for (int i = 0; i < 1000; ++i) {
    benchmark::DoNotOptimize(step(operands.a, operands.b));
    operands.Next();
  }
}

double PortableProduct(double a, double b) { return lorvane::ProductOfStep(a, b); }
#if LDBL_MANT_DIG == 64
double LongDoubleProduct(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) * static_cast<long double>(b));
}
#endif

BENCHMARK(BM_ComputeReport);
BENCHMARK(BM_NineReads);

}  // namespace

int main(int argc, char** argv) {
  lorvane::bench::PrepareProgramDirectory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const std::string path = lorvane::SetIniPath();
  lorvane::bench::PrintRatio(
      "ComputeReport vs nine plain reads of Set.ini",
      [] { lorvane::ComputeReport(91050, g_coefficients, g_row); },
      [&] { lorvane::bench::NineReads(path); });
#if LDBL_MANT_DIG == 64
  // Per thousand steps: the ratio is that of one step each.
  StepOperands operands;
  lorvane::bench::PrintRatio(
      "1000 portable product steps vs 1000 long double ones",
      [&] { ProductSteps(operands, PortableProduct); },
      [&] { ProductSteps(operands, LongDoubleProduct); });
#endif
  return 0;
}
