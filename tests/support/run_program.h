// Running a program of the build (kvrtool) from a test and keeping what it printed.
#pragma once

#include <string>

namespace kvr::test {

struct ProgramRun {
  int exitCode = -1;
  std::string out;  // stdout
  std::string err;  // stderr
};

// Runs `program arguments` through the shell (arguments are quoted by the caller) and waits.
ProgramRun RunProgram(const std::string& program, const std::string& arguments);

}  // namespace kvr::test
