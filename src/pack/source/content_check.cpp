#include "pack/source/content_check.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "pack/source/pinyin.h"
#include "runtime/module_file/stage_format.h"

namespace shici::pack {
namespace {

// How far the looping introduction's voice may fall behind its captions on a later pass.
constexpr double kLoopDriftMs = 1000;

std::string displayBase(const std::string& base) {
  std::string out;
  for (char c : base) out += c == 'v' ? std::string("ü") : std::string(1, c);
  return out;
}

// What a character that pinyin never holds is called, and what to type instead.
std::string strayInPinyin(char32_t c) {
  if (c == U'\u3000') return "a full-width space; type an ordinary space";
  if (c == U'，' || c == U'、') return "a full-width comma; the pinyin holds syllables only";
  if (c == U'。') return "a full-width full stop; the pinyin holds syllables only";
  if (c >= U'\uFF21' && c <= U'\uFF5A')
    return "the full-width letter " + toUtf8(std::u32string(1, c)) +
           "; type it with the input method in English mode";
  if (c >= U'\uFF01' && c <= U'\uFF5E')
    return "the full-width mark " + toUtf8(std::u32string(1, c)) +
           "; the pinyin holds syllables only";
  if (c == ',' || c == '.' || c == ';' || c == '?' || c == '!' || c == ':')
    return std::string("the mark ") + static_cast<char>(c) +
           "; the pinyin holds syllables only, the marks stay in the text";
  if (c == '\t') return "a tab; separate syllables by single spaces";
  if (c == U'\u00A0') return "a no-break space; type an ordinary space";
  if (isHanCharacter(c))
    return "the Chinese character " + toUtf8(std::u32string(1, c)) +
           "; the pinyin holds its syllable instead";
  return "";
}

class Checker {
 public:
  Checker(const Lesson& lesson, const Readings* readings) : lesson_(lesson), readings_(readings) {}

  std::vector<std::string> run() {
    checkNumbers();
    checkTitle();
    checkAuthor();
    checkBody();
    checkRounds();
    checkTexts();
    return std::move(errors_);
  }

 private:
  void fail(const std::string& where, const std::string& what, Place at = {}) {
    std::string line = "lesson " + std::to_string(lesson_.number);
    if (!lesson_.folder.empty()) line += " (" + lesson_.folder + "/lesson.toml)";
    if (at.line > 0) line += ", line " + std::to_string(at.line);
    if (at.line > 0 && at.column > 0) line += ", column " + std::to_string(at.column);
    errors_.push_back(line + ", " + where + ": " + what);
  }

  // The place of the k-th character (0-based) of a quoted value that starts at `at`.
  static Place inside(Place at, std::size_t k) {
    if (at.line > 0 && at.column > 0) at.column += 1 + static_cast<int>(k);
    return at;
  }

  static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

  void checkNumbers() {
    if (lesson_.number < 1 || lesson_.number > 16) {
      fail("number", quoted(std::to_string(lesson_.number)) + " is not a lesson number 1..16",
           lesson_.placeOf("number"));
    }
    if (lesson_.menuFrame != 105 && lesson_.menuFrame != 125 && lesson_.menuFrame != 135) {
      fail("menu_frame", quoted(std::to_string(lesson_.menuFrame)) + " is not 105, 125 or 135",
           lesson_.placeOf("menu_frame"));
    }
    if (lesson_.introVariant < 1 || lesson_.introVariant > 3) {
      fail("intro_variant", quoted(std::to_string(lesson_.introVariant)) + " is not 1, 2 or 3",
           lesson_.placeOf("intro_variant"));
    }
    if (lesson_.singleSyllableRow < 0 ||
        lesson_.singleSyllableRow > static_cast<int>(lesson_.rows.size())) {
      fail("single_syllable_row",
           quoted(std::to_string(lesson_.singleSyllableRow)) + " is not a body row",
           lesson_.placeOf("single_syllable_row"));
    }
  }

  // One pinyin text against the characters it belongs to.
  // Prose may leave a syllable unmarked, for its neutral tone (的 de, 了 le); a classical
  // poem, its title and its author line may not.
  void checkPinyin(const std::string& where, const std::string& pinyin,
                   const std::vector<std::string>& characters, bool neutralAllowed = false,
                   Place at = {}) {
    // A character no syllable holds, named by where it is: a full-width space is invisible.
    const std::u32string all = codePoints(pinyin);
    for (std::size_t k = 0; k < all.size(); ++k) {
      const std::string stray = strayInPinyin(all[k]);
      if (stray.empty()) continue;
      fail(where, "the pinyin holds " + stray, inside(at, k));
      return;
    }
    const std::vector<std::string> syllables = splitSyllables(pinyin);
    std::string joined;
    for (const std::string& s : syllables) joined += (joined.empty() ? "" : " ") + s;
    if (joined != pinyin) fail(where, "syllables must be separated by single spaces", at);

    for (const std::string& s : syllables) checkSyllable(where, s, neutralAllowed, at);
    if (syllables.size() != characters.size()) countMismatch(where, syllables, characters, at);
  }

