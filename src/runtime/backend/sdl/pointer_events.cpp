#include "runtime/backend/sdl/pointer_events.h"

#include "runtime/stage/stage.h"

namespace shici::sdl {
namespace {

bool onStage(Point p) {
  return Rect{0, 0, double(kStageWidth), double(kStageHeight)}.contains(p);
}

}  // namespace

PointerEvents::PointerEvents(Stage& stage, std::function<Point(int, int)> fromWindow,
                             std::function<Point(float, float)> fromNormalized)
    : stage_(stage),
      fromWindow_(std::move(fromWindow)),
      fromNormalized_(std::move(fromNormalized)) {}

bool PointerEvents::presses(const SDL_Event& e) {
  return (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) ||
         e.type == SDL_FINGERDOWN;
}

bool PointerEvents::echoesTouch(const SDL_MouseButtonEvent& e) const {
  if (e.which == SDL_TOUCH_MOUSEID || finger_) return true;
  return lastFingerAt_ && e.timestamp - *lastFingerAt_ < kTouchEchoMs;
}

bool PointerEvents::handle(const SDL_Event& e) {
  if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP)
    lastFingerAt_ = e.tfinger.timestamp;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        stage_.pointerMove(fromWindow_(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (!echoesTouch(e.button) && e.button.button == SDL_BUTTON_LEFT) {
        Point p = fromWindow_(e.button.x, e.button.y);
        mousePressed_ = true;
        if (onStage(p)) stage_.pointerDown(p);
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      // Always delivered, also over a bar, so that a press on the stage is released.
      if ((mousePressed_ || !echoesTouch(e.button)) && e.button.button == SDL_BUTTON_LEFT) {
        mousePressed_ = false;
        stage_.pointerUp(fromWindow_(e.button.x, e.button.y));
      }
      return true;
    case SDL_FINGERDOWN: {
      if (finger_) return true;  // a second finger while the first is down
      finger_ = e.tfinger.fingerId;
      Point p = fromNormalized_(e.tfinger.x, e.tfinger.y);
      stage_.pointerMove(p);
      if (onStage(p)) stage_.pointerDown(p);
      return true;
    }
    case SDL_FINGERMOTION:
      if (finger_ == e.tfinger.fingerId)
        stage_.pointerMove(fromNormalized_(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (finger_ != e.tfinger.fingerId) return true;
      finger_.reset();
      stage_.pointerUp(fromNormalized_(e.tfinger.x, e.tfinger.y));
      return true;
    default:
      return false;
  }
}

}  // namespace shici::sdl
