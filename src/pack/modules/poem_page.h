#pragma once

// The poem page of a whole-poem reading module: the body, author and title blocks (and in
// one lesson the single-syllable block), with every pinyin syllable centred over its
// character. The characters are laid out with the player's own layout code and fonts, and
// each pinyin paragraph's centre stops and indents are put over the character centres. Where
// two neighbouring syllables would run together, one of them is condensed horizontally.

#include <optional>
#include <string>
#include <vector>

#include "runtime/display/geometry.h"
#include "runtime/text/text.h"

namespace shici::text {
class FontLibrary;
}

namespace shici::pack {

inline constexpr char kPinyinFamily[] = "GB Pinyinok-B";
inline constexpr char kCharacterFamily[] = "方正楷体_GBK";
// Where Debian's font packages install the fonts registered under those two families.
inline constexpr char kPinyinFontPath[] = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
inline constexpr char kCharacterFontPath[] =
    "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf";

struct PoemLine {
  std::string text;                    // the characters as the lesson writes them
  std::vector<std::string> syllables;  // one a Chinese character, tone-marked, lower case
};

struct PoemPageSource {
  std::string lesson;  // names the lesson in messages, e.g. "lesson 3"
  PoemLine title;      // "枫桥夜泊", or "诗经·周南·关雎" (the dots carry no syllable)
  // "[唐]张继": the dynasty in ASCII brackets, then the poet; or a period name alone, "先秦".
  // Spaces in it are ignored: the page spreads the name so each character sits under its
  // syllable.
  PoemLine author;
  std::vector<PoemLine> rows;  // body rows in reading order, punctuation included
  bool sevenSegment = false;   // the lesson whose page is set smaller
  int singleSyllableRow = 0;   // body row (from 1) whose first syllable stands alone; 0: none
};

// Line boxes (pinyin line and character line together), each in its own block's coordinates,
// for line buttons and the reading highlight.
// Cells are one a Chinese character, in its line's order: the character's pen span widened to
// its syllable's ink, from the top of the pinyin line to the foot of the character line.
struct PageGeometry {
  Rect titleLine;
  Rect authorLine;
  std::vector<Rect> rowLines;
  std::vector<Rect> titleCells, authorCells;
  std::vector<std::vector<Rect>> rowCells;
};

// A pinyin syllable set narrower than its natural width, to keep clear of a neighbour.
struct CondensedSyllable {
  std::string line;  // "title", "author line", "row 4"
  std::string syllable;
  double scale = 100;  // percent of its natural width
};

struct PoemPage {
  text::BlockDesc body, author, title;
  std::optional<text::BlockDesc> singleSyllable;
  Point singleSyllablePosition;  // its origin relative to the body block's origin
  PageGeometry geometry;
  std::vector<CondensedSyllable> condensed;  // in page order: rows, author line, title
};

// Builds the page with both families registered in `fonts`. False with a message naming the
// lesson and the line when a line cannot be set (syllable count, missing glyph, misfit).
bool buildPoemPage(const PoemPageSource& source, const text::FontLibrary& fonts, PoemPage* out,
                   std::string* error);

}  // namespace shici::pack
