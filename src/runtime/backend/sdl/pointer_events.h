#pragma once

// SDL's mouse and finger events as the stage's pointer input. The left button presses and
// releases; on a touch screen the first finger down is a press at its stage point and its
// lift the release, and further fingers are ignored until the first lifts. Mouse events
// that SDL makes from touch are dropped, so one tap is one click.

#include <SDL.h>

#include <functional>
#include <optional>

#include "runtime/geometry.h"

namespace shici {
class Stage;
}

namespace shici::sdl {

class PointerEvents {
 public:
  // `fromWindow` maps window coordinates (mouse), `fromNormalized` the 0 to 1 coordinates
  // of a touch, both to stage coordinates.
  PointerEvents(Stage& stage, std::function<Point(int, int)> fromWindow,
                std::function<Point(float, float)> fromNormalized);

  // Whether `e` presses: the stage's clock should catch up before it is handled.
  static bool presses(const SDL_Event& e);
  // Hands a mouse or finger event to the stage; false for any other event.
  bool handle(const SDL_Event& e);

 private:
  Stage& stage_;
  std::function<Point(int, int)> fromWindow_;
  std::function<Point(float, float)> fromNormalized_;
  std::optional<SDL_FingerID> finger_;  // the finger that pressed, until it lifts
};

}  // namespace shici::sdl
