// Finger and mouse events of SDL fed to the player's pointer input, as a touch screen and
// its emulated mouse would send them.
#include "runtime/backend/sdl/pointer_events.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

#include "runtime/display.h"
#include "runtime/stage.h"

namespace shici::sdl {
namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which) {
  SDL_Event e{};
  e.type = type;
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

TEST_F(Touch, ATapClicksOnceThoughSdlAlsoSendsItAsAMouseClick) {
  feed(finger(SDL_FINGERDOWN, 7, 0.05f, 0.05f));
  feed(finger(SDL_FINGERUP, 7, 0.05f, 0.05f));
  feed(mouse(SDL_MOUSEBUTTONDOWN, 96, 54, SDL_TOUCH_MOUSEID));
  feed(mouse(SDL_MOUSEBUTTONUP, 96, 54, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(clicks_, 1);
  // A real mouse still clicks.
  feed(mouse(SDL_MOUSEBUTTONDOWN, 96, 54, 0));
  feed(mouse(SDL_MOUSEBUTTONUP, 96, 54, 0));
  EXPECT_EQ(clicks_, 2);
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
