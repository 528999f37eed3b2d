// One lesson's human-edited source (content/lessons/NN/lesson.toml), read and checked for
// its form; the text of its poem and pinyin is taken apart by pinyin.h.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace shici::pack {

// Where a value stands in lesson.toml: the line and the column of its opening quote (0 when
// it was not read from a file).
struct Place {
  int line = 0, column = 0;
};

// One body row of the poem page: its characters with their verse marks, and one
// tone-marked syllable per Chinese character, separated by single spaces.
struct Row {
  std::string text;
  std::string pinyin;
  Place textAt, pinyinAt;
};

// One round of the fill-the-missing-character activity.
struct Round {
  std::string verse;                 // one verse of the poem, without its mark
  int blank = 0;                     // 1-based index of the missing character in verse
  std::vector<std::string> choices;  // three characters, one of them the right one
  std::vector<std::string> also;     // what other editions print there: named, never offered
  Place at;                          // of its verse
};

// One sentence of a prose text: what a screen shows, what is said, and how it is said.
struct Sentence {
  std::string text;    // as shown, in its written form (a year may stay in digits)
  std::string spoken;  // as said, every number in words; the same as text unless given apart
  std::string
      pinyin;  // one tone-marked syllable per Chinese character of spoken; unmarked: neutral
  Place at;    // of its pinyin
};

// The prose of a lesson, sentence by sentence.
struct Texts {
  std::vector<Sentence> narration;     // the introduction's narration
  std::vector<Sentence> rendering;     // the poem in plain modern Chinese
  std::vector<Sentence> appreciation;  // a short appreciation
};

struct Lesson {
  int number = 0;
  std::string title;        // as on the page, middle dots included
  std::string titlePinyin;  // one syllable per Chinese character of the title
  std::string dynasty;      // one character, or a two-character period name with no poet
  std::string poet;
  std::string authorPinyin;  // one syllable per Chinese character of dynasty + poet
  int menuFrame = 0;
  int introVariant = 0;
  int singleSyllableRow = 0;  // 1-based body row whose first syllable stands alone, 0 for none
  std::vector<Row> rows;
  Texts texts;
  std::vector<Round> rounds;
  std::string folder;  // the folder holding lesson.toml, where recorded audio is looked up
  // A teacher's recordings found in folder/audio: name ("reading-3") -> file.
  std::map<std::string, std::string> recordings;
  // What the pack says of the lesson's sources without stopping, one a line: a section no
  // longer used, ignored files.
  std::vector<std::string> notes;
  // Where each top-level key's value stands.
  std::map<std::string, Place> places;
  Place placeOf(const std::string& key) const {
    auto it = places.find(key);
    return it == places.end() ? Place{} : it->second;
  }
};

// Reads one lesson.toml. On any failure returns false and puts one line naming the file
// into *error; never throws.
bool readLesson(const std::string& tomlPath, Lesson* out, std::string* error);

// The verses of the body in reading order, each without its closing mark.
std::vector<std::string> bodyVerses(const Lesson& lesson);

}  // namespace shici::pack
