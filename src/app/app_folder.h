#pragma once

// Where the application folder lies: `app/` beside the executable in the build tree, or
// `../share/shici/app` from it once installed. The player and the robot look it up the
// same way. Header only, so that both executables share it without a library of its own.

#include <filesystem>
#include <optional>
#include <string>

namespace shici {

// The application folder, or null with `error` set to one line that says where it looked.
inline std::optional<std::filesystem::path> findAppFolder(std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) {
    *error = "cannot locate the executable: " + ec.message();
    return std::nullopt;
  }
  const fs::path dir = exe.parent_path();
  const fs::path candidates[] = {dir / "app", (dir / ".." / "share" / "shici" / "app")};
  for (const fs::path& candidate : candidates) {
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
  }
  *error = "no application folder: neither " + candidates[0].string() + " nor " +
           candidates[1].lexically_normal().string() + " exists";
  return std::nullopt;
}

}  // namespace shici
