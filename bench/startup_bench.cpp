// Start-up: the whole process from exec to the first painted frame of MainWindow (the program's
// own start-up, ProgramEntry), against a bare Qt window of the same client area showing one line
// in each of the program's two faces. Pairs of runs, the order swapped each pair; time and peak
// RSS of each, as min and median, and their ratios.
//
// Runs on the display the environment names (e.g. under `xvfb-run -a`), else on Qt's offscreen
// platform; the first line says which. Usage: startup_bench [pairs]
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kDeadlineMs = 30000;

struct Run {
  double milliseconds;
  double mebibytes;
};

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void Fail(const char* what, const char* path) {
  std::fprintf(stderr, "startup_bench: %s: %s\n", path, what);
  std::exit(1);
}

// Starts the executable with its output on a pipe, reads the time of its first painted frame
// and reaps it for its peak RSS. A run that paints nothing within the deadline is killed.
Run Measure(const char* path) {
  int out[2];
  if (pipe(out) != 0) Fail("no pipe", path);
  const long long start = MonotonicNanoseconds();
  const pid_t child = fork();
  if (child < 0) Fail("no fork", path);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    freopen("/dev/null", "w", stderr);  // the platform's notes would only interleave here
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  pollfd wait_for{out[0], POLLIN, 0};
  char buffer[64];
  while (poll(&wait_for, 1, kDeadlineMs) == 1) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (text.empty()) kill(child, SIGKILL);
  wait4(child, &status, 0, &usage);
  if (text.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("no painted frame (no display?)", path);
  }
  const long long painted = std::atoll(text.c_str());
  return {static_cast<double>(painted - start) / 1e6,
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Min(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

struct Summary {
  double time_min, time_median, memory_min, memory_median;
};

Summary Summarise(const std::vector<Run>& runs) {
  std::vector<double> times, memories;
  for (const Run& run : runs) {
    times.push_back(run.milliseconds);
    memories.push_back(run.mebibytes);
  }
  return {Min(times), Median(times), Min(memories), Median(memories)};
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const char* display = std::getenv("DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr && (display == nullptr || *display == '\0')) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform = "offscreen";
  }
  if (platform != nullptr) {
    std::printf("platform: %s\n", platform);
  } else {
    std::printf("platform: xcb on DISPLAY=%s\n", display);
  }

  // One run of each first: the program's first run writes its Set.ini, and both fill the
  // caches (files, fonts) every later start finds warm.
  Measure(LORVANE_STARTUP_PROBE);
  Measure(LORVANE_STARTUP_YARDSTICK);
  std::vector<Run> program, yardstick;
  for (int i = 0; i < pairs; ++i) {
    if (i % 2 == 0) {
      program.push_back(Measure(LORVANE_STARTUP_PROBE));
      yardstick.push_back(Measure(LORVANE_STARTUP_YARDSTICK));
    } else {
      yardstick.push_back(Measure(LORVANE_STARTUP_YARDSTICK));
      program.push_back(Measure(LORVANE_STARTUP_PROBE));
    }
  }
  const Summary p = Summarise(program), y = Summarise(yardstick);
  std::printf(
      "exec to first painted frame, %d pairs      time min / median (ms)"
      "   peak RSS min / median (MiB)\n",
      pairs);
  std::printf("  MainWindow (the program)                %8.1f / %8.1f          %6.1f / %6.1f\n",
              p.time_min, p.time_median, p.memory_min, p.memory_median);
  std::printf("  yardstick (same size, two faces)        %8.1f / %8.1f          %6.1f / %6.1f\n",
              y.time_min, y.time_median, y.memory_min, y.memory_median);
  std::printf("  ratio                                   %8.2f / %8.2f          %6.2f / %6.2f\n",
              p.time_min / y.time_min, p.time_median / y.time_median, p.memory_min / y.memory_min,
              p.memory_median / y.memory_median);
  return 0;
}
