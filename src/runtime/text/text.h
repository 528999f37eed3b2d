#pragma once

// Text layout with embedded fonts: read-only text blocks of area text and point text.
// Fonts come only from font assets that modules register under their family names; the
// computer's fonts are never used.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/display/display.h"

namespace shici::text {

struct Run {
  std::string text;
  std::string family;
  double size = 12;         // pixels
  double tracking = 0;      // percent of the size, added after every character
  double lineHeight = 100;  // percent of the size
  // Percent of the glyphs' natural width, advances included: below 100 condenses the run
  // horizontally without changing its height.
  double horizontalScale = 100;
};

struct TabStop {
  enum class Align { kCentre, kStart };
  Align align = Align::kStart;
  double position = 0;  // from the start edge of the block's text area
};

struct Paragraph {
  double startIndent = 0;
  double firstLineIndent = 0;
  double spaceAfter = 0;
  std::vector<TabStop> tabs;
  std::vector<Run> runs;
};

struct BlockDesc {
  enum class Kind { kArea, kPoint };
  Kind kind = Kind::kArea;
  double width = 0, height = 0;
  std::vector<Paragraph> paragraphs;
};

// Parses and checks a block description from module.json; false with a reason on error.
bool parseBlock(const nlohmann::json& j, BlockDesc* out, std::string* error);
nlohmann::json blockToJson(const BlockDesc& block);

// Decodes UTF-8; false on a malformed sequence, an overlong form or a surrogate.
bool decodeUtf8(std::string_view text, std::u32string* out);

// Every font family that the block's runs name, each once, in order of first use.
std::vector<std::string> familiesOf(const BlockDesc& block);

class FontLibrary;  // in font_library.h

// One laid-out glyph: position of its origin on the baseline, in block coordinates.
struct PlacedGlyph {
  std::uint32_t glyph = 0;
  double x = 0, y = 0;
  int font = 0;  // index into the layout's faces
  double size = 0;
  double horizontalScale = 1;  // a fraction of the natural width
  int paragraph = 0;
  std::uint32_t cluster = 0;  // byte offset of its character in the paragraph's text
};

}  // namespace shici::text
