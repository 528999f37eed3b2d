/*
 * Runs the pack's reading and checking steps against real folders on disk. Most cases start from a
 * fresh copy of the lesson sources under the temporary folder, break something in it, call
 * readLessons and compare the text that comes back, either an exception's message or the notes
 * gathered on the lessons. One test pins the process to a single core to see how packJobs counts.
 * The last copies a packed application folder and damages one module to see whether
 * checkApplicationFolder notices. Sources and packed folder are only read; changes are made to the
 * copies.
 */
#include "pack/modules/application.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "pack/edition/folder_check.h"
#include "support/lesson_files.h"

namespace shici::pack {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error, so in replace() it
// shows up as text that was not found.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small WAV: `seconds` of a quiet tone at `rate`, mono 8-bit (small enough to write long).
void writeWav(const fs::path& path, double seconds, int rate) {
  // One frame is one byte in mono 8-bit, so this number also serves as the byte length of the
  // samples: 0.1 s at 384000 gives 38400, and 11 minutes at 8000 gives 5280000.
  const std::uint32_t frames = static_cast<std::uint32_t>(seconds * rate);
  // Writes the low bytes of v, least significant first, as RIFF wants them whatever the machine's
  // own order: 8000 is 0x1F40 and goes out in four bytes as 40 1F 00 00.
  auto le = [](std::ofstream& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::ofstream o(path, std::ios::binary);
  o << "RIFF";
  // The RIFF length counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk with
  // its header, 8 of the data chunk's header, then the samples.
  le(o, 36 + frames, 4);
  o << "WAVEfmt ";
  le(o, 16, 4);
  le(o, 1, 2);  // PCM
  le(o, 1, 2);  // mono
  le(o, static_cast<std::uint32_t>(rate), 4);
  // Bytes per second; equal to the sample rate because a frame is one byte.
  le(o, static_cast<std::uint32_t>(rate), 4);
  le(o, 1, 2);
  le(o, 8, 2);
  o << "data";
  le(o, frames, 4);
  // 8-bit WAV samples are unsigned with silence at 128, so the tone is a square wave between 148
  // and 108. Its period is 16 frames, which makes 500 Hz at a rate of 8000.
  for (std::uint32_t i = 0; i < frames; ++i)
    o.put(static_cast<char>(128 + (i % 16 < 8 ? 20 : -20)));
}

// A copy of the sixteen lessons' sources that each case breaks in one way a teacher might;
// what the pack says is checked before it draws or speaks anything.
class TeachersMistakes : public ::testing::Test {
 public:
  // Each lesson keeps the folder name of its source and gets an empty audio folder, so the only
  // recordings a case sees are those it adds. copy_file refuses to overwrite, so this must not run
  // again until TearDown has cleared the tree.
  void SetUp() override {
    for (int n = 1; n <= 16; ++n) {
      const fs::path from = shici::testing::lessonPath(n);
      fs::create_directories(lessonsDir_ / from.parent_path().filename() / "audio");
      fs::copy_file(from, lessonsDir_ / from.parent_path().filename() / "lesson.toml");
    }
  }
  // remove_all accepts a path that does not exist, so this may run at any time, also twice in a
  // row.
  void TearDown() override { fs::remove_all(root_); }

  fs::path lessonFile(const std::string& folder) { return lessonsDir_ / folder / "lesson.toml"; }
  fs::path audio(const std::string& folder) { return lessonsDir_ / folder / "audio"; }
  // Changes the first match only. Callers that begin the search text with a newline pin it to the
  // start of a line, so that the same word inside a longer key is not taken. When the text is
  // absent the assertion fails the test but returns from this method alone; the caller goes on
  // with the file unchanged.
  void replace(const std::string& folder, const std::string& from, const std::string& to) {
    std::string text = readAll(lessonFile(folder));
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::ofstream(lessonFile(folder), std::ios::binary) << text.replace(at, from.size(), to);
  }
  // The line the pack stops with, or the notes it gives on the way when it does not stop.
  std::string said() {
    // Only a runtime_error counts as the pack stopping; any other exception type passes through
    // and fails the test. Notes are joined in the order of the lessons, one to a line, and a run
    // without notes gives "(packed)" so that a failure never prints an empty text.
    try {
      std::string notes;
      for (const Lesson& l : readLessons((root_ / "content").string(), kLessonCount))
        for (const std::string& n : l.notes) notes += n + "\n";
      return notes.empty() ? "(packed)" : notes;
    } catch (const std::runtime_error& e) {
      return std::string("stopped: ") + e.what();
    }
  }

  // The process id keeps test processes running at the same time out of each other's files. This
  // member must stay declared before lessonsDir_, whose initialiser uses it.
  fs::path root_ = fs::temp_directory_path() / ("shici_pack_test_" + std::to_string(::getpid()));
  fs::path lessonsDir_ = root_ / "content" / "lessons";
};

TEST_F(TeachersMistakes, EachIsNamedWithItsLessonFileLineAndWhatToWrite) {
  using Self = TeachersMistakes;
  struct Case {
    const char* mistake;
    // The lambdas reach the fixture through a reference to the base class, which is why its
    // members are public: the test's own derived class could not use protected ones that way.
    std::function<void(Self&)> make;
    std::vector<std::string> said;  // parts of what the pack says, in order
  };
  const std::string f05 = "lessons/05/lesson.toml", f09 = "lessons/09/lesson.toml";
  const Case cases[] = {
      {"a lesson folder deleted",
       [](Self& t) { fs::remove_all(t.lessonsDir_ / "07"); },
       {"stopped: lesson 7 is missing", "lessons/07", "lessons 1 to 16"}},
      {"a lesson folder without its lesson.toml",
       [](Self& t) { fs::remove(t.lessonFile("12")); },
       {"stopped: lesson 12 (", "lessons/12", "has no lesson.toml"}},
      {"a required key misspelt",
       [](Self& t) { t.replace("05", "title_pinyin = ", "titel_pinyin = "); },
       {"stopped: lesson 5 (", f05,
        "), line 6: unknown key titel_pinyin — did you mean "
        "title_pinyin?"}},
      {"an optional key misspelt",
       [](Self& t) { t.replace("09", "single_syllable_row", "single_syllable_rows"); },
       {"stopped: lesson 9 (", f09, "line ",
        "unknown key single_syllable_rows — did you mean "
        "single_syllable_row?"}},
      {"a key misspelt in a round",
       [](Self& t) { t.replace("05", "\nchoices = ", "\nchoises = "); },
       {"stopped: lesson 5 (", f05, "unknown key choises in [[rounds]] — did you mean choices?"}},
      {"a number in quotes",
       [](Self& t) { t.replace("05", "\nmenu_frame = ", "\nmenu_frame = \"1\"\n# "); },
       {"stopped: lesson 5 (", f05, "menu_frame should be a whole number without quotes"}},
      {"a closing quote missing",
       [](Self& t) { t.replace("05", "title = \"早发白帝城\"", "title = \"早发白帝城"); },
       {"stopped: lesson 5 (", f05, "line 5, column 9: the quote \" opened here is not closed"}},
      {"a curly quote typed by the input method",
       [](Self& t) { t.replace("05", "title = \"早发白帝城\"", "title = “早发白帝城”"); },
       {"stopped: lesson 5 (", f05, "line 5, column 9", "curly or full-width quote"}},
      {"a key given twice",
       [](Self& t) { t.replace("05", "poet = ", "poet = \"李白\"\npoet = "); },
       {"stopped: lesson 5 (", f05, "line 9", "given a second time"}},
      {"lists nested far too deep",
       [](Self& t) {
         // The list gets a line of its own ahead of menu_frame, and its 6000 levels go far past
         // the 16 the message names, so reading has to end at the limit and not at the bottom of
         // the nesting.
         t.replace(
             "05", "\nmenu_frame = ",
             "\ndeep = " + std::string(6000, '[') + std::string(6000, ']') + "\nmenu_frame = ");
       },
       {"stopped: lesson 5 (", f05, "nested more than 16 deep"}},
      {"a tone typed as a number",
       [](Self& t) { t.replace("09", "shuāng", "shuang1"); },
       {"stopped: lesson 9 (", f09, "line 17, column 10, row 1",
        "write the tone as a mark: shuāng"}},
      {"a full-width space in the pinyin",
       [](Self& t) { t.replace("09", "wū tí", "wū\u3000tí"); },
       {"stopped: lesson 9 (", f09, "line 17, column 21, row 1", "a full-width space"}},
      {"a full-width comma in the pinyin",
       [](Self& t) { t.replace("09", "wū tí", "wū， tí"); },
       {"stopped: lesson 9 (", f09, "column 21", "a full-width comma"}},
      {"a syllable left out in the middle of a prose sentence",
       [](Self& t) { t.replace("01", "wǔ bǎi nián jiān de", "wǔ bǎi nián de"); },
       {"stopped: lesson 1 (", "lessons/01/lesson.toml", "narration, sentence 2",
        "they part at 间, character 33", "which has no syllable"}},
      {"lesson.toml is a named pipe",
       [](Self& t) {
         // mkfifo fails on a name that exists, so the regular file goes first. Opening a pipe to
         // read waits for a writer and none ever comes here, so a pack that opened it before
         // looking at its type would hang instead of failing.
         fs::remove(t.lessonFile("05"));
         ASSERT_EQ(::mkfifo(t.lessonFile("05").c_str(), 0600), 0);
       },
       {"stopped: lesson 5 (", f05, ") is a named pipe (FIFO), not a file"}},
      {"a recording that is a named pipe",
       [](Self& t) { ASSERT_EQ(::mkfifo((t.audio("09") / "reading-3.wav").c_str(), 0600), 0); },
       {"stopped: the recording ", "lessons/09/audio/reading-3.wav is a named pipe"}},
      {"a recording at 384 kHz",
       [](Self& t) { writeWav(t.audio("09") / "reading-3.wav", 0.1, 384000); },
       {"stopped: the recording ", "reading-3.wav is recorded at 384 kHz; save it at 48 kHz"}},
      {"a recording far too long",
       [](Self& t) { writeWav(t.audio("09") / "narration.wav", 11 * 60, 8000); },
       {"stopped: the recording ", "narration.wav lasts 11 minutes"}},
      {"a recording that is no sound",
       [](Self& t) { std::ofstream(t.audio("09") / "reading-3.wav") << "not a sound"; },
       {"stopped: the recording ", "reading-3.wav cannot be read as a sound", "save it as WAV"}},
      {"a folder full of other files",
       [](Self& t) {
         // Names photo100 to photo124, all with three digits so that name order is number order.
         // The first twenty, up to photo119, are listed one by one and the other five are only
         // counted.
         for (int k = 0; k < 25; ++k)
           std::ofstream(t.audio("09") / ("photo" + std::to_string(100 + k) + ".jpg")) << "x";
       },
       {"ignored lessons/09/audio/photo100.jpg: not a recording",
        "ignored lessons/09/audio/photo119.jpg", "ignored 5 more files in lessons/09/audio/"}},
      {"recordings named nearly right, in a format not read, for a segment not there",
       [](Self& t) {
         // Created out of order, while the notes are expected sorted by name; '-' sorts before
         // '3', so reading3.wav comes last. The content is no sound either, yet the notes speak of
         // the names alone, so a file must be judged by its name before it is opened.
         for (const char* name :
              {"reading3.wav", "reading-3.wav.wav", "reading-9.wav", "reading-4.m4a", "notes.txt"})
           std::ofstream(t.audio("09") / name) << "x";
       },
       {"ignored lessons/09/audio/notes.txt: not a recording",
        "ignored lessons/09/audio/reading-3.wav.wav: its name ends in .wav twice; did you mean "
        "reading-3.wav?",
        "ignored lessons/09/audio/reading-4.m4a: M4A (AAC) recordings cannot be read; save it "
        "as WAV or MP3",
        "ignored lessons/09/audio/reading-9.wav: reading-9: lesson 9 has segments 1–6",
        "ignored lessons/09/audio/reading3.wav: did you mean reading-3.wav?"}},
  };
  // Each case must start from unbroken sources, so the fixture is torn down and set up by hand.
  // The first round discards the copy the framework made, and the framework's own TearDown clears
  // the last one.
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.make(*this);
    const std::string out = said();
    // Searching on from the end of the last match enforces the order of the parts. A part that is
    // missing leaves the position alone, so the later ones are still looked for.
    std::size_t at = 0;
    for (const std::string& part : c.said) {
      const auto found = out.find(part, at);
      EXPECT_NE(found, std::string::npos) << c.mistake << ": no \"" << part << "\" in\n" << out;
      if (found != std::string::npos) at = found + part.size();
    }
    // Notes may run over many lines, but the message of a stop has to fit on one.
    if (out.rfind("stopped: ", 0) == 0) {
      EXPECT_EQ(out.find('\n'), std::string::npos) << c.mistake << ": one line\n" << out;
    }
  }
}

TEST_F(TeachersMistakes, ARecordingNamedInCapitalsIsUsed) {
  writeWav(audio("09") / "Reading-3.WAV", 1, 48000);
  const auto lessons = readLessons((root_ / "content").string(), kLessonCount);
  // Lessons are indexed from 0, so lesson 9 is at 8. The key is the lower-case segment name
  // without its extension, while the value keeps the file's real spelling, which is needed to open
  // it where case matters.
  EXPECT_EQ(lessons[8].recordings.at("reading-3"), (audio("09") / "Reading-3.WAV").string());
  EXPECT_TRUE(lessons[8].notes.empty());
}

// A copy of the sources made by an earlier version planned each painting in [scene]; the
// pack says once a lesson that the section is no longer used, beside the other notes, and goes on.
TEST_F(TeachersMistakes, AnEarlierCopysSceneSectionIsNotedOnceAndTheLessonsPack) {
  const std::string scene =
      "\n[scene]\ntime = \"night\"\nseason = \"autumn\"\nmountains = 2\nmountain_height = 0.6\n"
      "water = \"river\"\nmoon = true\nemblem = \"bridge\"\nseed = 127\n\n[scene.at]\n"
      "moon = [1700, 240]\n";
  replace("05", "\n[[rows]]", scene + "\n[[rows]]");
  replace("09", "\n[[rows]]", scene + "\n[[rows]]");
  std::ofstream(audio("09") / "notes.txt") << "x";
  const std::string out = said();
  const std::string unused =
      ": [scene] is no longer used (each lesson's painting is drawn for its poem); the section "
      "may be deleted\n";
  const std::string first = "lesson 5 (" + lessonFile("05").string() + "), line 14" + unused;
  const std::string second = "lesson 9 (" + lessonFile("09").string() + "), line 14" + unused;
  EXPECT_EQ(out.substr(0, first.size() + second.size()), first + second);
  EXPECT_NE(out.find("\nignored lessons/09/audio/notes.txt: not a recording"), std::string::npos)
      << out;
  // Two section notes and one ignored file. The [scene.at] table must not add a fourth line.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

TEST_F(TeachersMistakes, FewerLessonsThanTheMenuHasPackOnlyWithoutAnEdition) {
  fs::remove_all(lessonsDir_ / "16");
  // The last lesson is the one removed, so 1 to 15 stay without a gap. A count of 0 accepts
  // however many there are.
  EXPECT_EQ(readLessons((root_ / "content").string(), 0).size(), 15u);
  EXPECT_THROW(readLessons((root_ / "content").string(), kLessonCount), std::runtime_error);
}

// The pack draws on as many cores as the process may use (taskset), no more than its cap.
TEST(PackJobs, FollowTheCoresThisProcessMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  // The first core allowed need not be core 0, and pinning to one outside the mask would fail. A
  // running thread has at least one core, so the loop ends.
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int jobs = packJobs();
  // The full mask is restored before anything is compared, so a wrong count cannot leave later
  // tests on one core.
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(jobs, 1);
  // With 8 cores this expects 3, with 2 cores 2. The count has to be taken afresh at each call, as
  // the answer was 1 a moment ago.
  EXPECT_EQ(packJobs(), std::min(CPU_COUNT(&all), 3));
}

// The packed folder read back as the player reads it: a damaged module is named.
TEST(ApplicationFolderCheck, NamesTheModuleThatDoesNotLoad) {
  const fs::path app = fs::path(SHICI_APP);
  if (!fs::exists(app / "main.screen")) GTEST_SKIP() << "no packed application folder";
  const fs::path copy =
      fs::temp_directory_path() / ("shici_folder_check_" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(app, copy / "app", fs::copy_options::recursive);
  // The untouched copy has to pass first; otherwise the failures below would prove nothing about
  // the damage.
  EXPECT_NO_THROW(checkApplicationFolder(copy / "app", kLessonCount));
  const fs::path module = copy / "app" / "Menu" / "lession16" / "yinsong.screen";
  // Half a module is still present and not empty, so finding the file is not enough: the check
  // must try to load it.
  fs::resize_file(module, fs::file_size(module) / 2);
  try {
    checkApplicationFolder(copy / "app", kLessonCount);
    ADD_FAILURE() << "a damaged module passed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("app/Menu/lession16/yinsong.screen"), std::string::npos)
        << e.what();
  }
  // A module that is gone altogether must be refused as well.
  fs::remove(copy / "app" / "Menu" / "lession16" / "yinsong.screen");
  EXPECT_THROW(checkApplicationFolder(copy / "app", kLessonCount), std::runtime_error);
  fs::remove_all(copy);
}

}  // namespace
}  // namespace shici::pack
