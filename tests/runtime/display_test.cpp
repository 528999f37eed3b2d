#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/display/display_root.h"
#include "runtime/stage/stage.h"

namespace shici {
namespace {

std::shared_ptr<const Image> solid(int w, int h, int alpha = 255) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0.1, 0.5, 0.3, alpha / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return std::make_shared<Image>(s);
}

template <class T>
std::shared_ptr<T> named(std::shared_ptr<T> o, const char* name, double x, double y) {
  o->setName(name);
  o->setPosition(x, y);
  return o;
}

DisplayPtr bitmap(const char* name, double x, double y, int w, int h, int alpha = 255) {
  return named(std::make_shared<Bitmap>(solid(w, h, alpha)), name, x, y);
}

TEST(Display, HitTestFindsTheTopmostShownObject) {
  auto root = std::make_shared<Container>();
  root->addChild(bitmap("low", 0, 0, 100, 100));
  root->addChild(bitmap("high", 50, 50, 100, 100));
  auto hidden = bitmap("hidden", 0, 0, 400, 400);
  hidden->setVisible(false);
  root->addChild(hidden);
  root->addChild(bitmap("faint", 0, 0, 40, 40, 15));
  root->addChild(bitmap("seen", 0, 200, 40, 40, 16));
  // A button whose look is 100 x 100 but whose hit area is its top-left 20 x 20.
  root->addChild(named(std::make_shared<Button>(bitmap("look", 0, 0, 100, 100), nullptr, nullptr,
                                                Rect{0, 0, 20, 20}),
                       "button", 300, 0));
  // A button without a hit area hits where its look does.
  root->addChild(
      named(std::make_shared<Button>(bitmap("look", 10, 10, 30, 30), nullptr, nullptr, Rect{}),
            "plain", 300, 300));
  auto scaled = named(std::make_shared<Container>(), "scaled", 500, 0);
  scaled->setPlacement(500, 0, 2, 2, 0, 1);
  scaled->addChild(bitmap("small", 0, 0, 10, 10));
  root->addChild(scaled);
  auto hiddenParent = named(std::make_shared<Container>(), "hiddenParent", 0, 600);
  hiddenParent->addChild(bitmap("child", 0, 0, 50, 50));
  hiddenParent->setVisible(false);
  root->addChild(hiddenParent);

  struct Case {
    Point at;
    const char* hit;  // "" for nothing
  } cases[] = {
      {{10, 50}, "low"},     {{60, 60}, "high"},    {{120, 20}, ""}, {{10, 10}, "low"},
      {{10, 210}, "seen"},   {{310, 10}, "button"}, {{350, 50}, ""}, {{305, 305}, ""},
      {{320, 320}, "plain"}, {{515, 15}, "small"},  {{525, 5}, ""},  {{10, 610}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    DisplayObject* hit = root->hitTest(c.at);
    EXPECT_EQ(hit ? hit->name() : "", c.hit);
  }
}

TEST(Display, AddChildAtZeroGoesBeneathAllOthers) {
  auto root = std::make_shared<Container>();
  auto a = bitmap("a", 0, 0, 10, 10), b = bitmap("b", 0, 0, 10, 10), c = bitmap("c", 0, 0, 10, 10);
  root->addChild(a);
  root->addChild(b);
  root->addChildAt(c, 0);
  auto order = [&] {
    std::string s;
    for (auto& k : root->children()) s += k->name();
    return s;
  };
  EXPECT_EQ(order(), "cab");
  EXPECT_EQ(root->hitTest({5, 5})->name(), "b");
  root->addChildAt(b, 0);  // a child already there moves
  EXPECT_EQ(order(), "bca");
  EXPECT_EQ(root->hitTest({5, 5})->name(), "a");

  auto other = std::make_shared<Container>();
  other->addChild(a);  // taken from its old parent
  EXPECT_EQ(order(), "bc");
  EXPECT_EQ(a->parent(), other.get());
}

// Clicks through the stage's own input path, on objects put straight under its display root.
class Clicks : public ::testing::Test {
 protected:
  Clicks() : stage_(StageOptions{}, classes_) {
    panel_ = named(std::make_shared<Container>(), "panel", 0, 0);
    panel_->addChild(bitmap("face", 0, 0, 100, 100));
    inner_ = named(std::make_shared<Container>(), "inner", 200, 0);
    inner_->addChild(bitmap("knob", 0, 0, 20, 20));
    panel_->addChild(inner_);
    stage_.displayRoot().addChild(panel_);
    stage_.displayRoot().addChild(bitmap("cover", 50, 50, 100, 100));
  }

  void wire(DisplayObject& o, const char* handler, std::weak_ptr<const bool> alive = {}) {
    o.wireClick(
        this, handler,
        [this, handler](const Click& c) {
          log_.push_back(std::string(handler) + "@" + c.control.name());
        },
        alive);
  }

  ClassRegistry classes_;
  Stage stage_;
  std::shared_ptr<Container> panel_, inner_;
  std::vector<std::string> log_;
};

TEST_F(Clicks, GoUpToTheNearestWiredControlOnce) {
  wire(*panel_, "panelF");
  wire(*panel_, "panelF");  // wired again: still once
  wire(*inner_, "innerF");
  stage_.click({10, 10});  // on the face, inside the panel
  stage_.click({205, 5});  // on the knob: the inner control takes it, not the panel
  stage_.click({60, 60});  // the cover lies over the panel
  stage_.click({400, 400});
  EXPECT_EQ(log_, (std::vector<std::string>{"panelF@panel", "innerF@inner"}));
}

TEST_F(Clicks, AreNotDelivered) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    Point down, up;
  } cases[] = {
      {"hidden control", [this] { panel_->setVisible(false); }, {10, 10}, {10, 10}},
      {"released elsewhere", [] {}, {10, 10}, {400, 400}},
      {"pressed elsewhere", [] {}, {400, 400}, {10, 10}},
      {"unwired", [this] { panel_->unwireClick(this, "panelF"); }, {10, 10}, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel_->setVisible(true);
    wire(*panel_, "panelF");
    c.setUp();
    stage_.pointerDown(c.down);
    stage_.pointerUp(c.up);
    EXPECT_TRUE(log_.empty());
    log_.clear();
  }
}

// Two buttons pressed one after the other with no motion between (taps on a touch screen):
// only the last one keeps the hover look.
TEST_F(Clicks, OneButtonAtATimeLooksHovered) {
  auto button = [this](const char* name, double x) {
    auto b =
        named(std::make_shared<Button>(bitmap("up", 0, 0, 40, 40), bitmap("over", 0, 0, 40, 40),
                                       bitmap("down", 0, 0, 40, 40), Rect{0, 0, 40, 40}),
              name, x, 500);
    stage_.displayRoot().addChild(b);
    return b;
  };
  auto a = button("a", 500), b = button("b", 600);
  stage_.click({520, 520});
  EXPECT_EQ(a->state(), Button::kOver);
  stage_.click({620, 520});
  EXPECT_EQ(a->state(), Button::kUp);
  EXPECT_EQ(b->state(), Button::kOver);
  stage_.pointerMove({10, 900});
  EXPECT_EQ(b->state(), Button::kUp);
}

TEST_F(Clicks, HandlerOfAnEndedOwnerIsNotRun) {
  auto alive = std::make_shared<bool>(true);
  wire(*panel_, "panelF", alive);
  stage_.click({10, 10});
  *alive = false;
  stage_.click({10, 10});
  wire(*inner_, "innerF", alive);
  alive.reset();
  stage_.click({205, 5});
  EXPECT_EQ(log_, (std::vector<std::string>{"panelF@panel"}));
}

}  // namespace
}  // namespace shici