  // Where characters and syllables part: each character is matched with a syllable it is
  // read as elsewhere when it can be, and the first one left over is named.
  void countMismatch(const std::string& where, const std::vector<std::string>& syllables,
                     const std::vector<std::string>& characters, Place at) {
    const std::size_t n = characters.size(), m = syllables.size();
    auto pairCost = [&](std::size_t i, std::size_t j) {
      if (!readings_) return 1;
      const auto it = readings_->find(characters[i]);
      if (it == readings_->end()) return 1;
      return it->second.count(splitTone(syllables[j]).base) ? 0 : 3;
    };
    constexpr int kLeftOver = 2;
    // cost[i][j]: the cheapest matching of characters i.. with syllables j..
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n + 1; i-- > 0;) {
      for (std::size_t j = m + 1; j-- > 0;) {
        if (i == n || j == m) {
          cost[i][j] = kLeftOver * static_cast<int>((n - i) + (m - j));
          continue;
        }
        cost[i][j] = std::min({pairCost(i, j) + cost[i + 1][j + 1], kLeftOver + cost[i + 1][j],
                               kLeftOver + cost[i][j + 1]});
      }
    }
    std::size_t i = 0, j = 0;
    while (i < n && j < m && cost[i][j] == pairCost(i, j) + cost[i + 1][j + 1]) ++i, ++j;
    const std::string counts =
        std::to_string(m) + " syllables for " + std::to_string(n) + " characters: ";
    const bool characterLeft = j == m || (i < n && cost[i][j] == kLeftOver + cost[i + 1][j]);
    if (characterLeft) {
      std::string context;
      for (std::size_t k = (i >= 3 ? i - 3 : 0); k < std::min(n, i + 4); ++k)
        context += characters[k];
      fail(where,
           counts + "they part at " + characters[i] + ", character " + std::to_string(i + 1) +
               " (" + context + "), which has no syllable" +
               (j > 0 ? " (the syllable before it is " + quoted(syllables[j - 1]) + ")" : "") +
               "; add its syllable there",
           at);
    } else {
      fail(
          where,
          counts + quoted(syllables[j]) + ", syllable " + std::to_string(j + 1) +
              (i > 0 ? " (after " + characters[i - 1] + " " + quoted(syllables[j - 1]) + ")" : "") +
              ", has no character; remove it or add the character it belongs to",
          at);
    }
  }

  void checkSyllable(const std::string& where, const std::string& syllable, bool neutralAllowed,
                     Place at) {
    const SyllableParts p = splitTone(syllable);
    if (const std::string marked = markedFromNumber(syllable); !marked.empty()) {
      fail(where,
           quoted(syllable) + " gives its tone as a number; write the tone as a mark: " + marked,
           at);
    } else if (p.combining) {
      fail(
          where,
          quoted(syllable) + " carries a combining tone mark; write the precomposed letter instead",
          at);
    } else if (p.stray) {
      fail(where, quoted(syllable) + " has a letter that is not lower-case pinyin", at);
    } else if (!isMandarinBase(p.base)) {
      fail(where, quoted(syllable) + " is not a Mandarin syllable", at);
    } else if (p.marks == 0) {
      // Every character of a classical poem, its title and its author line is read with its
      // full tone, so a syllable without a mark is a slip.
      if (!neutralAllowed) fail(where, quoted(syllable) + " has no tone mark", at);
    } else if (p.marks > 1) {
      fail(where, quoted(syllable) + " has more than one tone mark", at);
    } else if (p.marks == 1 && p.markAt != toneVowel(p.base)) {
      std::string vowel = displayBase(p.base.substr(toneVowel(p.base), 1));
      fail(where, "the tone mark of " + quoted(syllable) + " belongs on its " + vowel, at);
    }
  }

  void checkTitle() {
    for (char32_t c : codePoints(lesson_.title)) {
      if (!isHanCharacter(c) && c != U'·') {
        fail("title", quoted(lesson_.title) + " holds a character other than Chinese ones and " +
                          "middle dots");
        break;
      }
    }
    if (hanCharacters(lesson_.title).empty()) fail("title", "the title is empty");
    checkPinyin("title", lesson_.titlePinyin, hanCharacters(lesson_.title), false,
                lesson_.placeOf("title_pinyin"));
  }

