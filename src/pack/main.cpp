// shici-pack CONTENT OUT: builds the application folder from the lesson sources, one line a
// lesson as it is done and, on a terminal, a progress bar.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "pack/application.h"

namespace {

// The progress bar on standard error, when that is a terminal: redrawn in place, wiped before
// each line of output so that the lines stay whole.
class ProgressBar {
 public:
  ProgressBar() : shown_(isatty(STDERR_FILENO) == 1) {}
  ~ProgressBar() { wipe(); }

  void step(const shici::pack::PackStep& s) {
    using Kind = shici::pack::PackStep::Kind;
    wipe();
    if (s.kind == Kind::kLesson) {
      std::printf("lesson %2d: %d modules, %5.1f MB, %5.1f s  %s\n", s.lesson, s.modules,
                  s.bytes / 1e6, s.seconds, s.title.c_str());
      std::fflush(stdout);
    }
    if (!shown_) return;
    // Speech is made first, lesson by lesson; then the lessons are drawn and written.
    const int done = s.kind == Kind::kSpeech ? s.done : s.total + s.done;
    const int all = 2 * s.total;
    constexpr int kWidth = 32;
    const int filled = all ? done * kWidth / all : kWidth;
    std::string bar(filled, '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "[%s] %3d%%  %s %d/%d", bar.c_str(), all ? done * 100 / all : 100,
                 s.kind == Kind::kSpeech ? "speech" : "lessons", s.done, s.total);
    std::fflush(stderr);
    drawn_ = true;
  }

  void wipe() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  bool shown_;
  bool drawn_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shici-pack CONTENT_DIR OUT_DIR\n");
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  ProgressBar bar;
  try {
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto report = shici::pack::packApplication(
        argv[1], argv[2], jobs, [&](const shici::pack::PackStep& s) { bar.step(s); });
    bar.wipe();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("shici-pack: %d lessons, %d modules, %.1f MB in %.1f s\n", report.lessons,
                report.modules, report.bytes / 1e6, seconds);
  } catch (const std::exception& e) {
    bar.wipe();
    std::fprintf(stderr, "shici-pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
