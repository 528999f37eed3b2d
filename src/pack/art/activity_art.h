#pragma once

// The pictures of the fifth activity: a verse with its missing character, the character
// tiles in their three looks, the counter, and the lines and panel of the result.

#include <string>
#include <vector>

#include "pack/art/art.h"

namespace shici::pack {

// What a verse card shows once the pupil has answered.
// Once answered, a card whose character other editions print otherwise names those readings
// in a note under the verse: 另一版本作"深".
enum class VerseShown {
  kAsking,  // the missing character as an empty red-ruled square
  kRight,   // the character in red, a tick under it
  kWrong,   // the right character in red with its pinyin over it, no tick
};

struct VerseCard {
  std::vector<std::string> characters;  // the verse, one Chinese character each
  int blank = 1;                        // 1-based index of the missing character
  std::string pinyin;                   // of the missing character
  std::vector<std::string> variants;    // what other editions print there
};
// kVerseCardHeight high, as wide as the verse needs.
inline constexpr int kVerseCardHeight = 360;
Surface verseCard(const Fonts& fonts, const VerseCard& card, VerseShown shown);

// The red frame follows the tile's rounded corners.
enum class TileLook {
  kStruck,  // the wrong choice: pale, struck through, a cross
  kTicked,  // the right choice: a red frame and a tick in its corner
  kShown,   // the answer after a wrong choice: the red frame alone
};
// A character tile after the answer: the choice button it stands in for, `size` square, with
// kTileLookMargin on every side for the mark on its corner (placed that far up and left).
inline constexpr int kTileLookMargin = 24;
Surface tileLook(const Fonts& fonts, const std::string& character, TileLook look, int size);

// One line of the result: the whole verse, the character that was missed in red.
inline constexpr int kMissedLineHeight = 80;
Surface missedLine(const Fonts& fonts, const std::vector<std::string>& characters, int blank);

// The result's panel: how many were right on the first try, then praise when all were, or
// the heading of the list of verses to read again (这一句 for one, 这几句 for more).
inline constexpr int kScorePanelWidth = 900, kScorePanelHeight = 176;
Surface scorePanel(const Fonts& fonts, int score, int total);

}  // namespace shici::pack
