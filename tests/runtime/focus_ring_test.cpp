// The focus ring runs round the control's shape as drawn: close round a disc, not out at
// its box's corners, never over the control, one ring round a disc and the label under
// it, and round the box of a control that draws nothing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>

#include "runtime/display/display.h"
#include "runtime/input/focus_ring.h"

namespace shici {
namespace {

// A control's look: `paint` draws into a w x h picture.
DisplayPtr drawn(int w, int h, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.95, 0.93, 0.88);
  paint(cr);
  cairo_destroy(cr);
  return std::make_shared<Bitmap>(std::make_shared<Image>(s));
}

// The ring drawn round `control` on a transparent stage; what each pixel got.
class Ringed {
 public:
  explicit Ringed(const DisplayObject& control)
      : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 600)) {
    cairo_t* cr = cairo_create(s_);
    ring_.draw(cr, control);
    cairo_destroy(cr);
    cairo_surface_flush(s_);
    bounds_ = ring_.bounds(control);
  }
  ~Ringed() { cairo_surface_destroy(s_); }
  Ringed(const Ringed&) = delete;
  Ringed& operator=(const Ringed&) = delete;

  enum Tone { kNone, kInk, kPaper, kBetween };
  Tone at(double x, double y) const {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(s_) + int(y) * cairo_image_surface_get_stride(s_));
    const std::uint32_t p = row[int(x)];
    if ((p >> 24) == 0) return kNone;
    if ((p >> 24) < 250) return kBetween;
    const int green = int((p >> 8) & 0xff);
    return green < 0x40 ? kInk : green > 0xc0 ? kPaper : kBetween;
  }
  const Rect& bounds() const { return bounds_; }

 private:
  cairo_surface_t* s_;
  FocusRing ring_;
  Rect bounds_;
};

TEST(FocusRing, RunsCloseRoundADisc) {
  // A disc of radius 60 centred at (300, 300).
  DisplayPtr disc = drawn(120, 120, [](cairo_t* cr) {
    cairo_arc(cr, 60, 60, 60, 0, 2 * M_PI);
    cairo_fill(cr);
  });
  disc->setPosition(240, 240);
  Ringed ring(*disc);
  const double diagonal = std::sqrt(0.5);
  auto along = [&](double from) { return 300 + (60 + from) * diagonal; };  // out to the lower right
  EXPECT_EQ(ring.at(along(-3), along(-3)), Ringed::kNone) << "over the disc";
  EXPECT_EQ(ring.at(along(0.5), along(0.5)), Ringed::kNone) << "in the gap";
  EXPECT_EQ(ring.at(along(4), along(4)), Ringed::kInk);
  EXPECT_EQ(ring.at(along(7.5), along(7.5)), Ringed::kPaper);
  EXPECT_EQ(ring.at(along(12), along(12)), Ringed::kNone);
  // Straight out from the top and the left it is the same.
  EXPECT_EQ(ring.at(300, 240 - 4.5), Ringed::kInk);
  EXPECT_EQ(ring.at(240 - 7.5, 300), Ringed::kPaper);
  // The box's corner lies 25 pixels off the disc: no ring there.
  EXPECT_EQ(ring.at(240 - 2, 240 - 2), Ringed::kNone);
  EXPECT_EQ(ring.at(360 + 2, 360 + 2), Ringed::kNone);
  // What the stage must draw again holds the ring and little more.
  EXPECT_LE(ring.bounds().x, 240 - 9);
  EXPECT_GE(ring.bounds().x, 240 - 11);
  EXPECT_LE(ring.bounds().x + ring.bounds().w, 360 + 11);
  EXPECT_GE(ring.bounds().x + ring.bounds().w, 360 + 9);
}

TEST(FocusRing, RunsRoundADiscAndItsLabelAsOne) {
  // A disc (radius 50) with a label 80 x 30 six pixels under it: one control.
  auto control = std::make_shared<Container>();
  DisplayPtr disc = drawn(100, 100, [](cairo_t* cr) {
    cairo_arc(cr, 50, 50, 50, 0, 2 * M_PI);
    cairo_fill(cr);
  });
  DisplayPtr label = drawn(80, 30, [](cairo_t* cr) { cairo_paint(cr); });
  label->setPosition(10, 106);
  control->addChild(disc);
  control->addChild(label);
  control->setPosition(200, 200);
  Ringed ring(*control);
  // In the gap between them, under the disc's middle: neither ring nor anything.
  EXPECT_EQ(ring.at(250, 303), Ringed::kNone);
  // Round the label's outer sides and the disc's top, the ring.
  EXPECT_EQ(ring.at(250, 336 + 4), Ringed::kInk);
  EXPECT_EQ(ring.at(210 - 4, 320), Ringed::kInk);
  EXPECT_EQ(ring.at(250, 200 - 4), Ringed::kInk);
}

TEST(FocusRing, RunsRoundTheBoxOfAControlThatDrawsNothing) {
  // A button with a hit area and no look.
  auto button = std::make_shared<Button>(nullptr, nullptr, nullptr, Rect{0, 0, 100, 50});
  button->setPosition(200, 200);
  Ringed ring(*button);
  EXPECT_EQ(ring.at(200 - 4, 200 - 4), Ringed::kInk);
  EXPECT_EQ(ring.at(300 + 7.5, 225), Ringed::kPaper);
  EXPECT_EQ(ring.at(250, 225), Ringed::kNone);
}

}  // namespace
}  // namespace shici
