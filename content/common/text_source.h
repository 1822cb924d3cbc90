// Hand-written text files are kept as UTF-8 in the repository, so that their Czech letters read
// and diff well, and shipped as the game's 8-bit files (Windows-1250, CR LF).
#pragma once

#include <string>
#include <vector>

namespace kvr::content {

// The lines of a UTF-8 source file. Throws std::runtime_error naming the file and line when a line
// is not UTF-8 or holds a character Windows-1250 cannot write (it would ship as "?"), and LoadError
// when the file cannot be read.
std::vector<std::string> ReadWindows1250Source(const std::string& source);

}  // namespace kvr::content
