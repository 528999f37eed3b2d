#pragma once

// Line layout of a text block: shaping with HarfBuzz and placing every paragraph as one line.
//
// Geometry, all in block coordinates (origin at the block's top left, y down):
// - The text area is the block inset by 2 px on every side. Tab stop positions and indents
//   are measured from its start (left) edge.
// - Each paragraph is one line; lines never wrap. A line that runs past the right edge of an
//   area block's text area sets `wrapped`, since every line must fit for its alignment to hold.
// - Line box height = size x lineHeight% (the largest over the paragraph's runs). The line's
//   ascent + descent is centred in that box: baseline = top + (box - (asc + desc)) / 2 + asc,
//   using the font's horizontal ascender and descender at the run's size. Lines stack from the
//   top inset down, each followed by its paragraph's space after.
// - The line starts at inset + startIndent + firstLineIndent.
// - Tracking (tracking% x size) is added after every character other than a tab; a run's
//   horizontal scale narrows or widens its glyphs and advances, not its tracking.
// - A tab moves the text after it to the first stop whose position lies beyond the pen. On a
//   centre stop the text up to the next tab (or the paragraph's end, tracking included) is
//   centred on the stop, even if it then overlaps the text before; on a start stop it begins
//   there. With no stop beyond the pen, the tab goes to the next multiple of 4 x size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/geometry.h"
#include "runtime/text/text.h"

namespace shici::text {

class Font;
class FontLibrary;

struct LineMetrics {
  int paragraph = 0;
  double top = 0, height = 0;  // the line box
  double baseline = 0;
  double start = 0, end = 0;  // pen at the line's start and after its last character
};

// One character (HarfBuzz cluster) of the laid-out text.
struct ClusterBox {
  int paragraph = 0;
  std::uint32_t offset = 0;  // byte offset of the character in the paragraph's text
  char32_t codepoint = 0;    // its first code point
  Rect inkBox;               // union of its glyphs' outlines; empty for spaces and tabs
  Rect advanceBox;           // pen span without the tracking after it, ascender to descender
};

struct Layout {
  std::string error;  // empty when laid out; else the reason (an unregistered family)
  std::vector<std::shared_ptr<const Font>> faces;
  std::vector<PlacedGlyph> glyphs;
  std::vector<LineMetrics> lines;  // one a paragraph, in order
  std::vector<ClusterBox> clusters;
  double width = 0, height = 0;  // the block box: an area's own size, a point text's text size
  bool wrapped = false;          // some line runs past an area's text area
  bool overflows = false;        // the lines run below an area's text area
  bool missingGlyphs = false;    // some character has no glyph in its font
};

Layout layoutBlock(const BlockDesc& block, const FontLibrary& fonts);

inline constexpr double kBlockInset = 2;

}  // namespace shici::text
