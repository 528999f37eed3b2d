#include "runtime/backend/sdl/player_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "runtime/backend/sdl/pointer_events.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/display/display.h"
#include "runtime/stage/stage.h"

namespace shici::sdl {
namespace {

// How long the stage rests before the audio output is let go: clicks in quick succession
// keep the device, a pause of a few seconds lets its thread stop waking.
constexpr double kAudioRestAfterMs = 3000;
// Longest sleep towards a distant timer, so that rounding never oversleeps by much.
constexpr double kMaxSleepMs = 60'000;

// The keys of a keyboard and of a presentation clicker (which sends PageDown, PageUp, B or
// the full stop) that the stage takes, by the names SDL gives them; none with Ctrl, Alt or
// the system key held, which belong to the desktop. Shift counts where the table names it
// (Shift+Tab) and is let be elsewhere.
std::optional<Key> stageKey(const SDL_KeyboardEvent& e) {
  if ((e.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
  const std::string name = SDL_GetKeyName(e.keysym.sym);
  std::optional<Key> key;
  if ((e.keysym.mod & KMOD_SHIFT) != 0) key = keyNamed("Shift+" + name);
  if (!key) key = keyNamed(name);
  if (key && e.repeat && !keyRepeats(*key)) return std::nullopt;
  return key;
}

class PlayerLoop {
 public:
  PlayerLoop(Stage& stage, Window& window)
      : stage_(stage),
        window_(window),
        pointer_(
            stage, [&window](int x, int y) { return window.toStage(x, y); },
            [&window](float x, float y) { return window.toStageNormalized(x, y); }) {}

  // One pass a frame: sleep until an event or the stage's next deadline, take the events,
  // run the stage up to now, show what changed. At rest nothing is due until a timer or
  // input, and the loop sleeps until then.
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

  double wallMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  }
  // The stage's time: the wall clock less every span the stage stood blank.
  double elapsedMs() const { return (blankSince_ ? *blankSince_ : wallMs()) - blankMs_; }
  // After input: a blank that began or ended starts or ends a span left out of the clock.
  void noteBlank() {
    if (stage_.blank() && !blankSince_) {
      blankSince_ = wallMs();
    } else if (!stage_.blank() && blankSince_) {
      blankMs_ += wallMs() - *blankSince_;
      blankSince_.reset();
    }
  }

  // Milliseconds to wait for an event; -1 waits for one however long it takes.
  int sleepMs() {
    const double now = elapsedMs();
    double due = stage_.nextDeadline();
    if (stage_.resting()) {
      if (!restingSince_) restingSince_ = now;
      due = stage_.nextTimer();
      if (!audioRested_) due = std::min(due, *restingSince_ + kAudioRestAfterMs);
    } else {
      restingSince_.reset();
      audioRested_ = false;
    }
    const double wait = due - now;
    if (std::isinf(wait) && wait > 0) return -1;
    if (!(wait > 0)) return 0;  // also NaN
    return int(std::ceil(std::min(wait, kMaxSleepMs)));
  }

  void restAudioIfDue() {
    if (!restingSince_ || audioRested_ || elapsedMs() < *restingSince_ + kAudioRestAfterMs) return;
    stage_.audio().rest();
    audioRested_ = true;
  }

  void waitAndHandleEvents() {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, sleepMs())) {
      restAudioIfDue();
      return;
    }
    // The stage first catches up, so that input meets it as it stands now, also after a
    // rest whose ticks were not run.
    stage_.advanceTo(elapsedMs());
    if (!running()) return;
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
      // A press often ends in a click that starts a sound: the device opens meanwhile.
      stage_.audio().wake();
      restingSince_.reset();
      audioRested_ = false;
      stage_.advanceTo(elapsedMs());
      if (!running()) return;
    }
    if (pointer_.handle(e)) {
      noteBlank();
      return;
    }
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_KEYDOWN:
        if (auto key = stageKey(e.key)) {
          // A key may press a control that starts a sound, as a click does.
          stage_.audio().wake();
          restingSince_.reset();
          audioRested_ = false;
          stage_.keyPress(*key);
          noteBlank();
        }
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
  bool redraw_ = true;                  // the first frame is drawn whole
  std::optional<double> restingSince_;  // when the stage came to rest, while it rests
  std::optional<double> blankSince_;    // wall time the stage went blank, while it is
  double blankMs_ = 0;                  // the wall time of the blanks that ended
  bool audioRested_ = false;            // the audio output was let go during this rest
};

}  // namespace

int runPlayer(Stage& stage, Window& window) {
  return PlayerLoop(stage, window).run();
}

}  // namespace shici::sdl
