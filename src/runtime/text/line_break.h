#pragma once

// Breaking prose into lines by the rules of Chinese typesetting:
// - a line may break between any two characters, except inside a run of Latin letters or
//   digits, and between the two halves of an ellipsis …… or a dash ——;
// - no line starts with closing punctuation (，。、；：？！）》」』” and their kin), which stays
//   with the character before it;
// - no line ends with opening punctuation (（《「『“ and their kin), which goes down with the
//   character after it;
// - no line of several holds a single character alone: the lines are rebalanced instead;
// - given the text's words, a line breaks between words, never inside one, unless the word
//   alone is wider than the line; and it shuns the breaks beside a one-character word
//   (被 | 任命, 园 | 子 | 里), at the price of an em of evenness each.
// Widths and words come from the caller, so that the same rules serve any font, any
// drawing and any dictionary.

#include <functional>
#include <string>
#include <vector>

namespace shici::text {

enum class LineFill {
  kFill,      // every line as full as it goes, the last one shorter (prose, notes)
  kBalanced,  // as few lines, as nearly equal in width as the rules allow (captions)
};

// The width of a piece of text, in the caller's units.
using MeasureText = std::function<double(const std::u32string&)>;

// The offsets in a text, in increasing order, where one word ends and the next begins (the
// text's two ends need not be listed). Without it every character is a word of its own.
using FindWords = std::function<std::vector<std::size_t>(const std::u32string&)>;

// `text` broken into lines no wider than `maxWidth`; spaces at a break are dropped. A piece
// that cannot be broken and is wider than `maxWidth` stands alone on its own line.
std::vector<std::u32string> breakLines(const std::u32string& text, double maxWidth,
                                       const MeasureText& width, LineFill fill = LineFill::kFill,
                                       const FindWords& words = {});

// Whether the character may not start a line, or may not end one.
bool closesLine(char32_t c);
bool opensLine(char32_t c);

}  // namespace shici::text
