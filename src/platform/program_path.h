// Where the running program lies.
#pragma once

#include <optional>
#include <string>

namespace lorvane {

// The directory of the program file, without a trailing separator (a program in the root
// gives ""), or nothing when it cannot be found. Never the current directory: it is found once,
// on the first call, from the path the program was started with, and the program makes that
// call at start-up, before anything reads a file.
std::optional<std::string> FindProgramDirectory();

// FindProgramDirectory's text, the same throughout the run unless a test points it elsewhere.
// Where the directory was not found it is "/dev/null", under which nothing can be created or
// read; start-up does not go on in that case.
std::string GetProgramDirectory();
void SetProgramDirectoryForTesting(std::string directory);  // empty: back to the real one

// The system's own answer, worked out anew at each call; defined in the system's folder.
std::optional<std::string> SystemProgramDirectory();

}  // namespace lorvane
