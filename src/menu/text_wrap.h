// How a menu text breaks into lines: at the spaces, once a line has grown wider than the limit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kvr {

// The width of a run of text in font pixels; for text with line breaks, that of its widest line.
using TextMeasure = std::function<int(std::string_view)>;

// The text broken into lines no wider than maxWidth pixels at that scale, each ended by a CR;
// words keep the space before them, so a continuation line starts with a space, and a line may
// overshoot by its last word. Text that fits on one line comes back unchanged. Each word is
// measured once, so the work grows with the length of the text, however long a line gets.
std::string WrapText(std::string_view text, float maxWidth, float scale, const TextMeasure& measure);

}  // namespace kvr
