// Shared by the benchmarks: a program directory holding the default Set.ini, the floors of
// nine plain reads of that file and of one plain write, and the ratio printed against a floor.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>

namespace lorvane::bench {

// Points the program directory at a fresh directory with Data/Set.ini holding the defaults.
std::string PrepareProgramDirectory();

// Nine open/read/close of the file, as plain POSIX calls.
void NineReads(const std::string& path);

// One open/write/close that creates or empties the file: the least a save can do.
void PlainWrite(const std::string& path, std::string_view bytes);

// Runs `work` and `floor` repeatedly for about `seconds` each and prints the ratio of their
// mean times under `label`; returns the ratio.
double PrintRatio(const char* label, const std::function<void()>& work,
                  const std::function<void()>& floor, double seconds = 1.0);

// Runs `work` and `floor` alternately `runs` times each and prints the median time of each and
// the ratio of the medians under `label`; returns the ratio. Medians, so that the odd slow run
// of either side (a flush to disk, a page fault) says nothing about the other.
double PrintMedianRatio(const char* label, const std::function<void()>& work,
                        const std::function<void()>& floor, int runs);

}  // namespace lorvane::bench
