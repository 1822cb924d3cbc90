// Where the game reports the failures it survives on purpose: a misspelt file name in a track, a
// picture that does not decode, a replay that cannot be written. The load goes on as it always
// did, and the warning tells the track maker or the player why something is missing.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kvr {

// Owned by the program (one per run) and passed to the engine. Each warning is one line in the
// form of a load error, "file:line: reason" (FormatLoadError).
class WarningSink {
 public:
  // Keeps every warning for the caller to list (kvrtool, tests).
  WarningSink() = default;
  // Writes each warning to log as "warning: " + the line, at once, and keeps none: a long session
  // of the game does not pile them up.
  explicit WarningSink(std::ostream& log);

  void Warn(const std::string& message);

  // The warnings kept so far, in the order they came.
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  std::ostream* log_ = nullptr;
  std::vector<std::string> messages_;
};

}  // namespace kvr
