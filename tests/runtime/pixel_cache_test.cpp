// Pictures decode when first drawn and may be let go under the display root's budget: they
// come back the same, are never decoded again on every frame, and what an opaque picture
// wholly covers is not drawn at all. A frame's new pictures decode side by side.
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pack/modules/stored_bitmap.h"
#include "runtime/display/display_root.h"
#include "runtime/module_file/asset_decoding.h"
#include "runtime/module_file/stage_format.h"

namespace shici {
namespace {

// A w x h wash in `format` stored as WebP (lossless or lossy).
std::vector<std::uint8_t> washBytes(int w, int h, cairo_format_t format, double r,
                                    bool lossless = true) {
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgba(p, 0, r, 0.8, 0.6, format == CAIRO_FORMAT_ARGB32 ? 0.5 : 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.4, 0.5, 1.0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_destroy(cr);
  auto bytes = pack::encodeWebp(s, lossless, lossless ? 0 : 80);
  cairo_surface_destroy(s);
  return bytes;
}

// The same, read back as a module's image is.
std::shared_ptr<const Image> stored(int w, int h, cairo_format_t format, double r) {
  return storedBitmap(std::make_shared<const std::vector<std::uint8_t>>(washBytes(w, h, format, r)),
                      "test.webp");
}

std::shared_ptr<Bitmap> placed(std::shared_ptr<const Image> image, double x, double y) {
  auto b = std::make_shared<Bitmap>(std::move(image));
  b->setPosition(x, y);
  return b;
}

// A leaf that counts how often it is drawn.
class Counted final : public DisplayObject {
 public:
  Rect localBounds() const override { return {0, 0, 200, 200}; }
  void draw(cairo_t* cr, double alpha) const override {
    ++draws;
    cairo_set_source_rgba(cr, 0.7, 0.1, 0.1, alpha);
    cairo_rectangle(cr, 0, 0, 200, 200);
    cairo_fill(cr);
  }
  mutable int draws = 0;
};

class Canvas {
 public:
  Canvas() : s_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageWidth, kStageHeight)) {}
  ~Canvas() { cairo_surface_destroy(s_); }
  // The whole stage, or only `part` of it.
  void draw(DisplayRoot& root, const Rect* part = nullptr) {
    cairo_t* cr = cairo_create(s_);
    if (part) {
      cairo_rectangle(cr, part->x, part->y, part->w, part->h);
      cairo_clip(cr);
    }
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

// With room for one picture, the next decodes into the memory of the one let go, and both
// come back as they first showed: old pixels in reused memory never show through.
TEST(PixelCache, PicturesDecodeIntoTheMemoryOfThoseLetGo) {
  struct Case {
    const char* what;
    cairo_format_t format;
    bool lossless;
  };
  const Case cases[] = {{"lossless with alpha", CAIRO_FORMAT_ARGB32, true},
                        {"lossy, opaque", CAIRO_FORMAT_RGB24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = std::make_shared<DisplayRoot>();
    const std::size_t one = std::size_t(720) * 400 * 4;
    root->pixels().setBudget(one + one / 2);
    auto image = [&](double r) {
      return storedBitmap(std::make_shared<const std::vector<std::uint8_t>>(
                              washBytes(720, 400, c.format, r, c.lossless)),
                          "test.webp");
    };
    const auto first = image(0.9), second = image(0.1);
    auto a = placed(first, 40, 30), b = placed(second, 40, 30);
    Canvas canvas;
    std::vector<std::vector<std::uint8_t>> shown;
    const unsigned char* firstMemory = nullptr;
    for (auto* drawn : {&a, &b, &a, &b}) {
      root->removeChild(a.get());
      root->removeChild(b.get());
      root->addChild(*drawn);
      canvas.draw(*root);
      shown.push_back(canvas.pixels());
      if (!firstMemory) firstMemory = cairo_image_surface_get_data(first->surface());
    }
    EXPECT_EQ(cairo_image_surface_get_data(second->surface()), firstMemory);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_EQ(shown[3], shown[1]);
    EXPECT_EQ(first->decodes(), 2);
    EXPECT_LE(root->pixels().heldBytes() + root->pixels().pool().kept(), one + one / 2);
  }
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

TEST(PixelCache, WhatAnOpaquePictureCoversIsNotDrawn) {
  const auto opaqueStage = stored(kStageWidth, kStageHeight, CAIRO_FORMAT_RGB24, 0.5);
  const auto withAlpha = stored(kStageWidth, kStageHeight, CAIRO_FORMAT_ARGB32, 0.5);
  const auto small = stored(300, 300, CAIRO_FORMAT_RGB24, 0.5);
  const Rect insideSmall{120, 120, 100, 100}, pastSmall{120, 120, 400, 100};
  const struct {
    const char* name;
    std::shared_ptr<const Image> cover;
    double x, y, alpha;
    const Rect* part;
    bool drawnUnder;
  } cases[] = {
      {"an opaque picture over the stage", opaqueStage, 0, 0, 1, nullptr, false},
      {"the same, faded", opaqueStage, 0, 0, 0.99, nullptr, true},
      {"the same, a pixel off", opaqueStage, 1, 0, 1, nullptr, true},
      {"a picture with transparent pixels", withAlpha, 0, 0, 1, nullptr, true},
      {"a small picture over all that is drawn again", small, 100, 100, 1, &insideSmall, false},
      {"a small picture over part of it", small, 100, 100, 1, &pastSmall, true},
  };
  for (const auto& c : cases) {
    for (bool backdrop : {false, true}) {
      auto root = std::make_shared<DisplayRoot>();
      root->useBackdrop(backdrop);
      auto under = std::make_shared<Counted>();
      under->setPosition(150, 150);
      root->addChild(under);
      auto cover = placed(c.cover, c.x, c.y);
      cover->setPlacement(c.x, c.y, 1, 1, 0, c.alpha);
      root->addChild(cover);
      Canvas canvas;
      canvas.draw(*root, c.part);
      EXPECT_EQ(under->draws > 0, c.drawnUnder) << c.name << (backdrop ? ", backdrop" : "");
      if (!c.drawnUnder) {
        // Covered or not, the same pixels.
        root->removeChild(under.get());
        Canvas alone;
        alone.draw(*root, c.part);
        EXPECT_EQ(canvas.pixels(), alone.pixels()) << c.name;
      }
    }
  }
}

TEST(PixelCache, AFrameDecodesItsNewPicturesSideBySide) {
  // Beneath an opaque painting, a picture that is never drawn; above it, pictures with and
  // without alpha, lossy and lossless, one inside a button's look, and one whose data is
  // damaged past its header.
  auto broken = washBytes(300, 200, CAIRO_FORMAT_ARGB32, 0.4);
  for (std::size_t k = broken.size() / 2; k < broken.size() - 8; ++k) broken[k] ^= 0x5A;
  const std::vector<std::uint8_t> files[] = {
      washBytes(640, 480, CAIRO_FORMAT_RGB24, 0.1),
      washBytes(kStageWidth, kStageHeight, CAIRO_FORMAT_RGB24, 0.5, false),
      washBytes(500, 300, CAIRO_FORMAT_ARGB32, 0.9),
      washBytes(400, 200, CAIRO_FORMAT_ARGB32, 0.7, false),
      washBytes(200, 100, CAIRO_FORMAT_ARGB32, 0.3),
      broken,
  };
  struct Tree {
    std::shared_ptr<DisplayRoot> root = std::make_shared<DisplayRoot>();
    std::vector<std::shared_ptr<const Image>> images;
  };
  const auto build = [&] {
    Tree t;
    for (const auto& f : files)
      t.images.push_back(
          storedBitmap(std::make_shared<const std::vector<std::uint8_t>>(f), "m.screen: broken"));
    for (std::size_t k = 0; k < 4; ++k)
      t.root->addChild(placed(t.images[k], 40.0 * (k != 1), 20.0 * (k != 1)));
    auto look = std::make_shared<Container>();
    look->addChild(placed(t.images[4], 0, 0));
    auto button = std::make_shared<Button>(look, nullptr, nullptr, Rect{});
    button->setPosition(700, 500);
    t.root->addChild(button);
    t.root->addChild(placed(t.images[5], 900, 600));
    return t;
  };
  for (bool backdrop : {false, true}) {
    const char* how = backdrop ? "through the backdrop" : "drawn whole";
    Tree one = build(), ahead = build();
    for (const auto& image : one.images) image->surface();  // one by one, as before
    std::vector<std::size_t> batches;
    ahead.root->pixels().lendThreads(
        [&](std::size_t count, const std::function<void(std::size_t)>& job) {
          batches.push_back(count);
          std::vector<std::jthread> crew;
          for (std::size_t k = 0; k < count; ++k) crew.emplace_back(job, k);
        });
    one.root->useBackdrop(backdrop);
    ahead.root->useBackdrop(backdrop);
    Canvas byOne, byAhead;
    byOne.draw(*one.root);
    ::testing::internal::CaptureStderr();
    for (int frame = 0; frame < 2; ++frame) {
      ahead.root->markAllChanged();
      byAhead.draw(*ahead.root);
    }
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(byAhead.pixels(), byOne.pixels()) << how;
    EXPECT_EQ(batches, std::vector<std::size_t>{5})
        << how << ": all in one go, the covered one not";
    EXPECT_EQ(ahead.images[0]->decodes(), 0) << how;
    for (std::size_t k = 1; k < ahead.images.size(); ++k) {
      EXPECT_EQ(ahead.images[k]->decodes(), 1) << how << ", picture " << k;
      EXPECT_EQ(ahead.images[k]->opaque(), one.images[k]->opaque()) << how << ", picture " << k;
      EXPECT_EQ(ahead.images[k]->heldBytes(), one.images[k]->heldBytes()) << how;
    }
    EXPECT_EQ(told, "shici: m.screen: broken does not decode; it is not shown\n") << how;
  }
}

// The frame draws on while its new pictures decode: what comes before a picture is drawn
// before that picture has decoded, and a draw waits for its own picture only.
TEST(PixelCache, AFrameDrawsOnWhileItsPicturesDecode) {
  struct Mark final : public DisplayObject {
    Rect localBounds() const override { return {0, 0, 10, 10}; }
    void draw(cairo_t*, double) const override {
      std::lock_guard lock(*mutex);
      *drawn = true;
      changed->notify_all();
    }
    std::mutex* mutex;
    std::condition_variable* changed;
    bool* drawn;
  };
  std::mutex mutex;
  std::condition_variable changed;
  bool drawn = false, sawIt = false;
  auto root = std::make_shared<DisplayRoot>();
  const auto below = stored(300, 200, CAIRO_FORMAT_ARGB32, 0.2);
  const auto above = stored(600, 400, CAIRO_FORMAT_ARGB32, 0.8);
  root->addChild(placed(below, 0, 0));
  auto mark = std::make_shared<Mark>();
  mark->mutex = &mutex, mark->changed = &changed, mark->drawn = &drawn;
  root->addChild(mark);
  root->addChild(placed(above, 100, 100));
  root->pixels().lendThreads([&](std::size_t count, const std::function<void(std::size_t)>& job) {
    std::vector<std::jthread> crew;
    for (std::size_t k = 0; k < count; ++k)
      crew.emplace_back([&, k] {
        if (k == 1) {  // the picture above the mark decodes once the mark is drawn
          std::unique_lock lock(mutex);
          sawIt = changed.wait_for(lock, std::chrono::seconds(10), [&] { return drawn; });
        }
        job(k);
      });
  });
  Canvas canvas;
  canvas.draw(*root);
  EXPECT_TRUE(sawIt) << "the mark waited for every picture to decode";
  EXPECT_EQ(below->decodes(), 1);
  EXPECT_EQ(above->decodes(), 1);
  EXPECT_GT(above->heldBytes(), 0u);
}

// Lent threads that throw part of the way through a frame's pictures: those decoded are
// shown, the rest are told as not decoding, and the frame ends.
TEST(PixelCache, LentThreadsThatThrowLeaveTheRestUndecoded) {
  auto root = std::make_shared<DisplayRoot>();
  const auto first = stored(300, 200, CAIRO_FORMAT_ARGB32, 0.2);
  const auto second = stored(200, 100, CAIRO_FORMAT_ARGB32, 0.8);
  root->addChild(placed(first, 0, 0));
  root->addChild(placed(second, 400, 300));
  root->pixels().lendThreads([](std::size_t, const std::function<void(std::size_t)>& job) {
    job(0);
    throw std::runtime_error("no more threads");
  });
  ::testing::internal::CaptureStderr();
  Canvas canvas;
  canvas.draw(*root);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(first->heldBytes(), 0u);
  EXPECT_EQ(second->heldBytes(), 0u);
  EXPECT_NE(told.find("does not decode"), std::string::npos) << told;
}

}  // namespace
}  // namespace shici
