#include "pack/modules/application.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "pack/audio/proof_listing.h"
#include "pack/audio/recordings.h"
#include "pack/audio/speech_process.h"
#include "pack/modules/lesson_modules.h"
#include "pack/modules/pack_inputs.h"
#include "pack/modules/pack_manifest.h"
#include "pack/modules/poem_page.h"
#include "pack/source/content_check.h"
#include "runtime/text/font_library.h"
#include "screens/registry.h"
#include "screens/shell/activities.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

constexpr int kModulesPerLesson = static_cast<int>(screens::kLessonModuleCount);
// Lessons drawn at once at most: each takes about 150 MB while its modules are made.
constexpr int kMostJobs = 3;

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::uint64_t folderBytes(const fs::path& dir) {
  std::uint64_t total = 0;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

// The number a lesson folder's name gives ("07" gives 7), 0 when it is no number.
int folderNumber(const std::string& name) {
  if (name.empty() || name.size() > 3 ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(name);
}

std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

void stopIfCancelled(const PackOptions& options) {
  if (options.cancel && options.cancel->load()) throw std::runtime_error("interrupted");
}

}  // namespace

int packJobs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  if (cores <= 0) cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(cores, 1, kMostJobs);
}

std::vector<Lesson> readLessons(const std::string& contentDir, int required) {
  const fs::path dir = fs::path(contentDir) / "lessons";
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    throw std::runtime_error("no lesson sources in " + contentDir + ": it has no lessons/ folder");
  // The folders first, so that a missing lesson is named before anything is read.
  std::map<int, fs::path> folders;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const int number = folderNumber(name);
    if (!it->is_directory(ec) || number == 0) continue;
    if (!fs::exists(it->path() / "lesson.toml", ec) && !fs::is_symlink(it->path() / "lesson.toml"))
      throw std::runtime_error("lesson " + std::to_string(number) + " (" + it->path().string() +
                               "): the folder has no lesson.toml");
    if (folders.count(number))
      throw std::runtime_error("lessons/" + folders[number].filename().string() + " and lessons/" +
                               name + " are both lesson " + std::to_string(number));
    folders[number] = it->path();
  }
  if (ec) throw std::runtime_error("cannot read " + dir.string() + ": " + ec.message());
  if (folders.empty()) throw std::runtime_error("no lessons in " + dir.string());
  const int last = required ? required : folders.rbegin()->first;
  for (int n = 1; n <= last; ++n) {
    if (folders.count(n)) continue;
    throw std::runtime_error("lesson " + std::to_string(n) + " is missing: there is no folder " +
                             (dir / twoDigits(n)).string() +
                             " with its lesson.toml (lessons 1 to " + std::to_string(last) +
                             " are all needed); copy it back from the " +
                             "installed sources or from a backup");
  }
  if (folders.rbegin()->first > last)
    throw std::runtime_error("lesson " + std::to_string(folders.rbegin()->first) + " (" +
                             folders.rbegin()->second.string() +
                             "): the main menu has lessons 1 to " + std::to_string(last) + " only");

  std::vector<Lesson> lessons;
  for (const auto& [number, folder] : folders) {
    Lesson lesson;
    std::string error;
    if (!readLesson((folder / "lesson.toml").string(), &lesson, &error))
      throw std::runtime_error(error);
    if (lesson.number != number)
      throw std::runtime_error(
          "lesson " + std::to_string(number) + " (" + (folder / "lesson.toml").string() +
          ", line " + std::to_string(lesson.placeOf("number").line) +
          "): number = " + std::to_string(lesson.number) + " in the folder of lesson " +
          std::to_string(number) + "; write number = " + std::to_string(number));
    FoundRecordings found = findRecordings(lesson);
    lesson.recordings = std::move(found.files);
    lesson.notes.insert(lesson.notes.end(), found.notes.begin(), found.notes.end());
    lessons.push_back(std::move(lesson));
  }
  // The first problem stops the pack; the count says whether fixing it is enough.
  const Readings readings = knownReadings(lessons);
  for (const Lesson& lesson : lessons) {
    const std::vector<std::string> problems = checkLesson(lesson, &readings);
    if (problems.empty()) continue;
    std::string more;
    if (problems.size() > 1)
      more = " (and " + std::to_string(problems.size() - 1) + " more in this file)";
    throw std::runtime_error(problems.front() + more);
  }
  return lessons;
}

