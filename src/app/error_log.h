#pragma once

// On Windows a program started from its icon has no standard error: the one-line messages
// the player writes there would be lost. While an ErrorLog lives, whatever is written to
// standard error also goes, line by line, to shici.log in the user's data folder
// (%LOCALAPPDATA%\shici), which a teacher can send with a question. Elsewhere it does
// nothing.

#include <filesystem>
#include <memory>

namespace shici {

class ErrorLog {
 public:
  ErrorLog();
  ~ErrorLog();
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  // The log file, or empty where there is none.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Tee;
  std::filesystem::path file_;
  std::unique_ptr<Tee> tee_;
};

}  // namespace shici
