// Numbers as the game's text files hold them. (Interface sketch; completed with its tests.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvr {

// Lenient real: "." or "," as decimal mark, optional sign, optional exponent, blanks around.
std::optional<double> ParseReal(std::string_view text);
// Strict decimal integer.
std::optional<long long> ParseInteger(std::string_view text);

}  // namespace kvr
