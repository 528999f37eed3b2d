// Pictures decode when first drawn and may be let go under the display root's budget: they
// come back the same and are never decoded again on every frame.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pack/stored_bitmap.h"
#include "runtime/asset_decoding.h"
#include "runtime/display_root.h"
#include "runtime/stage_format.h"

namespace shici {
namespace {

// A w x h wash in `format` stored as lossless WebP, read back as a module's image is.
std::shared_ptr<const Image> stored(int w, int h, cairo_format_t format, double r) {
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgba(p, 0, r, 0.8, 0.6, format == CAIRO_FORMAT_ARGB32 ? 0.5 : 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.4, 0.5, 1.0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_destroy(cr);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(pack::encodeWebp(s, true, 0));
  cairo_surface_destroy(s);
  return storedBitmap(bytes, "test.webp");
}

std::shared_ptr<Bitmap> placed(std::shared_ptr<const Image> image, double x, double y) {
  auto b = std::make_shared<Bitmap>(std::move(image));
  b->setPosition(x, y);
  return b;
}

class Canvas {
 public:
  Canvas() : s_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageWidth, kStageHeight)) {}
  ~Canvas() { cairo_surface_destroy(s_); }
  void draw(DisplayRoot& root) {
    cairo_t* cr = cairo_create(s_);
    root.render(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s_);
  }
  std::vector<std::uint8_t> pixels() const {
    const auto* data = cairo_image_surface_get_data(s_);
    return {data, data + std::size_t(cairo_image_surface_get_stride(s_)) * kStageHeight};
  }

 private:
  cairo_surface_t* s_;
};

TEST(PixelCache, PicturesLetGoComeBackPixelIdentical) {
  auto root = std::make_shared<DisplayRoot>();
  root->pixels().setBudget(0);  // all but what the last frame drew goes
  const auto first = stored(640, 360, CAIRO_FORMAT_ARGB32, 0.9);
  const auto second = stored(640, 360, CAIRO_FORMAT_ARGB32, 0.2);
  EXPECT_EQ(first->decodes(), 0) << "read, not decoded";
  auto a = placed(first, 100, 100), b = placed(second, 100, 100);
  root->addChild(a);
  Canvas canvas;
  canvas.draw(*root);
  const auto shown = canvas.pixels();
  EXPECT_EQ(first->decodes(), 1);
  EXPECT_GT(first->heldBytes(), 0u);

  root->removeChild(a.get());
  root->addChild(b);
  canvas.draw(*root);
  EXPECT_EQ(first->heldBytes(), 0u) << "not drawn in the last frame: let go";
  EXPECT_GT(second->heldBytes(), 0u) << "drawn in the last frame: kept";

  root->removeChild(b.get());
  root->addChild(a);
  canvas.draw(*root);
  EXPECT_EQ(first->decodes(), 2);
  EXPECT_EQ(canvas.pixels(), shown);
}

TEST(PixelCache, PicturesUnderTheBackdropAreNotDecodedEveryFrame) {
  auto root = std::make_shared<DisplayRoot>();
  root->pixels().setBudget(0);
  const auto low = stored(800, 600, CAIRO_FORMAT_ARGB32, 0.9);
  const auto moving = stored(100, 100, CAIRO_FORMAT_ARGB32, 0.2);
  root->addChild(placed(low, 0, 0));
  auto top = placed(moving, 0, 0);
  root->addChild(top);
  Canvas canvas;
  for (int frame = 0; frame < 48; ++frame) {
    top->setPosition(frame * 10, 50);
    canvas.draw(*root);
  }
  // Drawn once into the backdrop, then let go, and kept in the picture from there.
  EXPECT_EQ(low->decodes(), 1);
  EXPECT_EQ(moving->decodes(), 1) << "drawn in every frame: never let go";
}

}  // namespace
}  // namespace shici
