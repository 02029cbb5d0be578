// Shared by the start-up probes: ends the process once the named top-level window has painted
// its first frame, and writes the CLOCK_MONOTONIC time of that moment (nanoseconds, decimal)
// to standard output for the driver.
#pragma once

namespace lorvane::bench {

// Watches every paint event of the application from its construction on. Call it from a
// Q_COREAPP_STARTUP_FUNCTION, so the program's own start-up runs unchanged.
void ExitOnFirstPaintOf(const char* class_name);

}  // namespace lorvane::bench