namespace {

std::string lessonPart(int number) {
  return "lesson " + std::to_string(number);
}

std::string lessonFolder(int number) {
  return "Menu/lession" + std::to_string(number);
}

// A lesson's module files, as paths within the application folder.
std::vector<std::string> lessonFiles(int number) {
  std::vector<std::string> files;
  for (std::string_view name : screens::kLessonModules)
    files.push_back(lessonFolder(number) + "/" + std::string(name) +
                    std::string(screens::kModuleExtension));
  return files;
}

const std::vector<std::string> kShellFiles = {"start.screen", "main.screen"};

// The modules of lessons a pack into this folder wrote before and that are no lessons now
// (the sources lost their last lessons): removed, as a pack into a new folder would not have
// them. Only the files a lesson's modules are named by, never what else the folder holds.
void removeLessonsBeyond(const fs::path& app, const Manifest& old, int count) {
  for (const auto& [name, part] : old.parts()) {
    int number = 0;
    if (std::sscanf(name.c_str(), "lesson %d", &number) != 1 || number <= count) continue;
    std::error_code ec;
    for (const std::string& file : lessonFiles(number)) fs::remove(app / file, ec);
    fs::remove(app / lessonFolder(number), ec);  // only when nothing else is left in it
  }
}

}  // namespace

