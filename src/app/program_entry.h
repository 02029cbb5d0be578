// Start and end of the program.
#pragma once

namespace lorvane {

// Creates the program state, loads MainWindow as the start-up window, runs the message loop
// until the last window has closed, and returns 0. Without a graphical desktop it says so in
// one line and returns 1.
int ProgramEntry(int argc, char** argv);

}  // namespace lorvane
