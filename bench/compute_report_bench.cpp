// ComputeReport, with its reload of the nine coefficients from a real Set.ini, against nine
// plain reads of the same file.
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
  return 0;
}