  void checkAuthor() {
    const auto dynasty = hanCharacters(lesson_.dynasty);
    const auto poet = hanCharacters(lesson_.poet);
    if (poet.empty() ? dynasty.size() != 2 : dynasty.size() != 1) {
      fail("author line",
           quoted(lesson_.dynasty) + (poet.empty() ? " must be a two-character period name"
                                                   : " must be one dynasty character"));
    }
    checkPinyin("author line", lesson_.authorPinyin, hanCharacters(lesson_.dynasty + lesson_.poet),
                false, lesson_.placeOf("author_pinyin"));
  }

  // The shape of the body, fixed by the lesson's verse form.
  struct Form {
    size_t rows;
    size_t rowCharacters;
    size_t verseCharacters;
  };
  Form form() const {
    if (lesson_.number == 1) return {5, 16, 4};  // four-character verses of the odes
    if (lesson_.number == 2 || lesson_.number == 3) return {4, 10, 5};  // regulated verse
    return {4, 7, 7};                                                   // seven-character quatrains
  }

  void checkBody() {
    const Form f = form();
    const size_t segments = lesson_.rows.size() + 2;
    if (lesson_.rows.size() != f.rows) {
      fail("body", std::to_string(lesson_.rows.size()) + " rows make " + std::to_string(segments) +
                       " segments; this lesson needs " + std::to_string(f.rows) + " rows (" +
                       std::to_string(f.rows + 2) + " segments)");
    }
    bool commaDue = true;
    for (size_t r = 0; r < lesson_.rows.size(); ++r) {
      const Row& row = lesson_.rows[r];
      const std::string where = "row " + std::to_string(r + 1);
      const auto characters = hanCharacters(row.text);
      if (characters.size() != f.rowCharacters) {
        fail(where,
             quoted(row.text) + " has " + std::to_string(characters.size()) +
                 " characters; rows of this lesson have " + std::to_string(f.rowCharacters),
             row.textAt);
      }
      size_t verseLength = 0;
      int verse = 0;
      bool open = false;
      for (char32_t c : codePoints(row.text)) {
        if (isHanCharacter(c)) {
          ++verseLength;
          open = true;
          continue;
        }
        if (c != U'，' && c != U'。') {
          fail(where, quoted(encodeOne(c)) + " is not a verse mark (，or 。)", row.textAt);
          continue;
        }
        ++verse;
        const char* due = commaDue ? "，" : "。";
        if ((c == U'，') != commaDue) {
          fail(where,
               "verse " + std::to_string(verse) + " ends with " + quoted(encodeOne(c)) + " where " +
                   quoted(due) + " is due",
               row.textAt);
        }
        if (verseLength != f.verseCharacters) {
          fail(where,
               "verse " + std::to_string(verse) + " has " + std::to_string(verseLength) +
                   " characters, not " + std::to_string(f.verseCharacters),
               row.textAt);
        }
        commaDue = !commaDue;
        verseLength = 0;
        open = false;
      }
      if (open) fail(where, "the last verse has no closing mark", row.textAt);
      checkPinyin(where, row.pinyin, characters, false, row.pinyinAt);
    }
  }

  static std::string encodeOne(char32_t c) { return toUtf8(std::u32string(1, c)); }

  void checkRounds() {
    if (lesson_.rounds.size() != 5) {
      fail("rounds", std::to_string(lesson_.rounds.size()) + " rounds where 5 are needed");
    }
    const auto verses = bodyVerses(lesson_);
    for (size_t i = 0; i < lesson_.rounds.size(); ++i) {
      const Round& round = lesson_.rounds[i];
      const std::string where = "round " + std::to_string(i + 1);
      if (std::find(verses.begin(), verses.end(), round.verse) == verses.end()) {
        fail(where, quoted(round.verse) + " is not a verse of the poem", round.at);
      }
      const auto characters = hanCharacters(round.verse);
      if (round.blank < 1 || round.blank > static_cast<int>(characters.size())) {
        fail(where, "blank " + std::to_string(round.blank) + " is outside " + quoted(round.verse),
             round.at);
        continue;
      }
      const std::string& answer = characters[round.blank - 1];
      if (round.choices.size() != 3) {
        fail(where, std::to_string(round.choices.size()) + " choices where 3 are needed", round.at);
      }
      std::set<std::string> distinct;
      for (const std::string& choice : round.choices) {
        if (hanCharacters(choice).size() != 1 || hanCharacters(choice)[0] != choice) {
          fail(where, "choice " + quoted(choice) + " is not one Chinese character", round.at);
        }
        if (!distinct.insert(choice).second)
          fail(where, "choice " + quoted(choice) + " repeats", round.at);
      }
      if (!distinct.count(answer)) {
        fail(where, "the answer " + quoted(answer) + " is not among the choices", round.at);
      }
      // A reading other editions print is right too, so offering it would make two tiles
      // right: it is named in the note after the answer instead.
      for (const std::string& variant : round.also) {
        if (hanCharacters(variant).size() != 1 || hanCharacters(variant)[0] != variant) {
          fail(where, "also " + quoted(variant) + " is not one Chinese character");
        } else if (variant == answer) {
          fail(where, "also " + quoted(variant) + " is the answer itself");
        } else if (distinct.count(variant)) {
          fail(where, "the choice " + quoted(variant) +
                          " is a reading other editions print (also), so it would be right too; " +
                          "offer a character plainly wrong in the verse");
        }
      }
    }
  }

