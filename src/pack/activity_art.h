#pragma once

// The pictures of the fifth activity: a verse with its missing character, the character
// tiles in their three looks, the counter, and the lines and panel of the result.

#include <string>
#include <vector>

#include "pack/art.h"

namespace shici::pack {

// What a verse card shows once the pupil has answered.
enum class VerseShown {
  kAsking,   // the missing character as an empty red-ruled square
  kRight,    // the character in red, a tick under it
  kWrong,    // the right character in red with its pinyin over it, a tick under it
  kVariant,  // as kRight, with a note under the card: 另一版本作"深"
};

struct VerseCard {
  std::vector<std::string> characters;  // the verse, one Chinese character each
  int blank = 1;                        // 1-based index of the missing character
  std::string pinyin;                   // of the missing character
  std::string variant;                  // kVariant: the accepted variant
};
// kVerseCardHeight high, as wide as the verse needs.
inline constexpr int kVerseCardHeight = 360;
Surface verseCard(const Fonts& fonts, const VerseCard& card, VerseShown shown);

enum class TileLook {
  kStruck,  // the wrong choice: pale, struck through, a cross
  kMarked,  // the right choice: a red ring and a tick
};
// A character tile after the answer, the size of the choice button it stands in for.
Surface tileLook(const Fonts& fonts, const std::string& character, TileLook look, int size);

// One line of the result: the whole verse, the character that was missed in red.
Surface missedLine(const Fonts& fonts, const std::vector<std::string>& characters, int blank);

// The result's panel: how many were right on the first try, then praise when all were, or
// the heading of the list of verses to read again.
Surface scorePanel(const Fonts& fonts, int score, int total);

}  // namespace shici::pack
