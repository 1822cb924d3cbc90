// kvrtool run as a program by the tests (KVRTOOL_PATH names it): its exit code, stdout and stderr.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace kvr::test {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs kvrtool with the arguments (as a shell reads them); stderr goes through a file of scratch.
inline ToolRun Kvrtool(const std::string& arguments, const TempDir& scratch) {
  const std::string errFile = scratch.File("stderr.txt");
  const std::string command = std::string(KVRTOOL_PATH) + " " + arguments + " 2>" + errFile;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out, TempDir::Read(errFile)};
}

}  // namespace kvr::test
