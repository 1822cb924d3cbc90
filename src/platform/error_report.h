// The platform's default error report: failed loads and other errors the player should see go to
// stderr and, once a window exists, to a message box.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace kvr {

// Owned by the program (one per run) and passed to whoever reports errors. The window layer
// installs a dialog handler that shows a message box; without one, errors go to the stream only.
class ErrorReport {
 public:
  using DialogHandler = std::function<void(const std::string& title, const std::string& text)>;

  // Errors are written to stream, std::cerr unless a test passes its own.
  ErrorReport();
  explicit ErrorReport(std::ostream& stream);

  // Replaces the dialog handler; an empty function removes it (the window is gone).
  void SetDialogHandler(DialogHandler handler);
  bool HasDialogHandler() const { return static_cast<bool>(dialog_); }

  // Writes "title: text" and a line end to the stream, then calls the dialog handler if any.
  void ReportError(const std::string& title, const std::string& text) const;

 private:
  std::ostream* stream_;
  DialogHandler dialog_;
};

}  // namespace kvr
