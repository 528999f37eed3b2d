#pragma once

// The stage: the display root of the whole application and the one place where time
// passes. It owns the root module host (which opens the start-up module), the scheduler
// (clock, timers, per-tick handlers), the broadcast events, pointer input, the loader, the
// audio engine and the font library. Backends drive it: the SDL player with the wall
// clock, the robot with a virtual one.
//
// One thread runs everything here. Each call of advanceTo() first runs what is due
// between ticks (loads that finished, timers, sound completions), then ticks: every
// playing clip of every loaded module moves one frame, then the per-tick handlers run.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/display.h"
#include "runtime/display/display_root.h"
#include "runtime/input/key.h"
#include "runtime/input/keyboard_focus.h"
#include "runtime/input/pointer_input.h"
#include "runtime/module/broadcast.h"
#include "runtime/module/class_registry.h"
#include "runtime/module/module.h"
#include "runtime/module/scheduler.h"
#include "runtime/module_file/stage_format.h"
#include "runtime/sound/audio.h"
#include "runtime/sound/microphone.h"

namespace shici {

class Loader;
namespace text {
class FontLibrary;
}

struct StageOptions {
  std::string appFolder;      // holds start.screen
  bool waitForLoads = false;  // headless: a load finishes before the next tick
  bool trace = false;         // write diagnostic trace lines
  std::function<void(std::string_view)> traceSink;  // default: standard error
  std::function<void(std::string_view)> errorSink;  // default: standard error
  std::function<bool()> onFullScreen;  // the window's full-screen switch; false when refused
  std::function<bool()> onWindowed;    // back to a window; false when refused
  std::function<void()> onQuit;
  DoubleClick doubleClick;             // presses that make one run (see pointer_input.h)
  std::string backControl = "_back";   // the name of the control that Escape presses
  std::unique_ptr<AudioEngine> audio;  // default: virtual
  // Where takes of the pupil's voice come from; none: the player has no microphone.
  std::unique_ptr<Microphone> microphone;
  // Seeds for the screens' random sources, one a call; default: the system's entropy. The
  // robot gives a fixed sequence, so that its scripts replay the same shuffles.
  std::function<std::uint64_t()> seeds;
};

class Stage {
 public:
  Stage(StageOptions options, const ClassRegistry& classes);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Opens the start-up module at the current time.
  void open(const std::string& path = "start.screen");
  // Opens a module already read (a fuzzer's) at the current time, as if it had just been
  // loaded from `path`.
  void open(std::unique_ptr<ModuleData> data, const std::string& path);

  // ---- the frame loop ----
  double now() const { return scheduler_.now(); }
  // Runs everything due up to `ms` (timers, loads, completions, ticks) in time order.
  void advanceTo(double ms);
  // The time of the next thing due: the next tick or timer.
  double nextDeadline() const;
  // At rest: no clip moves, no tick handler, load or sound is under way, so every tick until
  // the next timer or outside call changes nothing. A loop may then sleep until the next
  // timer (nextTimer(), infinity when there is none) or input; advanceTo() counts the ticks
  // of a rest without running them.
  bool resting() const;
  double nextTimer() const;
  std::uint64_t ticks() const { return tickCount_; }
  double tickTime(std::uint64_t k) const { return openedAt_ + k * kFrameMs; }
  // Draws the stage; `cr`'s matrix maps stage coordinates to the surface.
  void render(cairo_t* cr);
  // What changed since the last take: false when nothing did; else `*full` when everything
  // must be drawn again, or the stage rectangle `*region` that holds every change.
  bool takeDamage(Rect* region, bool* full);

  // ---- entries into module code from outside ----
  // Pointer input in stage coordinates.
  void pointerMove(Point p);
  void pointerDown(Point p);
  void pointerUp(Point p);
  void click(Point p) {
    pointerDown(p);
    pointerUp(p);
  }
  void dispatch(std::string_view event);
  // A key pressed. Tab, the right and down arrows and PageDown move the focus on, their
  // counterparts back; Enter and Space press the focused control as a click at its centre
  // would, through the pointer's own path (a double press is a double click); Escape
  // presses the back control; B and the full stop blank the stage and bring it back; F11
  // switches between full screen and a window. While blank, any other key or a pointer
  // press brings it back, and the stage is held: its clock, clips, timers and sounds stand
  // still (advanceTo() passes no time), so that the lesson goes on where it was; the caller
  // leaves the time out of the clock it gives.
  void keyPress(Key key);
  bool blank() const { return blank_; }
  KeyboardFocus& focus() { return focus_; }

