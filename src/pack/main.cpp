// shici-pack: builds the application folder from the lesson sources, one line a lesson as it
// is done and, on a terminal, a progress bar.
//
//   shici-pack CONTENT OUT                      the application folder OUT from CONTENT
//   shici-pack --edition DIR [--content SRC]    a school's edition: DIR/shici plays it
//   shici-pack --copy-sources NEW [--content FROM]   a copy of the lesson sources to edit
//
// Without --content, the lesson sources installed with shici-pack are used; when a copy
// made with --copy-sources exists, --edition asks which.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "pack/edition/edition.h"
#include "pack/modules/application.h"

namespace {

// Set by SIGINT, SIGTERM or SIGHUP: the pack stops at its next step and removes what it
// wrote. A second signal ends the process at once.
std::atomic<bool> interrupted{false};

void onSignal(int) {
  interrupted.store(true);
}

void catchSignals() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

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
    if (s.kind == Kind::kSpeech) speech_ = s.done;
    if (s.kind == Kind::kLesson) drawn_lessons_ = s.done;
    total_ = s.total;
    redraw();
  }

  void note(const std::string& line) {
    wipe();
    std::fprintf(stderr, "shici-pack: %s\n", line.c_str());
    ++notes_;
    redraw();
  }
  int notes() const { return notes_; }

  void wipe() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  void redraw() {
    if (!shown_ || total_ == 0) return;
    // Speech is made lesson by lesson; each lesson is drawn and written once it is spoken.
    const int done = speech_ + drawn_lessons_, all = 2 * total_;
    constexpr int kWidth = 32;
    std::string bar(done * kWidth / all, '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "[%s] %3d%%  spoken %d/%d, written %d/%d", bar.c_str(), done * 100 / all,
                 speech_, total_, drawn_lessons_, total_);
    std::fflush(stderr);
    drawn_ = true;
  }

  bool shown_;
  bool drawn_ = false;
  int speech_ = 0, drawn_lessons_ = 0, total_ = 0, notes_ = 0;
};

// Lesson numbers as runs: "3", "1–2, 4–16".
std::string runs(const std::vector<int>& numbers) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    out += (out.empty() ? "" : ", ") + std::to_string(numbers[i]);
    if (j > i) out += "–" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return out;
}

// What a pack into a folder packed before did: "lesson 3" or "lessons 1–2, 4–16", with the
// shell's two modules when they belong there; "nothing" when there is nothing.
std::string parts(const std::vector<int>& lessons, bool shell) {
  std::string out;
  if (!lessons.empty()) out = (lessons.size() == 1 ? "lesson " : "lessons ") + runs(lessons);
  if (shell) out += (out.empty() ? "" : ", ") + std::string("start.screen and main.screen");
  return out.empty() ? "nothing" : out;
}

std::string kept(const shici::pack::PackReport& r) {
  if (r.kept.empty() && !r.shellKept) return " (nothing kept from an earlier pack)";
  return "; kept " + parts(r.kept, r.shellKept) + " as they were";
}

constexpr char kUsage[] =
    "usage: shici-pack --copy-sources NEW_FOLDER [--content FROM]\n"
    "       shici-pack --edition EDITION_FOLDER [--content SOURCES] [--verbose]\n"
    "       shici-pack CONTENT_DIR OUT_DIR [--verbose]\n"
    "\n"
    "  --copy-sources NEW_FOLDER  make NEW_FOLDER, a copy of the lesson sources to put your\n"
    "                             recordings into (lessons/NN/audio/)\n"
    "  --edition EDITION_FOLDER   pack a school's edition into EDITION_FOLDER from the lesson\n"
    "                             sources given with --content (your copy); start it with\n"
    "                             EDITION_FOLDER/shici\n"
    "  --content SOURCES          the lesson sources to use; without it, the installed ones\n"
    "  --verbose                  also say which lines of a poem page are narrowed to fit\n"
    "  --help                     this text\n"
    "\n"
    "See man shici-pack.\n";

struct Command {
  enum class Kind { kPack, kEdition, kCopySources, kHelp } kind = Kind::kPack;
  std::string target;   // OUT_DIR, the edition's folder or the copy's new folder
  std::string content;  // CONTENT_DIR, or the --content folder; empty for the installed one
  bool verbose = false;
};

