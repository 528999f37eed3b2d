// shici-pack: builds the application folder from the lesson sources, one line a lesson as it
// is done and, on a terminal, a progress bar.
//
//   shici-pack CONTENT OUT                      the application folder OUT from CONTENT
//   shici-pack --edition DIR [--content SRC]    a school's edition: DIR/shici plays it
//   shici-pack --copy-sources SRC [--content FROM]   a copy of the lesson sources to edit
//
// Without --content, the lesson sources installed with shici-pack are used.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "pack/application.h"
#include "pack/edition.h"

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

constexpr char kUsage[] =
    "usage: shici-pack CONTENT_DIR OUT_DIR\n"
    "       shici-pack --edition DIR [--content SRC]\n"
    "       shici-pack --copy-sources SRC [--content FROM]\n";

struct Command {
  enum class Kind { kPack, kEdition, kCopySources } kind = Kind::kPack;
  std::string target;   // OUT_DIR, the edition's DIR or the copy's SRC
  std::string content;  // CONTENT_DIR, or the --content folder; empty for the installed one
};

bool parse(int argc, char** argv, Command* c) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0].rfind("--", 0) != 0 && args[1].rfind("--", 0) != 0) {
    c->content = args[0];
    c->target = args[1];
    return true;
  }
  if (args.size() != 2 && args.size() != 4) return false;
  if (args[0] == "--edition") {
    c->kind = Command::Kind::kEdition;
  } else if (args[0] == "--copy-sources") {
    c->kind = Command::Kind::kCopySources;
  } else {
    return false;
  }
  c->target = args[1];
  if (args.size() == 4) {
    if (args[2] != "--content") return false;
    c->content = args[3];
  }
  return !c->target.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Command command;
  if (!parse(argc, argv, &command)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string content = command.content;
  if (content.empty()) content = shici::pack::installedSources().string();
  if (content.empty()) {
    std::fprintf(stderr,
                 "shici-pack: no lesson sources are installed beside shici-pack; give them "
                 "with --content SRC\n");
    return 1;
  }
  if (command.kind == Command::Kind::kCopySources) {
    try {
      shici::pack::copySources(content, command.target);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "shici-pack: %s\n", e.what());
      return 1;
    }
    std::printf(
        "shici-pack: the lesson sources are copied to %s; put recordings into "
        "lessons/NN/audio/ there, then run: shici-pack --edition DIR --content %s\n",
        command.target.c_str(), command.target.c_str());
    return 0;
  }

  auto started = std::chrono::steady_clock::now();
  ProgressBar bar;
  try {
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto step = [&](const shici::pack::PackStep& s) { bar.step(s); };
    const auto report = command.kind == Command::Kind::kEdition
                            ? shici::pack::makeEdition(command.target, content,
                                                       shici::pack::installedPlayer(), jobs, step)
                            : shici::pack::packApplication(content, command.target, jobs, step);
    bar.wipe();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("shici-pack: %d lessons, %d modules, %.1f MB in %.1f s\n", report.lessons,
                report.modules, report.bytes / 1e6, seconds);
    if (command.kind == Command::Kind::kEdition)
      std::printf("shici-pack: the edition is ready; start it with %s/shici\n",
                  command.target.c_str());
  } catch (const std::exception& e) {
    bar.wipe();
    std::fprintf(stderr, "shici-pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
