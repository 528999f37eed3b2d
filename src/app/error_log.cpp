#include "app/error_log.h"

#include "runtime/platform/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>
#endif

namespace shici {

#ifdef _WIN32

namespace {

// A log past this size is begun afresh, the old one kept beside it.
constexpr std::uintmax_t kMaxLogBytes = 1 << 20;

}  // namespace

// Standard error's descriptor is replaced by a pipe; a thread copies what comes through it
// to the log file and to where standard error went before (a console, or nowhere).
struct ErrorLog::Tee {
  int target = -1;  // standard error's descriptor
  int before = -1;  // a copy of what it was, -1 where there was none
  int reader = -1;
  std::ofstream out;
  std::thread copier;

  void copy() {
    char buffer[4096];
    for (int n; (n = _read(reader, buffer, sizeof buffer)) > 0;) {
      if (before >= 0) _write(before, buffer, unsigned(n));
      out.write(buffer, n);
      out.flush();
    }
  }
};

ErrorLog::ErrorLog() {
  const std::filesystem::path folder = platform::userDataFolder();
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  file_ = folder / L"shici.log";
  if (std::filesystem::file_size(file_, ec) > kMaxLogBytes && !ec)
    std::filesystem::rename(file_, folder / L"shici.old.log", ec);

  auto tee = std::make_unique<Tee>();
  tee->out.open(file_, std::ios::binary | std::ios::app);
  int ends[2];
  if (!tee->out || _pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) != 0) {
    file_.clear();
    return;
  }
  char stamp[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  tee->out << "-- shici started " << stamp << "\n" << std::flush;

  std::fflush(stderr);
  int fd = _fileno(stderr);
  if (fd < 0 && std::freopen("NUL", "w", stderr)) fd = _fileno(stderr);
  if (fd < 0) {
    _close(ends[0]);
    _close(ends[1]);
    file_.clear();
    return;
  }
  tee->target = fd;
  tee->before = _dup(fd);
  tee->reader = ends[0];
  _dup2(ends[1], fd);
  _close(ends[1]);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  tee->copier = std::thread([t = tee.get()] { t->copy(); });
  tee_ = std::move(tee);
}

ErrorLog::~ErrorLog() {
  if (!tee_) return;
  // Closing the pipe's last writing end ends the copy.
  std::fflush(stderr);
  if (tee_->before >= 0)
    _dup2(tee_->before, tee_->target);
  else
    _close(tee_->target);
  tee_->copier.join();
  if (tee_->before >= 0) _close(tee_->before);
  _close(tee_->reader);
}

#else

struct ErrorLog::Tee {};

ErrorLog::ErrorLog() = default;
ErrorLog::~ErrorLog() = default;

#endif

}  // namespace shici