bool parse(int argc, char** argv, Command* c) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      c->kind = Command::Kind::kHelp;
      return true;
    }
    if (a == "--verbose" || a == "-v") {
      c->verbose = true;
    } else {
      args.push_back(a);
    }
  }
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
  return !c->target.empty() && c->target.rfind("--", 0) != 0;
}

// Without --content while a copy of the sources exists: the teacher means one of the two;
// ask, or on no terminal say how to choose. Returns the sources to use, or "" to stop.
std::string chooseSources(const std::string& installed) {
  const auto copies = shici::pack::copiesMade();
  const std::string copy = copies.back().string();
  if (isatty(STDIN_FILENO) != 1) {
    const std::string other =
        installed.empty() ? "" : ", or --content " + installed + " for the lessons as installed";
    std::fprintf(stderr,
                 "shici-pack: which lesson sources? You have a copy at %s (it may hold your "
                 "recordings); add --content %s to pack it%s\n",
                 copy.c_str(), copy.c_str(), other.c_str());
    return "";
  }
  std::printf(
      "You have a copy of the lesson sources at %s, which may hold your recordings.\n"
      "Make the edition from that copy? Answer y for the copy, n for %s: ",
      copy.c_str(), installed.empty() ? "nothing" : "the lessons as installed");
  std::fflush(stdout);
  std::string answer;
  std::getline(std::cin, answer);
  if (!answer.empty() && (answer[0] == 'n' || answer[0] == 'N')) return installed;  // "" stops
  if (answer.empty() || answer[0] == 'y' || answer[0] == 'Y') return copy;
  std::fprintf(stderr, "shici-pack: no answer y or n; nothing done\n");
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Command command;
  if (!parse(argc, argv, &command)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (command.kind == Command::Kind::kHelp) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string installed = shici::pack::installedSources().string();
  std::string content = command.content;
  if (content.empty() && command.kind == Command::Kind::kEdition &&
      !shici::pack::copiesMade().empty()) {
    content = chooseSources(installed);
    if (content.empty()) return 2;
  }
  if (content.empty()) content = installed;
  if (content.empty()) {
    std::fprintf(stderr,
                 "shici-pack: no lesson sources are installed beside shici-pack; give them "
                 "with --content SOURCES\n");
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
        "lessons/NN/audio/ there, then run: shici-pack --edition EDITION_FOLDER --content %s\n",
        command.target.c_str(), command.target.c_str());
    return 0;
  }

  catchSignals();
  const auto started = std::chrono::steady_clock::now();
  ProgressBar bar;
  shici::pack::PackOptions options;
  options.jobs = shici::pack::packJobs();
  options.verbose = command.verbose;
  options.cancel = &interrupted;
  options.progress = [&](const shici::pack::PackStep& s) { bar.step(s); };
  options.note = [&](const std::string& line) { bar.note(line); };
  const bool edition = command.kind == Command::Kind::kEdition;
  try {
    const auto report = edition ? shici::pack::makeEdition(command.target, content,
                                                           shici::pack::installedPlayer(), options)
                                : shici::pack::packApplication(content, command.target, options);
    bar.wipe();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("shici-pack: %d lessons, %d modules, %.1f MB in %.1f s\n", report.lessons,
                report.modules, report.bytes / 1e6, seconds);
    const std::string notes = bar.notes() ? " (" + std::to_string(bar.notes()) +
                                                (bar.notes() == 1 ? " note" : " notes") + " above)"
                                          : "";
    if (edition)
      std::printf(
          "shici-pack: the edition is ready%s: start it with %s/shici; everything the lessons "
          "say is listed in %s/speech-listing.txt\n",
          notes.c_str(), command.target.c_str(), command.target.c_str());
    else
      std::printf(
          "shici-pack: repacked %s%s\n"
          "shici-pack: packed into %s%s; everything the lessons say is listed in "
          "%s/speech-listing.txt\n",
          parts(report.repacked, !report.shellKept).c_str(), kept(report).c_str(),
          command.target.c_str(), notes.c_str(), command.target.c_str());
  } catch (const std::exception& e) {
    bar.wipe();
    if (interrupted.load()) {
      std::fprintf(stderr, "shici-pack: interrupted; what this pack wrote is removed%s\n",
                   edition ? ", and the edition folder is as it was" : "");
      return 130;
    }
    std::fprintf(stderr, "shici-pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
