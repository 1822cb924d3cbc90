// Where the game reports the failures it survives on purpose.
#include "platform/warning_sink.h"

#include <ostream>

namespace kvr {

WarningSink::WarningSink(std::ostream& log) : log_(&log) {}

void WarningSink::Warn(const std::string& message) {
  if (log_ != nullptr) {
    *log_ << "warning: " << message << std::endl;
  } else {
    messages_.push_back(message);
  }
}

}  // namespace kvr
