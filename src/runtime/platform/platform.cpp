#include "runtime/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace shici::platform {

#ifdef _WIN32

namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::filesystem::path fromUtf8(std::string_view utf8) {
  return std::filesystem::path(wide(utf8));
}

std::string toUtf8(const std::filesystem::path& path) {
  return narrow(path.native());
}

int openForReading(const std::filesystem::path& path) {
  return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

std::optional<std::filesystem::path> executablePath(std::string* error) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) {
      *error = "cannot locate the executable (error " + std::to_string(GetLastError()) + ")";
      return std::nullopt;
    }
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> out;
  int count = 0;
  if (LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) out.push_back(narrow(wargv[i]));
    LocalFree(wargv);
    return out;
  }
  return std::vector<std::string>(argv, argv + argc);
}

void binaryStandardOutput() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

void setEnvironmentDefault(const char* name, const char* value) {
  if (!std::getenv(name)) _putenv_s(name, value);
}

std::filesystem::path userDataFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return {};
  return std::filesystem::path(local) / L"shici";
}

#else

std::filesystem::path fromUtf8(std::string_view utf8) {
  return std::filesystem::path(utf8);
}

std::string toUtf8(const std::filesystem::path& path) {
  return path.native();
}

int openForReading(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

std::optional<std::filesystem::path> executablePath(std::string* error) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) {
    *error = "cannot locate the executable: " + ec.message();
    return std::nullopt;
  }
  return exe;
}

std::vector<std::string> arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void binaryStandardOutput() {}

void setEnvironmentDefault(const char* name, const char* value) {
  setenv(name, value, 0);
}

std::filesystem::path userDataFolder() {
  return {};
}

#endif

}  // namespace shici::platform
