// Word wrap for menu texts with a running line width.
#include "menu/text_wrap.h"

#include <algorithm>
#include <vector>

namespace kvr {
namespace {

// The width of a line being built, word by word, as the font measures the whole line: the widest
// of its pieces between breaks (a CR or LF inside a word starts a new piece).
class LineWidth {
 public:
  explicit LineWidth(const TextMeasure& measure) : measure_(measure) {}

  int Width() const { return std::max(widest_, current_); }
  void Clear() { widest_ = current_ = 0; }

  void Add(std::string_view word) {
    size_t start = 0;
    for (;;) {
      const size_t breakAt = word.find_first_of("\r\n", start);
      if (breakAt == std::string_view::npos) {
        current_ += measure_(word.substr(start));
        return;
      }
      current_ += measure_(word.substr(start, breakAt - start));
      widest_ = std::max(widest_, current_);
      current_ = 0;
      start = breakAt + 1;
    }
  }

 private:
  const TextMeasure& measure_;
  int widest_ = 0;   // of the pieces before the last break
  int current_ = 0;  // of the piece after it
};

}  // namespace

std::string WrapText(std::string_view text, float maxWidth, float scale, const TextMeasure& measure) {
  // Where each line ends in the text; a word runs to the next space, and every word after the
  // first starts with its space.
  std::vector<size_t> lineEnds;
  LineWidth line(measure);
  size_t start = 0;
  size_t end = text.find(' ');
  for (;;) {
    if (end == std::string_view::npos) end = text.size();
    if (static_cast<double>(line.Width()) * scale > maxWidth) {
      lineEnds.push_back(start);
      line.Clear();
    }
    line.Add(text.substr(start, end - start));
    if (end == text.size()) break;
    start = end;
    end = text.find(' ', start + 1);
  }
  if (lineEnds.empty()) return std::string(text);
  std::string wrapped;
  wrapped.reserve(text.size() + lineEnds.size() + 1);
  size_t from = 0;
  for (const size_t to : lineEnds) {
    wrapped.append(text, from, to - from);
    wrapped += '\r';
    from = to;
  }
  wrapped.append(text, from, text.size() - from);
  wrapped += '\r';
  return wrapped;
}

}  // namespace kvr
