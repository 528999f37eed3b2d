#include "pack/application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "pack/content_check.h"
#include "pack/lesson_modules.h"
#include "pack/poem_page.h"
#include "pack/proof_listing.h"
#include "runtime/text/font_library.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

// caidan, zhengdu, yinsong, yinru, ruwen, xinshang, huodong2.
constexpr int kModulesPerLesson = 7;

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<Lesson> readLessons(const std::string& contentDir) {
  fs::path dir = fs::path(contentDir) / "lessons";
  std::vector<fs::path> folders;
  std::error_code ec;
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_directory() && fs::exists(entry.path() / "lesson.toml"))
      folders.push_back(entry.path());
  if (ec) throw std::runtime_error("cannot read " + dir.string() + ": " + ec.message());
  std::sort(folders.begin(), folders.end());
  std::vector<Lesson> lessons;
  for (auto& f : folders) {
    Lesson lesson;
    std::string error;
    const std::string path = (f / "lesson.toml").string();
    if (!readLesson(path, &lesson, &error)) throw std::runtime_error(error);
    // The first problem stops the pack; the count says whether fixing it is enough.
    const std::vector<std::string> problems = checkLesson(lesson);
    if (!problems.empty()) {
      std::string more;
      if (problems.size() > 1)
        more = " (and " + std::to_string(problems.size() - 1) + " more in this file)";
      throw std::runtime_error(path + ": " + problems.front() + more);
    }
    lessons.push_back(std::move(lesson));
  }
  if (lessons.empty()) throw std::runtime_error("no lessons in " + dir.string());
  std::sort(lessons.begin(), lessons.end(),
            [](const Lesson& a, const Lesson& b) { return a.number < b.number; });
  for (std::size_t i = 0; i < lessons.size(); ++i)
    if (lessons[i].number != static_cast<int>(i) + 1)
      throw std::runtime_error("lessons must be numbered 1 to " + std::to_string(lessons.size()));
  return lessons;
}

std::uint64_t folderBytes(const fs::path& dir) {
  std::uint64_t total = 0;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

}  // namespace

PackReport packApplication(const std::string& contentDir, const std::string& outDir, int jobs,
                           const PackProgress& progress) {
  using Clock = std::chrono::steady_clock;
  std::vector<Lesson> lessons = readLessons(contentDir);
  std::mutex progressLock;
  auto report = [&](PackStep step) {
    std::lock_guard guard(progressLock);
    if (progress) progress(step);
  };

  const auto pinyinFont = readFile(kPinyinFontPath);
  const auto characterFont = readFile(kCharacterFontPath);
  text::FontLibrary fonts;
  std::string why;
  if (!fonts.add(kPinyinFamily, std::make_shared<const std::vector<std::uint8_t>>(pinyinFont),
                 &why) ||
      !fonts.add(kCharacterFamily, std::make_shared<const std::vector<std::uint8_t>>(characterFont),
                 &why))
    throw std::runtime_error("the page fonts cannot be used: " + why);

  Fonts art;
  fs::create_directories(outDir);
  buildStart(outDir, art);
  buildMain(lessons, outDir, art);

  // Speech first, lesson by lesson in order: the speech engine carries a little state from one
  // utterance to the next, so the same order is what gives the same bytes.
  Speaker speaker;
  std::mutex speakerLock;
  std::vector<LessonAudio> audio;
  std::vector<double> speechSeconds;
  audio.reserve(lessons.size());
  for (const Lesson& lesson : lessons) {
    const auto started = Clock::now();
    try {
      audio.push_back(makeLessonAudio(lesson, speaker, speakerLock));
      const Narration& n = audio.back().narration;
      const auto problems =
          checkNarrationTiming(lesson, {n.pcm.durationMs(), n.voiceEndMs, n.movieFrames});
      if (!problems.empty()) throw std::runtime_error(problems.front());
    } catch (const std::exception& e) {
      throw std::runtime_error("lesson " + std::to_string(lesson.number) + " (" + lesson.folder +
                               "): " + e.what());
    }
    speechSeconds.push_back(std::chrono::duration<double>(Clock::now() - started).count());
    report({PackStep::Kind::kSpeech, lesson.number, lesson.title, static_cast<int>(audio.size()),
            static_cast<int>(lessons.size()), 0, 0, speechSeconds.back()});
  }
  // The teachers' proofreading listing of everything said, beside the modules.
  writeProofListing((fs::path(outDir) / "speech-listing.txt").string(), lessons, audio);

  std::mutex failureLock;
  std::string failure;
  std::atomic<std::size_t> next{0};
  std::atomic<int> done{0};
  auto work = [&] {
    for (;;) {
      std::size_t i = next++;
      if (i >= lessons.size()) return;
      const Lesson& lesson = lessons[i];
      const auto started = Clock::now();
      try {
        LessonScene scene = paintScene(lesson);
        LessonInput in;
        in.art = &art;
        in.scene = &scene;
        in.lesson = &lesson;
        in.audio = &audio[i];
        in.fonts = &fonts;
        in.pinyinFont = &pinyinFont;
        in.characterFont = &characterFont;
        in.folder =
            (fs::path(outDir) / "Menu" / ("lession" + std::to_string(lesson.number))).string();
        fs::create_directories(in.folder);
        buildCaidan(in);
        buildZhengdu(in);
        buildYinsong(in);
        buildYinru(in);
        buildRuwen(in);
        buildXinshang(in);
        buildHuodong2(in);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        report({PackStep::Kind::kLesson, lesson.number, lesson.title, ++done,
                static_cast<int>(lessons.size()), kModulesPerLesson, folderBytes(in.folder),
                speechSeconds[i] + seconds});
      } catch (const std::exception& e) {
        std::lock_guard guard(failureLock);
        if (failure.empty())
          failure =
              "lesson " + std::to_string(lesson.number) + " (" + lesson.folder + "): " + e.what();
        next = lessons.size();
      }
    }
  };
  jobs = std::max(1, jobs);
  std::vector<std::thread> workers;
  for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
  work();
  for (auto& t : workers) t.join();
  if (!failure.empty()) throw std::runtime_error(failure);

  PackReport summary;
  summary.lessons = static_cast<int>(lessons.size());
  summary.modules = 2 + kModulesPerLesson * summary.lessons;
  summary.bytes = folderBytes(outDir);
  return summary;
}

}  // namespace shici::pack
