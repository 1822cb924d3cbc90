// What every fuzz target shares: the input as files on disk, as several files at once, and a check
// that stops the run when a reader breaks its own promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::fuzz {

// The input as text.
std::string_view AsText(const uint8_t* data, size_t size);

// A folder of this process's own under the temporary folder, made at the first call. Readers that
// take a path read the input from files written here.
const std::string& ScratchFolder();

// Writes bytes to ScratchFolder()/relativeName (folders on the way are made) and returns the path.
std::string WriteScratchFile(const std::string& relativeName, std::string_view bytes);

// An input for readers of several files (a list and the INI file beside it): the parts between NUL
// bytes, always exactly count of them (missing parts are empty, the last takes the rest).
std::vector<std::string_view> SplitParts(std::string_view input, size_t count);

// A broken promise (a round trip that changes what it carries): print why and abort, which the
// fuzzer records as a crash with the input that caused it.
void Check(bool condition, const std::string& what);

}  // namespace kvr::fuzz
