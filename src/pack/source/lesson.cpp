#include "pack/source/lesson.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <toml.hpp>
#include <vector>

#include "pack/source/lesson_schema.h"
#include "pack/source/pinyin.h"
#include "pack/source/source_encoding.h"
#include "pack/source/source_file.h"

namespace shici::pack {
namespace {

// A lesson's source is a few kilobytes; anything near this is not one.
constexpr std::size_t kMaxLessonBytes = 1 << 20;

Place placeOf(const toml::value& value) {
  const auto where = value.location();
  return {static_cast<int>(where.line()), static_cast<int>(where.column())};
}

Place placeOf(const toml::value& table, const std::string& key) {
  return table.contains(key) ? placeOf(table.at(key)) : Place{};
}

// "lesson 4" for content/lessons/04/lesson.toml; the folder's name when it is no number.
std::string lessonName(const std::string& tomlPath) {
  const std::string folder = std::filesystem::path(tomlPath).parent_path().filename().string();
  if (folder.empty()) return "lesson";
  const bool digits =
      !folder.empty() && folder.size() < 6 &&
      std::all_of(folder.begin(), folder.end(), [](char c) { return c >= '0' && c <= '9'; });
  return "lesson " + (digits ? std::to_string(std::stoi(folder)) : "\"" + folder + "\"");
}

// A prose text: an array of sentences, each its `text`, optionally the `say` form that is
// spoken in its place, and the `pinyin` of what is spoken.
std::vector<Sentence> readProse(const toml::value& texts, const std::string& key) {
  std::vector<Sentence> out;
  for (const toml::value& s : toml::find<toml::array>(texts, key)) {
    Sentence sentence;
    sentence.text = toml::find<std::string>(s, "text");
    sentence.spoken = toml::find_or<std::string>(s, "say", sentence.text);
    sentence.pinyin = toml::find<std::string>(s, "pinyin");
    sentence.at = placeOf(s, "pinyin");
    out.push_back(std::move(sentence));
  }
  return out;
}

}  // namespace

bool readLesson(const std::string& tomlPath, Lesson* out, std::string* error) {
  const std::string where = lessonName(tomlPath) + " (" + tomlPath + ")";
  auto failed = [&](int line, int column, const std::string& what) {
    if (error)
      *error = where + (line > 0 ? ", line " + std::to_string(line) : "") +
               (column > 0 ? ", column " + std::to_string(column) : "") + ": " + what;
    return false;
  };
  std::vector<std::uint8_t> raw;
  std::string why;
  if (!readSourceFile(tomlPath, kMaxLessonBytes, &raw, &why)) {
    if (error) *error = where + " " + why;
    return false;
  }
  const std::string bytes(raw.begin(), raw.end());
  // The TOML reader only ever sees strict UTF-8: it reads out of bounds on some other bytes,
  // and what it says about them would not name the encoding. Nor does it see lists nested
  // deeper than its recursion can follow.
  if (auto problem = findEncodingProblem(bytes))
    return failed(problem->line, problem->column, problem->what);
  if (auto problem = findStructureProblem(bytes))
    return failed(problem->line, problem->column, problem->what);
  try {
    std::istringstream in(bytes);
    const toml::value data = toml::parse(in, tomlPath);
    // Every key is known and of its kind before one is read: a misspelt optional key would
    // otherwise be dropped without a word.
    if (const auto problems = checkLessonKeys(data); !problems.empty()) {
      const SourceProblem& first = problems.front();
      const std::string more =
          problems.size() > 1
              ? " (and " + std::to_string(problems.size() - 1) + " more in this file)"
              : "";
      return failed(first.line, first.column, first.what + more);
    }
    Lesson lesson;
    lesson.number = toml::find<int>(data, "number");
    lesson.title = toml::find<std::string>(data, "title");
    lesson.titlePinyin = toml::find<std::string>(data, "title_pinyin");
    lesson.dynasty = toml::find<std::string>(data, "dynasty");
    lesson.poet = toml::find<std::string>(data, "poet");
    lesson.authorPinyin = toml::find<std::string>(data, "author_pinyin");
    lesson.menuFrame = toml::find<int>(data, "menu_frame");
    lesson.introVariant = toml::find<int>(data, "intro_variant");
    lesson.singleSyllableRow = toml::find_or<int>(data, "single_syllable_row", 0);
    for (const toml::value& r : toml::find<toml::array>(data, "rows")) {
      lesson.rows.push_back({toml::find<std::string>(r, "text"),
                             toml::find<std::string>(r, "pinyin"), placeOf(r, "text"),
                             placeOf(r, "pinyin")});
    }
    const toml::value& texts = toml::find(data, "texts");
    lesson.texts.narration = readProse(texts, "narration");
    lesson.texts.rendering = readProse(texts, "rendering");
    lesson.texts.appreciation = readProse(texts, "appreciation");
    for (const toml::value& r : toml::find<toml::array>(data, "rounds")) {
      lesson.rounds.push_back({toml::find<std::string>(r, "verse"), toml::find<int>(r, "blank"),
                               toml::find<std::vector<std::string>>(r, "choices"),
                               toml::find_or<std::vector<std::string>>(r, "also", {}),
                               placeOf(r, "verse")});
    }
    for (const char* key : {"number", "title", "title_pinyin", "dynasty", "poet", "author_pinyin",
                            "menu_frame", "intro_variant", "single_syllable_row"})
      lesson.places[key] = placeOf(data, key);
    // A copy of the sources made by an earlier version still plans its painting in [scene].
    if (data.contains("scene"))
      lesson.notes.push_back(where + ", line " + std::to_string(placeOf(data, "scene").line) +
                             ": [scene] is no longer used (each lesson's painting is drawn for "
                             "its poem); the section may be deleted");
    lesson.folder = std::filesystem::path(tomlPath).parent_path().string();
    *out = std::move(lesson);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = where + retoldTomlError(e.what());
  } catch (...) {
    if (error) *error = where + ": unreadable lesson";
  }
  return false;
}

std::vector<std::string> bodyVerses(const Lesson& lesson) {
  std::vector<std::string> out;
  std::string verse;
  for (const Row& row : lesson.rows) {
    for (char32_t c : codePoints(row.text)) {
      if (isHanCharacter(c)) {
        verse += toUtf8(c);
      } else if (c == U'，' || c == U'。') {
        out.push_back(std::move(verse));
        verse.clear();
      }
    }
  }
  if (!verse.empty()) out.push_back(std::move(verse));
  return out;
}

}  // namespace shici::pack
