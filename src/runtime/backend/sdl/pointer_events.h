#pragma once

// SDL's mouse and finger events as the stage's pointer input. The left button presses and
// releases; on a touch screen the first finger down is a press at its stage point and its
// lift the release, and further fingers are ignored until the first lifts. Mouse events
// that SDL makes from touch are dropped, so one tap is one click; so are mouse buttons while
// a finger is down and for a moment after a finger event, for touch screens and whiteboards
// whose drivers send each tap as a mouse click of their own as well.

#include <SDL.h>

#include <functional>
#include <optional>

#include "runtime/display/geometry.h"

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

  // How long after a finger event a mouse button is taken for the same tap.
  static constexpr Uint32 kTouchEchoMs = 500;

  // Whether `e` presses: the stage's clock should catch up before it is handled.
  static bool presses(const SDL_Event& e);
  // Hands a mouse or finger event to the stage; false for any other event.
  bool handle(const SDL_Event& e);

 private:
  Stage& stage_;
  std::function<Point(int, int)> fromWindow_;
  std::function<Point(float, float)> fromNormalized_;
  // A mouse button event that is the same tap as a finger's.
  bool echoesTouch(const SDL_MouseButtonEvent& e) const;

  std::optional<SDL_FingerID> finger_;  // the finger that pressed, until it lifts
  std::optional<Uint32> lastFingerAt_;  // the time of the last finger event
  bool mousePressed_ = false;           // the left button pressed, until released
};

}  // namespace shici::sdl