  void checkTexts() {
    checkProse("narration", lesson_.texts.narration);
    checkProse("rendering", lesson_.texts.rendering);
    checkProse("appreciation", lesson_.texts.appreciation);
  }

  // A prose text is spoken from its pinyin, sentence by sentence: what is said holds Chinese
  // characters and the marks the voice pauses at, numbers in words, and one syllable for
  // every character.
  void checkProse(const std::string& field, const std::vector<Sentence>& sentences) {
    if (sentences.empty()) fail(field, "the " + field + " has no sentence");
    for (std::size_t i = 0; i < sentences.size(); ++i) {
      const Sentence& s = sentences[i];
      const std::string where =
          field + ", sentence " + std::to_string(i + 1) + " " + quoted(excerpt(s.text));
      if (hanCharacters(s.text).empty()) fail(where, "the sentence has no text");
      for (char32_t c : codePoints(s.spoken)) {
        if (isHanCharacter(c) || c == U' ' || pauseOf(encodeOne(c)) != Pause::kNone) continue;
        if ((c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９')) {
          fail(where, "the digit " + quoted(encodeOne(c)) +
                          " would be spoken; give the sentence a say = \"…\" with the number " +
                          "as a teacher says it (七一二年, 七一二年至七七〇年)");
        } else {
          fail(where, quoted(encodeOne(c)) +
                          " is neither a Chinese character nor a mark the voice pauses at");
        }
        break;
      }
      checkPinyin(where, s.pinyin, hanCharacters(s.spoken), true, s.at);
    }
  }

  // The start of a sentence, enough to find it by.
  static std::string excerpt(const std::string& text) {
    const std::u32string all = codePoints(text);
    constexpr std::size_t kShown = 16;
    return all.size() <= kShown ? text : toUtf8(all.substr(0, kShown)) + "…";
  }

  const Lesson& lesson_;
  const Readings* readings_;
  std::vector<std::string> errors_;
};

}  // namespace

std::vector<std::string> checkNarrationTiming(const Lesson& lesson, const NarrationTiming& t) {
  std::vector<std::string> errors;
  auto seconds = [](double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", ms / 1000.0);
    return std::string(text);
  };
  auto fail = [&](const std::string& what) {
    errors.push_back("lesson " + std::to_string(lesson.number) + ", narration: " + what);
  };
  const double lastFrameMs = (t.movieFrames - 1) * 1000.0 / kStageFps;
  const double movieMs = t.movieFrames * 1000.0 / kStageFps;
  if (lastFrameMs < t.voiceEndMs) {
    fail("the movie's last frame (" + seconds(lastFrameMs) + ") comes before the last word (" +
         seconds(t.voiceEndMs) + ")");
  }
  if (movieMs > t.soundMs) {
    fail("the movie (" + seconds(movieMs) + ") outlasts its voice (" + seconds(t.soundMs) +
         "), which would start again from the top inside the pass");
  } else if (lesson.introVariant == 3 && t.soundMs - movieMs > kLoopDriftMs) {
    fail("the voice (" + seconds(t.soundMs) + ") outlasts the looping movie (" + seconds(movieMs) +
         ") by more than " + seconds(kLoopDriftMs) + ": on a later pass the captions would run " +
         "ahead of it");
  }
  return errors;
}

std::vector<std::string> checkLesson(const Lesson& lesson, const Readings* readings) {
  return Checker(lesson, readings).run();
}

Readings knownReadings(const std::vector<Lesson>& lessons) {
  Readings out;
  auto learn = [&](const std::string& text, const std::string& pinyin) {
    const auto characters = hanCharacters(text);
    const auto syllables = splitSyllables(pinyin);
    if (characters.size() != syllables.size()) return;
    for (std::size_t i = 0; i < characters.size(); ++i)
      out[characters[i]].insert(splitTone(syllables[i]).base);
  };
  for (const Lesson& l : lessons) {
    learn(l.title, l.titlePinyin);
    learn(l.dynasty + l.poet, l.authorPinyin);
    for (const Row& r : l.rows) learn(r.text, r.pinyin);
    for (const auto* prose : {&l.texts.narration, &l.texts.rendering, &l.texts.appreciation})
      for (const Sentence& s : *prose) learn(s.spoken, s.pinyin);
  }
  return out;
}

}  // namespace shici::pack
