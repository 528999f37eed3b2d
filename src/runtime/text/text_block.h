#pragma once

// A read-only text block on the display tree. It is laid out once, as soon as every font
// family it names is registered; until then it draws nothing. It takes no clicks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/display/display.h"
#include "runtime/text/layout.h"
#include "runtime/text/text.h"

namespace shici::text {

class FontLibrary;

class TextBlock : public DisplayObject {
 public:
  // `fonts` must outlive the block (the stage owns both).
  TextBlock(BlockDesc desc, const FontLibrary& fonts);

  const BlockDesc& desc() const { return desc_; }
  // The layout, made on first use once the fonts are there; nullptr until then.
  const Layout* layout() const;

  // An area's own box; a point text's laid-out size (empty until laid out).
  Rect localBounds() const override;
  bool hitsLocal(Point) const override { return false; }
  void draw(cairo_t* cr, double alpha) const override;

 private:
  struct Batch {  // consecutive glyphs of one font at one size and horizontal scale
    int font;
    double size, horizontalScale;
    std::vector<cairo_glyph_t> glyphs;
  };

  BlockDesc desc_;
  const FontLibrary& fonts_;
  std::vector<std::string> families_;
  // Laying out is deferred until the fonts exist, and the const drawing path triggers it.
  mutable std::optional<std::uint64_t> checkedGeneration_;
  mutable std::optional<Layout> layout_;
  mutable std::vector<Batch> batches_;
};

// Parses a block description and makes its block; nullptr with a reason on bad input.
DisplayPtr makeTextBlock(const nlohmann::json& block, FontLibrary& fonts, std::string* error);

}  // namespace shici::text
