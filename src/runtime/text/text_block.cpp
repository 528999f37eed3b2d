/*
 * Draws a text block with cairo from a layout made on demand. The first layout() call that finds
 * every family lays the text out and sorts its glyphs into batches, and both are then kept for
 * good. Drawing and a point text's bounds go through layout(), so either may set this off. These
 * const methods fill the caches without a lock, so one block must not be used from two threads at
 * once.
 */
#include "runtime/text/text_block.h"

#include "runtime/text/font_library.h"

namespace shici::text {

// `families_` reads desc_, not the moved-from parameter, so desc_ must stay declared before it.
TextBlock::TextBlock(BlockDesc desc, const FontLibrary& fonts)
    : desc_(std::move(desc)), fonts_(fonts), families_(familiesOf(desc_)) {}

const Layout* TextBlock::layout() const {
  if (layout_) return &*layout_;
  // After a failed try, the families are looked up again only once the library's generation has
  // changed.
  if (checkedGeneration_ == fonts_.generation()) return nullptr;
  checkedGeneration_ = fonts_.generation();
  for (const auto& family : families_) {
    if (!fonts_.has(family)) return nullptr;
  }
  layout_ = layoutBlock(desc_, fonts_);
  // Only neighbours are joined, which keeps the glyph order: fonts 0, 0, 1, 0 give three batches.
  for (const PlacedGlyph& g : layout_->glyphs) {
    if (batches_.empty() || batches_.back().font != g.font || batches_.back().size != g.size ||
        batches_.back().horizontalScale != g.horizontalScale)
      batches_.push_back({g.font, g.size, g.horizontalScale, {}});
    batches_.back().glyphs.push_back({g.glyph, g.x, g.y});
  }
  return &*layout_;
}

Rect TextBlock::localBounds() const {
  if (desc_.kind == BlockDesc::Kind::kArea) return {0, 0, desc_.width, desc_.height};
  const Layout* l = layout();
  return l ? Rect{0, 0, l->width, l->height} : Rect{};
}

void TextBlock::draw(cairo_t* cr, double alpha) const {
  const Layout* l = layout();
  if (!l || batches_.empty() || alpha <= 0) return;
  cairo_save(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_source_rgba(cr, 0, 0, 0, std::min(alpha, 1.0));
  for (const Batch& b : batches_) {
    cairo_set_font_face(cr, l->faces[b.font]->cairoFace());
    cairo_matrix_t matrix;
    // Only x is condensed: size 20 at scale 0.8 gives 16 by 20.
    cairo_matrix_init_scale(&matrix, b.size * b.horizontalScale, b.size);
    cairo_set_font_matrix(cr, &matrix);
    cairo_show_glyphs(cr, b.glyphs.data(), static_cast<int>(b.glyphs.size()));
  }
  cairo_restore(cr);
}

DisplayPtr makeTextBlock(const nlohmann::json& block, FontLibrary& fonts, std::string* error) {
  BlockDesc desc;
  if (!parseBlock(block, &desc, error)) return nullptr;
  return std::make_shared<TextBlock>(std::move(desc), fonts);
}

}  // namespace shici::text
