/*
 * Sets up the scratch program directory for the benchmarks and times a piece of work against a
 * floor, a cheaper task done with plain system calls. Two ways of timing feed the printed ratios:
 * a mean over a time budget, and a median over a fixed number of interleaved runs. Both use a
 * steady clock and run the callables untimed first, so caches are warm before anything counts.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/program_path.h"
#include "report/coefficients.h"

namespace lorvane::bench {

std::string PrepareProgramDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on pattern holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  SetProgramDirectoryForTesting(pattern);
  WriteDefaultSetIniIfMissing();
  return pattern;
}

void NineReads(const std::string& path) {
  char buffer[512];
  for (int i = 0; i < 9; ++i) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n = read(fd, buffer, sizeof buffer);
    benchmark::DoNotOptimize(n);
    close(fd);
  }
}

void PlainWrite(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const ssize_t n = write(fd, bytes.data(), bytes.size());
  benchmark::DoNotOptimize(n);
  close(fd);
}

namespace {
using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes a copy because it sorts. An even count gives the upper middle value: of four, index 2, the
// third smallest. The list must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double MeanSeconds(const std::function<void()>& work, double seconds) {
  for (int i = 0; i < 3; ++i) work();  // warm up
  const auto start = Clock::now();
  long runs = 0;
  // The clock is checked only between runs, so the last may overshoot the budget; the division
  // below therefore uses the time really elapsed. The budget must be positive for a run to be
  // counted.
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    work();
    ++runs;
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(runs);
}
}  // namespace

double PrintRatio(const char* label, const std::function<void()>& work,
                  const std::function<void()>& floor, double seconds) {
  const double work_mean = MeanSeconds(work, seconds);
  const double floor_mean = MeanSeconds(floor, seconds);
  const double ratio = work_mean / floor_mean;
  std::printf("%s: %.2f us against a floor of %.2f us: ratio %.2f\n", label, work_mean * 1e6,
              floor_mean * 1e6, ratio);
  return ratio;
}

double PrintMedianRatio(const char* label, const std::function<void()>& work,
                        const std::function<void()>& floor, int runs) {
  for (int i = 0; i < 3; ++i) {  // warm up
    work();
    floor();
  }
  std::vector<double> work_times, floor_times;
  for (int i = 0; i < runs; ++i) {
    // Alternating the two lets a slow drift of the machine affect both sides alike.
    work_times.push_back(SecondsOf(work));
    floor_times.push_back(SecondsOf(floor));
  }
  const double work_median = Median(work_times);
  const double floor_median = Median(floor_times);
  const double ratio = work_median / floor_median;
  std::printf("%s: median %.2f us against a floor of %.2f us over %d runs each: ratio %.2f\n",
              label, work_median * 1e6, floor_median * 1e6, runs, ratio);
  return ratio;
}

}  // namespace lorvane::bench
