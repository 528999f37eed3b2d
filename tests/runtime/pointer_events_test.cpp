// Finger and mouse events of SDL fed to the player's pointer input, as a touch screen and
// its emulated mouse would send them.
#include "runtime/backend/sdl/pointer_events.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

#include "runtime/display/display.h"
#include "runtime/stage/stage.h"

namespace shici::sdl {
namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 ms = 0) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.timestamp = ms;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which, Uint32 ms = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.timestamp = ms;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

class Touch : public ::testing::Test {
 protected:
  Touch()
      : stage_(StageOptions{}, classes_),
        events_(
            stage_,
            [](int x, int y) {
              return Point{double(x), double(y)};
            },
            [](float x, float y) {
              return Point{x * kStageWidth, y * kStageHeight};
            }) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 192, 108);
    cairo_t* cr = cairo_create(s);
    cairo_paint(cr);  // opaque: the whole bitmap takes presses
    cairo_destroy(cr);
    auto button = std::make_shared<Bitmap>(std::make_shared<Image>(s));
    button->wireClick(this, "tapF", [this](const Click&) { ++clicks_; });
    stage_.displayRoot().addChild(button);  // the top left tenth of the stage each way
  }

  void feed(const SDL_Event& e) { EXPECT_TRUE(events_.handle(e)); }

  ClassRegistry classes_;
  Stage stage_;
  PointerEvents events_;
  int clicks_ = 0;
};

// A tap as the systems deliver it: the finger, and the same tap again as a mouse click,
// marked as made from touch by SDL or, from some whiteboards' drivers, not marked at all.
TEST_F(Touch, ATapClicksOnceHoweverItsMouseClickComes) {
  constexpr Uint32 kReal = 0, kTouch = SDL_TOUCH_MOUSEID;
  struct Case {
    const char* what;
    Uint32 which;  // the mouse click's device
    Uint32 downMs, upMs;
  } cases[] = {
      {"SDL's mouse click made from the touch", kTouch, 110, 120},
      {"a driver's own click just after the lift", kReal, 130, 140},
      {"a driver's own click while the finger is down", kReal, 101, 102},
      {"a driver's own click pressed while down, released after", kReal, 105, 400},
  };
  int expected = 0;
  Uint32 t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t += 10000;
    feed(finger(SDL_FINGERDOWN, 7, 0.05f, 0.05f, t + 100));
    if (c.downMs < 103) feed(mouse(SDL_MOUSEBUTTONDOWN, 96, 54, c.which, t + c.downMs));
    if (c.upMs < 103) feed(mouse(SDL_MOUSEBUTTONUP, 96, 54, c.which, t + c.upMs));
    feed(finger(SDL_FINGERUP, 7, 0.05f, 0.05f, t + 103));
    if (c.downMs >= 103) feed(mouse(SDL_MOUSEBUTTONDOWN, 96, 54, c.which, t + c.downMs));
    if (c.upMs >= 103) feed(mouse(SDL_MOUSEBUTTONUP, 96, 54, c.which, t + c.upMs));
    EXPECT_EQ(clicks_, ++expected);
  }
  // A real mouse, or a pen that Windows hands over as one, still clicks: on its own, and
  // soon after the touch has settled.
  feed(mouse(SDL_MOUSEBUTTONDOWN, 96, 54, kReal, t + 103 + PointerEvents::kTouchEchoMs));
  feed(mouse(SDL_MOUSEBUTTONUP, 96, 54, kReal, t + 200 + PointerEvents::kTouchEchoMs));
  EXPECT_EQ(clicks_, ++expected);
}

TEST_F(Touch, FurtherFingersAreIgnoredUntilTheFirstLifts) {
  feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));    // off the button
  feed(finger(SDL_FINGERDOWN, 2, 0.05f, 0.05f));  // on it, but second
  feed(finger(SDL_FINGERUP, 2, 0.05f, 0.05f));
  feed(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
  EXPECT_EQ(clicks_, 0);
  // Once the first has lifted, any finger is first again; sliding off before lifting is
  // no click.
  feed(finger(SDL_FINGERDOWN, 2, 0.05f, 0.05f));
  feed(finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f));
  feed(finger(SDL_FINGERUP, 2, 0.5f, 0.5f));
  EXPECT_EQ(clicks_, 0);
  feed(finger(SDL_FINGERDOWN, 3, 0.05f, 0.05f));
  feed(finger(SDL_FINGERUP, 3, 0.06f, 0.06f));
  EXPECT_EQ(clicks_, 1);
}

}  // namespace
}  // namespace shici::sdl