namespace shici {
namespace {

// Bitmaps drawn at another size share one resampled copy of their image, and a copy many
// times the image's own size is never made: that one is drawn scaled.
TEST(Display, ScaledCopiesAreOneAnImageAndBounded) {
  cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
  cairo_t* paint = cairo_create(red);
  cairo_set_source_rgb(paint, 1, 0, 0);
  cairo_paint(paint);
  cairo_destroy(paint);
  auto image = std::make_shared<const Image>(red);
  const Image* half = image->scaledTo(20, 15);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(image->scaledTo(20, 15), half);
  EXPECT_EQ(half->width(), 20);
  EXPECT_NE(image->scaledTo(80, 60), nullptr);  // twice the size: a 4K screen
  EXPECT_EQ(image->scaledTo(40000, 30000), nullptr);

  DisplayRoot root;
  root.useBackdrop(false);
  for (int k = 0; k < 300; ++k) {
    auto b = std::make_shared<Bitmap>(image);
    b->setPlacement(k, 0, 1000, 1000, 0, 1);
    root.addChild(b);
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 192, 108);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, 0.1, 0.1);
  root.render(cr);  // at x1000 each: drawn scaled, within the frame's own memory
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const auto* pixel = reinterpret_cast<const std::uint32_t*>(
      cairo_image_surface_get_data(s) + 50 * cairo_image_surface_get_stride(s));
  EXPECT_EQ(pixel[100] & 0xFFFFFF, 0xFF0000u);  // drawn, all red
  cairo_surface_destroy(s);
}

// An object whose placement cannot be drawn through (a scale of 0 or too small for a
// number, a position past any number's reach, a scale of a scale overflowing) draws as
// nothing, and what comes after it draws as ever: with the backdrop and without.
TEST(Display, AnUndrawablePlacementDrawsNothingAndLeavesTheRest) {
  struct Case {
    const char* name;
    double x, sx, sy, innerScale;
  } cases[] = {
      {"scale 0", 0, 0, 1, 1},          {"scale 1e-300", 0, 1, 1e-300, 1},
      {"x at 1e300", 1e300, 1, 1, 1},   {"scales overflowing", 0, 1e200, 1e200, 1e200},
      {"x not a number", NAN, 1, 1, 1}, {"scale infinite", 0, INFINITY, 1, 1},
  };
  for (const Case& c : cases) {
    for (bool backdrop : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (backdrop ? ", with the backdrop" : ""));
      DisplayRoot root;
      root.useBackdrop(backdrop);
      auto odd = std::make_shared<Container>();
      odd->setPlacement(c.x, 0, c.sx, c.sy, 0, 1);
      auto inner = bitmap("inner", 0, 0, 10, 10);
      inner->setPlacement(0, 0, c.innerScale, c.innerScale, 0, 1);
      odd->addChild(inner);
      root.addChild(odd);
      root.addChild(bitmap("after", 20, 20, 50, 50));
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
      cairo_t* cr = cairo_create(s);
      root.render(cr);
      EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(cr));
      cairo_destroy(cr);
      cairo_surface_flush(s);
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          cairo_image_surface_get_data(s) + 40 * cairo_image_surface_get_stride(s));
      EXPECT_EQ(row[40] >> 8 & 0xFF, 0x80u) << "the object after it is drawn";
      cairo_surface_destroy(s);
    }
  }
}

}  // namespace
}  // namespace shici