  bool quitRequested() const { return quit_; }
  bool fullScreenRequested() const { return fullScreen_; }

  Container& displayRoot() { return *root_; }
  ModuleHost& rootHost() { return *rootHost_; }
  Scheduler& scheduler() { return scheduler_; }
  const Scheduler& scheduler() const { return scheduler_; }
  Broadcast& broadcast() { return broadcast_; }
  const Broadcast& broadcast() const { return broadcast_; }
  AudioEngine& audio() { return *options_.audio; }
  Microphone* microphone() { return options_.microphone.get(); }
  text::FontLibrary& fonts() { return *fonts_; }
  const ClassRegistry& classes() const { return classes_; }
  const std::string& appFolder() const { return options_.appFolder; }

  // "start > main > caidan@Menu/lession3 > zhengdu", loading ones marked "(loading)".
  std::string modulesLine() const;
  // Every loaded module, root first, depth first.
  std::vector<Module*> loadedModules() const;
  Module* findModule(std::string_view name) const;

  // The sinks every part of the runtime and its hosts tell through, one line a call: the
  // options' sinks, else standard error (trace lines only while tracing).
  void trace(std::string_view text);
  void error(std::string_view text);

 private:
  // What modules and their hosts ask of the stage.
  friend class Module;
  friend class ModuleHost;
  OwnerId newOwnerId() { return ++lastOwner_; }
  void endOwner(OwnerId owner);  // drops its timers, registrations and tick handlers
  std::uint64_t requestLoad(ModuleHost* host, const std::string& resolvedPath);
  void cancelLoad(std::uint64_t ticket);
  void prefetch(const std::string& resolvedPath);
  void releaseLater(std::shared_ptr<Module> module);
  bool moduleAlive(const Module* module) const;
  void registerModule(const std::shared_ptr<Module>& m);
  void unregisterModule(const Module* m);
  std::uint64_t newSeed();
  void requestFullScreen();
  // Full screen when windowed, windowed when full screen (the window's answer decides).
  void toggleFullScreen();
  void requestQuit();

  class Scope;  // an entry into code from outside: releases deferred modules on exit
  void runTimer(Scheduler::Timer& timer);
  void moveClockTo(double ms);
  void tick();
  void skipRestingTicks(double before);
  void between();  // what runs between ticks: finished loads, sound completions
  void deliverLoads(bool wait);
  // A key's press at `p`: the same run of presses the pointer's clicks make.
  void keyClick(Point p);
  void pressFocused();
  void setBlank(bool blank);
  void soundFault(const SoundFault& fault);

  StageOptions options_;
  const ClassRegistry& classes_;
  void noteFonts();  // text blocks draw differently once their fonts come or go

  std::shared_ptr<DisplayRoot> root_;
  std::uint64_t fontGeneration_ = 0;
  std::shared_ptr<ModuleHost> rootHost_;
  std::unique_ptr<text::FontLibrary> fonts_;
  std::unique_ptr<Loader> loader_;
  Scheduler scheduler_;
  Broadcast broadcast_;
  PointerInput pointer_;
  KeyboardFocus focus_;
  Rect drawnRing_;  // where the focus ring was last drawn
  bool blank_ = false;
  bool blankChanged_ = false;  // everything is drawn again once
  bool releaseTaken_ = false;  // the press that ended a blank takes its release too
  bool keyPressed_ = false;    // a key has pressed since the start
  double keyPressMs_ = 0;      // the last key's press: when, and where
  Point keyPressAt_;
  double openedAt_ = 0;
  double audioTime_ = 0;
  std::map<std::uint64_t, std::weak_ptr<ModuleHost>> loads_;
  std::uint64_t lastTicket_ = 0;
  std::vector<std::uint64_t> refused_;  // loads refused before reaching the loader
  std::uint64_t tickCount_ = 0;
  bool quit_ = false;
  bool fullScreen_ = false;
  OwnerId lastOwner_ = 0;
  int depth_ = 0;
  std::vector<std::shared_ptr<Module>> graveyard_;
  std::vector<std::weak_ptr<Module>> modules_;  // the running ones
};

}  // namespace shici
