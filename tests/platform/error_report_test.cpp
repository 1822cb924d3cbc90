// The platform's default error report: the stream always, the dialog once a window installs one.
#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kvr {
namespace {

TEST(ErrorReport, WritesTitleAndTextAndCallsTheDialogWhenInstalled) {
  std::ostringstream stream;
  ErrorReport report(stream);
  EXPECT_FALSE(report.HasDialogHandler());
  report.ReportError("KVR", "tracks/Coastal.trk:214: unknown keyword");
  EXPECT_EQ(stream.str(), "KVR: tracks/Coastal.trk:214: unknown keyword\n");

  std::vector<std::string> shown;
  report.SetDialogHandler([&](const std::string& title, const std::string& text) {
    shown.push_back(title + "|" + text);
  });
  report.ReportError("KVR", "data/CarList.txt: cannot open file");
  EXPECT_EQ(shown, std::vector<std::string>{"KVR|data/CarList.txt: cannot open file"});
  EXPECT_EQ(
      stream.str(),
      "KVR: tracks/Coastal.trk:214: unknown keyword\nKVR: data/CarList.txt: cannot open file\n");

  // The window is gone: back to the stream alone.
  report.SetDialogHandler(nullptr);
  report.ReportError("KVR", "again");
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace kvr
