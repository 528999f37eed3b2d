// The backdrop keeps the unchanging bottom of the tree between frames; whatever happens to
// the tree, a redraw through it must give the very pixels of drawing every object.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <memory>

#include "runtime/display/display_root.h"
#include "runtime/module_file/stage_format.h"

namespace shici {
namespace {

std::shared_ptr<Bitmap> block(int w, int h, double r, double alpha) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, r, 0.4, 0.2, alpha);
  cairo_paint(cr);
  cairo_destroy(cr);
  return std::make_shared<Bitmap>(std::make_shared<Image>(s));
}

// A leaf whose picture follows an outside value, as a text block follows its fonts: its
// changes are announced to the whole tree, not through its own mutators.
class Swatch final : public DisplayObject {
 public:
  explicit Swatch(const double& shade) : shade_(shade) {}
  Rect localBounds() const override { return {0, 0, 300, 200}; }
  void draw(cairo_t* cr, double alpha) const override {
    ++draws;
    cairo_set_source_rgba(cr, shade_, 0.1, 0.6, alpha);
    cairo_rectangle(cr, 0, 0, 300, 200);
    cairo_fill(cr);
  }
  mutable int draws = 0;

 private:
  const double& shade_;
};

class Canvas {
 public:
  Canvas(int w, int h, double scale, double dx = 0)
      : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), scale_(scale), dx_(dx) {}
  ~Canvas() { cairo_surface_destroy(s_); }
  void draw(DisplayRoot& root) {
    cairo_t* cr = cairo_create(s_);
    cairo_translate(cr, dx_, 0);
    cairo_scale(cr, scale_, scale_);
    root.render(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s_);
  }
  bool same(const Canvas& o) const {
    return std::memcmp(cairo_image_surface_get_data(s_), cairo_image_surface_get_data(o.s_),
                       std::size_t(cairo_image_surface_get_stride(s_)) *
                           cairo_image_surface_get_height(s_)) == 0;
  }

 private:
  cairo_surface_t* s_;
  double scale_, dx_;
};

struct Tree {
  std::shared_ptr<DisplayRoot> root = std::make_shared<DisplayRoot>();
  std::shared_ptr<Container> panel = std::make_shared<Container>();
  std::shared_ptr<Bitmap> low = block(900, 700, 0.9, 1), mid = block(400, 300, 0.2, 0.5),
                          top = block(120, 120, 0.5, 0.8);
  double shade = 0.3;
  std::shared_ptr<Swatch> swatch = std::make_shared<Swatch>(shade);
  Tree() {
    root->addChild(low);
    panel->setPlacement(200, 150, 1.5, 1.5, 0, 0.9);
    panel->addChild(mid);
    panel->addChild(swatch);
    swatch->setPosition(50, 260);
    root->addChild(panel);
    root->addChild(top);
  }
};

TEST(Backdrop, RedrawsEqualDrawingEveryObject) {
  const struct {
    const char* name;
    std::function<void(Tree&)> change;
  } cases[] = {
      {"nothing", [](Tree&) {}},
      {"the top object moves", [](Tree& t) { t.top->setPosition(t.top->position().x + 7, 40); }},
      {"the bottom object moves", [](Tree& t) { t.low->setPosition(t.low->position().x + 3, 5); }},
      {"a panel fades", [](Tree& t) { t.panel->setPlacement(200, 150, 1.5, 1.5, 0, 0.4); }},
      {"an object inside is hidden", [](Tree& t) { t.mid->setVisible(!t.mid->visible()); }},
      {"an object inside goes", [](Tree& t) { t.panel->removeChild(t.mid.get()); }},
      {"an object comes below", [](Tree& t) { t.root->addChildAt(block(60, 60, 0.1, 1), 0); }},
      {"a leaf changes unseen, announced to the tree",
       [](Tree& t) {
         t.shade += 0.2;
         t.root->markAllChanged();
       }},
  };
  // Whole stage pixels at full size and at two thirds; a letterbox off the pixel grid.
  const struct {
    int w, h;
    double scale, dx;
  } sizes[] = {
      {kStageWidth, kStageHeight, 1, 0}, {1280, 720, 2.0 / 3, 0}, {1300, 720, 2.0 / 3, 10.5}};
  for (const auto& size : sizes) {
    Tree t;
    Canvas kept(size.w, size.h, size.scale, size.dx), whole(size.w, size.h, size.scale, size.dx);
    DisplayRoot& root = *t.root;
    for (const auto& c : cases) {
      // Changed, then left standing for two frames, so that it joins the backdrop.
      for (int frame = 0; frame < 3; ++frame) {
        if (frame == 0) c.change(t);
        root.useBackdrop(true);
        kept.draw(root);
        root.useBackdrop(false);
        whole.draw(root);
        ASSERT_TRUE(kept.same(whole)) << c.name << ", frame " << frame << ", at " << size.w;
      }
    }
  }
}

// A screen that opens over the whole stage, opaque, in the frame where something under it
// changes: nothing under it is drawn, and what shows when it goes at once is not stale.
TEST(Backdrop, WhatANewCoverHidesIsNotDrawn) {
  const struct {
    int w, h;
    double scale;
  } sizes[] = {{kStageWidth, kStageHeight, 1}, {1280, 720, 2.0 / 3}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.w);
    Tree t;
    DisplayRoot& root = *t.root;
    Canvas kept(size.w, size.h, size.scale), whole(size.w, size.h, size.scale);
    auto frame = [&](const char* what) {
      root.useBackdrop(true);
      kept.draw(root);
      root.useBackdrop(false);
      const int draws = t.swatch->draws;
      whole.draw(root);
      t.swatch->draws = draws;  // only the draws through the backdrop count
      EXPECT_TRUE(kept.same(whole)) << what;
    };
    frame("first");

    cairo_surface_t* paper = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
    cairo_t* cr = cairo_create(paper);
    cairo_set_source_rgb(cr, 0.9, 0.85, 0.7);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto cover = std::make_shared<Bitmap>(std::make_shared<Image>(paper));
    t.top->setPosition(1500, 900);
    frame("the top stands clear of the rest");
    frame("standing");
    const int before = t.swatch->draws;
    t.top->setPosition(1400, 800);
    root.addChild(cover);
    frame("the cover comes as an object under it moves");
    EXPECT_EQ(t.swatch->draws, before) << "hidden under the cover";

    root.removeChild(cover.get());
    frame("the cover goes at once");
    frame("standing again");
    EXPECT_GT(t.swatch->draws, before);
  }
}

}  // namespace
}  // namespace shici
