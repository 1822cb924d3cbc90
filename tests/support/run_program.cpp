#include "support/run_program.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace kvr::test {

ProgramRun RunProgram(const std::string& program, const std::string& arguments) {
  // stderr goes to a file of its own, so a warning never mixes into the JSON on stdout.
  const TempDir scratch;
  const std::string errFile = scratch.File("stderr.txt");
  const std::string command = "\"" + program + "\" " + arguments + " 2>\"" + errFile + "\"";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = TempDir::Read(errFile);
  return run;
}

}  // namespace kvr::test
