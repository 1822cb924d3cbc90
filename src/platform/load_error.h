// The error every data-file loader throws: which file, which line, and why.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kvr {

class LoadError : public std::runtime_error {
 public:
  // line 0 means the error concerns the whole file (missing, unreadable).
  LoadError(std::string file, int line, std::string reason);

  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string reason_;
};

// The most characters of a line an error quotes.
inline constexpr size_t kMaxQuotedCharacters = 200;

// A line of a data file as an error quotes it: whole when short, otherwise its first 200
// characters (UTF-8 characters, never cut inside one) followed by "...", so that a line of a
// megabyte still makes a message a person can read.
std::string LineExcerpt(std::string_view line);

// "file:line: reason", or "file: reason" when the line is unknown.
std::string FormatLoadError(const std::string& file, int line, const std::string& reason);

// The error of a file that a record names, raised again at that record. The inner error stays
// whole, file included, so the message says both where the file was named and what is wrong with
// it: "tracks/a.trk:7: OBJECT: tracks/rock.jpg: picture file not found".
LoadError NestedLoadError(const std::string& file, int line, const std::string& record,
                          const LoadError& inner);

}  // namespace kvr
