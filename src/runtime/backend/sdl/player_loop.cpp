#include "runtime/backend/sdl/player_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "runtime/backend/sdl/pointer_events.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/display.h"
#include "runtime/stage.h"

namespace shici::sdl {
namespace {

// Longest sleep without a deadline; keeps the loop responsive to a stage that has
// nothing due (it should always have a next tick).
constexpr double kMaxSleepMs = 250;

class PlayerLoop {
 public:
  PlayerLoop(Stage& stage, Window& window)
      : stage_(stage),
        window_(window),
        pointer_(
            stage, [&window](int x, int y) { return window.toStage(x, y); },
            [&window](float x, float y) { return window.toStageNormalized(x, y); }) {}

  // One pass a frame: sleep until an event or the stage's next deadline, take the events,
  // run the stage up to now, show what changed.
  int run() {
    while (running()) {
      waitAndHandleEvents();
      if (!running()) break;
      stage_.advanceTo(elapsedMs());
      if (!running()) break;
      present();
    }
    return 0;
  }

 private:
  bool running() const { return !closed_ && !stage_.quitRequested(); }

  double elapsedMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  }

  int sleepMs() const {
    double wait = stage_.nextDeadline() - elapsedMs();
    if (!(wait > 0)) return 0;  // also NaN
    return int(std::ceil(std::min(wait, kMaxSleepMs)));
  }

  void waitAndHandleEvents() {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, sleepMs())) return;
    handle(event);
    while (running() && SDL_PollEvent(&event)) handle(event);
  }

  // Draws the changed part of the stage, or all of it when the window needs it. The damage
  // record is taken on every pass, also when a whole redraw is due anyway, so that it never
  // carries a stale part into the next frame.
  void present() {
    Rect region;
    bool full = false;
    const bool changed = stage_.takeDamage(&region, &full);
    if (!changed && !redraw_) return;
    window_.render(stage_, redraw_ || full ? nullptr : &region);
    redraw_ = false;
  }

  void handle(const SDL_Event& e) {
    // The stage's clock first catches up, so that a press is timed against the one before
    // it (a double click) at the moment it came.
    if (PointerEvents::presses(e)) {
      stage_.advanceTo(elapsedMs());
      if (!running()) return;
    }
    if (pointer_.handle(e)) return;
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_AUDIODEVICEADDED:
      case SDL_AUDIODEVICEREMOVED:
        stage_.audio().deviceChanged();
        break;
      default:
        break;
    }
  }

  using Clock = std::chrono::steady_clock;
  Stage& stage_;
  Window& window_;
  PointerEvents pointer_;
  Clock::time_point start_ = Clock::now();
  bool closed_ = false;
  bool redraw_ = true;  // the first frame is drawn whole
};

}  // namespace

int runPlayer(Stage& stage, Window& window) {
  return PlayerLoop(stage, window).run();
}

}  // namespace shici::sdl
