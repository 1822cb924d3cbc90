// The platform's default error report: failed loads and other errors the player should see go to
// stderr and, once a window exists, to a message box.
#include "platform/error_report.h"

#include <iostream>
#include <utility>

namespace kvr {

ErrorReport::ErrorReport() : ErrorReport(std::cerr) {}

ErrorReport::ErrorReport(std::ostream& stream) : stream_(&stream) {}

void ErrorReport::SetDialogHandler(DialogHandler handler) { dialog_ = std::move(handler); }

void ErrorReport::ReportError(const std::string& title, const std::string& text) const {
  *stream_ << title << ": " << text << std::endl;
  if (dialog_) dialog_(title, text);
}

}  // namespace kvr
