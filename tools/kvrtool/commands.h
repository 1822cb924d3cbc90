// kvrtool's subcommands. Each takes the arguments after its name and returns the exit code; a
// wrong command line throws UsageError, and a failure throws (LoadError for a file that does not
// load, CommandFailed, any other error), which main turns into a message on stderr and exit 1.
#pragma once

#include <string>
#include <vector>

namespace kvrtool {

int CheckTrack(const std::vector<std::string>& args);
int CheckReplay(const std::vector<std::string>& args);
int CheckMenu(const std::vector<std::string>& args);
int CheckViews(const std::vector<std::string>& args);
int CheckSave(const std::vector<std::string>& args);
int MakeTrack(const std::vector<std::string>& args);
int RenderView(const std::vector<std::string>& args);
int Race(const std::vector<std::string>& args);

}  // namespace kvrtool
