#pragma once

// The operating system's calls for files, paths, the executable and the process's streams,
// in one place. Paths are carried as UTF-8 text everywhere else; here they become the file
// system's own names (UTF-16 on Windows) and back.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shici::platform {

// A path from UTF-8 text. Text that is not valid UTF-8 gives replacement characters on
// Windows, never an exception.
std::filesystem::path fromUtf8(std::string_view utf8);
// A path as UTF-8 text.
std::string toUtf8(const std::filesystem::path& path);

// Opens a file for reading in binary mode, without waiting on a FIFO or a device and
// without handing it to child processes. A descriptor for read() and close(), or -1 with
// errno set.
int openForReading(const std::filesystem::path& path);

// The running executable's full path, or null with `error` set.
std::optional<std::filesystem::path> executablePath(std::string* error);

// The command line's arguments as UTF-8 (on Windows from the wide command line, so that a
// folder named in Chinese arrives whole).
std::vector<std::string> arguments(int argc, char** argv);

// Standard output written byte for byte (no CR added before each LF on Windows).
void binaryStandardOutput();

// Sets an environment variable unless it is set already.
void setEnvironmentDefault(const char* name, const char* value);

// The folder for this user's own files of the program (%LOCALAPPDATA%\shici on Windows),
// or empty where there is none.
std::filesystem::path userDataFolder();

}  // namespace shici::platform
