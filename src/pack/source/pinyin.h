#pragma once

// Pinyin and Han text: the code points of UTF-8 text and which of them are Chinese
// characters, the syllables of a pinyin text, their tones, the numbered forms the speech
// engine reads, and the syllables Mandarin has. The lesson reader, the content check, the
// speech maker and the audio planner all take them from here; nothing here knows a lesson.

#include <string>
#include <vector>

namespace shici::pack {

// Unicode code points of a UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string codePoints(const std::string& utf8);
// The inverse of codePoints.
std::string toUtf8(const std::u32string& text);
std::string toUtf8(char32_t c);

// Whether a code point is a Chinese (Han) character; the number sign 〇 counts as one.
bool isHanCharacter(char32_t c);
// The Chinese characters of a text in order, each as its own UTF-8 string; punctuation,
// brackets, spaces and middle dots are skipped.
std::vector<std::string> hanCharacters(const std::string& utf8);

// The punctuation a reading pauses at, by how long: a sentence's end (。？！ . ? !), a clause's
// (，；： , ; :), or any other mark of Chinese prose (、 — （ ） 《 》 “ ” ‘ ’ … · ( )).
enum class Pause { kNone, kMark, kClause, kSentence };
// The pause of one token (a single mark as UTF-8); kNone for anything else.
Pause pauseOf(const std::string& token);

// The syllables of a pinyin text, split at spaces and tabs.
std::vector<std::string> splitSyllables(const std::string& pinyin);

// A tone-marked syllable taken apart.
struct SyllableParts {
  std::string base;        // toneless and lower case, 'v' standing for ü
  int tone = 0;            // 1..4, 0 when unmarked (neutral)
  int marks = 0;           // how many tone marks it carries
  int markAt = -1;         // index into base of the marked vowel
  bool combining = false;  // a combining diacritic instead of a precomposed letter
  bool stray = false;      // a character that printed pinyin does not use
};
SyllableParts splitTone(const std::string& syllable);

// The vowel of a toneless base that carries the tone: a or e when present, o in "ou", else
// the last vowel; -1 when there is none.
int toneVowel(const std::string& base);

// A tone-marked syllable in the numbered form the speech voice reads: "lǜ" -> "lv4",
// "shàng" -> "shang4", an unmarked (neutral) syllable gets 5.
std::string numberedPinyin(const std::string& syllable);
// A tone-numbered syllable ("man3", "lv4", "de5") as it is written with its mark ("mǎn",
// "lǜ", "de"); "" when the text is not letters followed by one digit 0..5.
std::string markedFromNumber(const std::string& syllable);
// A numbered syllable in the engine's spelling: "lü4", "lu:4", "LV4" -> "lv4"; "" when it is
// not letters (at most six) and an optional tone 1..5.
std::string engineSyllable(const std::string& numbered);

// Whether a syllable's toneless base as splitTone() gives it ("lv", "zhuang") is one Mandarin
// has.
bool isMandarinBase(const std::string& base);
// Whether a toneless syllable ("lü", "zhuang") is one Mandarin has.
bool isMandarinSyllable(const std::string& toneless);

// The numbered syllable of each Chinese character of `text`, taken in order from `pinyin`
// (characters past its last syllable get none), with `mark(c)` in place of every other code
// point where it gives a token (empty: nothing).
template <class Mark>
std::vector<std::string> numberedSyllables(const std::string& text, const std::string& pinyin,
                                           Mark mark) {
  const std::vector<std::string> syllables = splitSyllables(pinyin);
  std::vector<std::string> out;
  std::size_t next = 0;
  for (char32_t c : codePoints(text)) {
    if (isHanCharacter(c)) {
      if (next < syllables.size()) out.push_back(numberedPinyin(syllables[next++]));
    } else if (std::string token = mark(c); !token.empty()) {
      out.push_back(std::move(token));
    }
  }
  return out;
}

}  // namespace shici::pack