PackReport packLessons(const std::vector<Lesson>& lessons, const std::string& outDir,
                       const PackOptions& options) {
  using Clock = std::chrono::steady_clock;
  std::mutex progressLock;
  auto report = [&](PackStep step) {
    std::lock_guard guard(progressLock);
    if (options.progress) options.progress(step);
  };
  auto note = [&](const std::string& line) {
    std::lock_guard guard(progressLock);
    if (options.note) options.note(line);
  };

  // First, while this process has one thread: the helper that speaks each lesson.
  SpeechProcess speech(lessons);
  const auto pinyinFont = readFile(kPinyinFontPath);
  const auto characterFont = readFile(kCharacterFontPath);
  text::FontLibrary fonts;
  std::string why;
  if (!fonts.add(kPinyinFamily, std::make_shared<const std::vector<std::uint8_t>>(pinyinFont),
                 &why) ||
      !fonts.add(kCharacterFamily, std::make_shared<const std::vector<std::uint8_t>>(characterFont),
                 &why))
    throw std::runtime_error("the page fonts cannot be used: " + why);

  for (const Lesson& lesson : lessons)
    for (const std::string& n : lesson.notes) note(n);

  // What a pack into this folder wrote before, and from what: a part whose inputs are the
  // same and whose files are as written is kept. A verbose pack keeps nothing, so that it
  // says what it says of every lesson.
  const fs::path app(outDir);
  const Manifest old = options.verbose ? Manifest() : Manifest::read(app);
  Manifest manifest;
  const std::string shared = sharedInputs(options.words);
  PackReport summary;

  Fonts art(FontFiles::debian(), WordFinder(options.words));
  fs::create_directories(outDir);
  std::vector<LessonCard> cards;
  for (const Lesson& lesson : lessons) cards.push_back(cardOf(lesson));
  const std::string shellDigest = shellInputs(cards, shared);
  if (const PackedPart* kept = old.kept(app, "shell", shellDigest, kShellFiles)) {
    manifest.keep("shell", *kept);
    summary.shellKept = true;
  } else {
    buildStart(outDir, art);
    buildMain(cards, outDir, art);
    manifest.written(app, "shell", shellDigest, kShellFiles, {});
  }

  const std::size_t count = lessons.size();
  std::vector<std::string> lessonDigests(count);
  std::vector<std::size_t> todo;  // the lessons packed again, in order
  std::vector<std::vector<SpokenText>> spoken(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Lesson& lesson = lessons[i];
    lessonDigests[i] = lessonInputs(lesson, shared);
    const std::string part = lessonPart(lesson.number);
    if (const PackedPart* kept =
            old.kept(app, part, lessonDigests[i], lessonFiles(lesson.number))) {
      manifest.keep(part, *kept);
      for (const std::string& n : kept->notes) note(n);
      // The listing of what it says, planned again: planning speaks nothing.
      spoken[i] = planLessonAudio(lesson).spoken;
      summary.kept.push_back(lesson.number);
    } else {
      todo.push_back(i);
      summary.repacked.push_back(lesson.number);
    }
  }

  // The speech is asked for from this thread, lesson by lesson in order, each lesson spoken
  // by an engine of its own (SpeechProcess). Each lesson is drawn and written on a worker as
  // soon as its speech is done; a lesson's sound is let go once its modules are written, and
  // the speech waits while every worker has a lesson and one more is ready, so memory stays
  // bounded however many lessons.
  const int jobs = std::max(1, options.jobs);
  const int total = static_cast<int>(todo.size());
  std::vector<std::unique_ptr<LessonAudio>> audio(count);
  std::vector<std::vector<std::string>> audioNotes(count);
  std::vector<double> speechSeconds(count);
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::size_t> ready;
  std::size_t held = 0;  // lessons whose sound is kept: ready or being drawn
  bool spokenAll = false;
  std::string failure;
  int done = 0;
  auto fail = [&](const Lesson& lesson, const std::string& what) {
    std::lock_guard guard(lock);
    if (failure.empty())
      failure = what == "interrupted" ? what
                                      : "lesson " + std::to_string(lesson.number) + " (" +
                                            lesson.folder + "): " + what;
    changed.notify_all();
  };

  auto work = [&] {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return !ready.empty() || spokenAll || !failure.empty(); });
        if (!failure.empty() || ready.empty()) return;
        i = ready.front();
        ready.pop_front();
      }
      const Lesson& lesson = lessons[i];
      const auto started = Clock::now();
      try {
        stopIfCancelled(options);
        LessonScene scene = paintScene(lesson);
        LessonInput in;
        in.art = &art;
        in.scene = &scene;
        in.lesson = &lesson;
        in.audio = audio[i].get();
        in.fonts = &fonts;
        in.pinyinFont = &pinyinFont;
        in.characterFont = &characterFont;
        in.verbose = options.verbose;
        in.folder = (app / lessonFolder(lesson.number)).string();
        fs::create_directories(in.folder);
        buildCaidan(in);
        buildZhengdu(in);
        buildYinsong(in);
        buildRuwen(in, buildYinru(in));
        buildXinshang(in);
        buildHuodong2(in);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        audio[i].reset();
        int n;
        {
          std::lock_guard guard(lock);
          n = ++done;
          --held;
          changed.notify_all();
        }
        report({PackStep::Kind::kLesson, lesson.number, lesson.title, n, total, kModulesPerLesson,
                folderBytes(in.folder), speechSeconds[i] + seconds});
      } catch (const std::exception& e) {
        fail(lesson, e.what());
        return;
      }
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs && j < total; ++j) workers.emplace_back(work);

  for (std::size_t k = 0; k < todo.size(); ++k) {
    const std::size_t i = todo[k];
    {
      std::unique_lock guard(lock);
      changed.wait(guard,
                   [&] { return held <= static_cast<std::size_t>(jobs) || !failure.empty(); });
      if (!failure.empty()) break;
    }
    const Lesson& lesson = lessons[i];
    const auto started = Clock::now();
    try {
      stopIfCancelled(options);
      auto made = std::make_unique<LessonAudio>(speech.speak(i));
      const Narration& n = made->narration;
      const auto problems =
          checkNarrationTiming(lesson, {n.pcm.durationMs(), n.voiceEndMs, n.movieFrames});
      if (!problems.empty()) throw std::runtime_error(problems.front());
      for (const std::string& n : made->notes) note(n);
      audioNotes[i] = made->notes;
      spoken[i] = made->spoken;
      audio[i] = std::move(made);
    } catch (const std::exception& e) {
      fail(lesson, e.what());
      break;
    }
    speechSeconds[i] = std::chrono::duration<double>(Clock::now() - started).count();
    report({PackStep::Kind::kSpeech, lesson.number, lesson.title, static_cast<int>(k + 1), total, 0,
            0, speechSeconds[i]});
    std::lock_guard guard(lock);
    ready.push_back(i);
    ++held;
    changed.notify_all();
  }
  {
    std::lock_guard guard(lock);
    spokenAll = true;
    changed.notify_all();
  }
  for (auto& t : workers) t.join();
  if (!failure.empty()) throw std::runtime_error(failure);

  // The teachers' proofreading listing of everything said.
  writeProofListing(
      options.listing.empty() ? (app / "speech-listing.txt").string() : options.listing, lessons,
      spoken);

  // What this pack leaves, for the next one: the last of what it writes, so that a pack
  // stopped before it leaves the manifest of the one before, which keeps only files that
  // are still as that pack wrote them.
  for (std::size_t i : todo)
    manifest.written(app, lessonPart(lessons[i].number), lessonDigests[i],
                     lessonFiles(lessons[i].number), audioNotes[i]);
  removeLessonsBeyond(app, old, static_cast<int>(count));
  manifest.write(app);

  summary.lessons = static_cast<int>(count);
  summary.modules = 2 + kModulesPerLesson * summary.lessons;
  summary.bytes = folderBytes(outDir);
  return summary;
}

std::vector<std::string> readWords(const std::string& contentDir) {
  const fs::path words = fs::path(contentDir) / "words.txt";
  return fs::exists(words) ? WordFinder::readLexicon(words.string()) : std::vector<std::string>{};
}

PackReport packApplication(const std::string& contentDir, const std::string& outDir,
                           const PackOptions& options) {
  const std::vector<Lesson> lessons = readLessons(contentDir, 0);
  PackOptions withWords = options;
  withWords.words = readWords(contentDir);
  return packLessons(lessons, outDir, withWords);
}

}  // namespace shici::pack
