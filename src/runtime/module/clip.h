#pragma once

// Clips: timelines of frames numbered from 1, with labels, frame actions and placed
// instances. The rules every screen relies on:
//  - a go-to runs the destination frame's action at once, also from inside another action;
//  - play goes on from the current frame without running its action again;
//  - stop runs nothing;
//  - a playing clip passes from its last frame to frame 1 and runs frame 1's action;
//    a clip of a single frame stays where it is;
//  - a hidden clip plays and runs its actions like a shown one, but takes no clicks.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "runtime/display/display.h"

namespace shici {

class Module;
class Script;
class TimelineSound;
struct ClipSymbol;
struct ModuleData;

class Clip : public Container {
 public:
  // Built by the module from a clip symbol of its data; the bound class, if any, is attached
  // by the module right after construction. The clip shares the module's data, so that it
  // stays whole if it outlives its module: it still draws, but runs nothing.
  Clip(Module& module, std::shared_ptr<const ModuleData> data, const ClipSymbol& symbol,
       std::string symbolId);
  ~Clip() override;

  int currentFrame() const { return frame_; }
  int totalFrames() const;
  bool playing() const { return playing_; }
  // Whether the next tick changes it: it plays and has frames to move through.
  bool moving() const { return playing_ && !ended_ && totalFrames() > 1; }
  int labelFrame(std::string_view label) const;  // 0 when there is no such label

  void play();
  void stop();
  void gotoAndPlay(int frame);
  void gotoAndStop(int frame);
  void gotoAndPlay(std::string_view label);
  void gotoAndStop(std::string_view label);

  // Frame actions; one per frame, set by the bound class.
  void setFrameAction(int frame, std::function<void()> action);

  // The placed instance with this name on the current frame, or null.
  DisplayPtr instance(std::string_view name) const;
  template <class T>
  std::shared_ptr<T> instanceAs(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(instance(name));
  }

  // The module that built it; only while the module runs (the clip has not ended).
  Module& module() const;
  const std::string& symbolId() const { return symbolId_; }
  const ClipSymbol& symbol() const { return *symbol_; }
  const nlohmann::json& params() const;  // the class parameters of its symbol
  Script* script() const { return script_.get(); }
  void attachScript(std::unique_ptr<Script> script);
  void attachTimelineSound(std::unique_ptr<TimelineSound> sound);

  // Calls an operation that the bound class offers by name; false when there is none.
  bool call(std::string_view operation);

  // Runtime: create the instances of frame 1 (no actions run), show frame 1 for the
  // first time (runs its action, then its new children's), and one tick of play.
  void build();
  void enter();
  void tick();
  // Unload and stop: stops the clip and silences its timeline sound.
  void end();
  bool ended() const { return ended_; }

 private:
  void showFrame(int frame);  // moves the playhead, syncs placements, runs the action
  void syncPlacements(std::vector<std::shared_ptr<Clip>>* entered);
  void place(std::size_t index, const DisplayPtr& instance);
  void syncSound();

  std::weak_ptr<Module> module_;
  std::shared_ptr<const ModuleData> data_;
  const ClipSymbol* symbol_;  // within data_
  std::string symbolId_;
  int frame_ = 1;
  bool playing_ = true;
  bool ended_ = false;
  std::map<int, std::function<void()>> actions_;
  std::vector<DisplayPtr> placed_;  // one slot per placement, null when off its range
  std::unique_ptr<Script> script_;
  std::unique_ptr<TimelineSound> sound_;
  std::vector<std::shared_ptr<Clip>> pendingEnter_;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace shici
