#pragma once

// Screen modules and module hosts.
//
// A module is one loaded module file: its root clip with the bound class, and everything
// its code started. Timers, display-root registrations, per-tick handlers, playbacks and
// the modules loaded into its own hosts all belong to it and end with its unload and stop,
// recursively. A module ended while a dispatch it started is running is released only
// after that dispatch has returned.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/display/display.h"
#include "runtime/module/clip.h"
#include "runtime/module/scheduler.h"
#include "runtime/sound/audio.h"
#include "runtime/sound/microphone.h"

namespace shici {

class Stage;
class ModuleHost;
struct ModuleData;

// A load request (`url`): one module path, relative to the loading module's folder.
struct LoadRequest {
  std::string path;
};

// Made by its host, always owned through a shared_ptr: its clips hold it weakly. The public
// part is what module code may use; the runtime's part (building, ticking and ending it) is
// private to the runtime classes that drive a module, so that a screen cannot call it.
class Module : public std::enable_shared_from_this<Module> {
 public:
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  OwnerId id() const { return id_; }
  const std::string& name() const { return name_; }      // "zhengdu"
  const std::string& path() const { return path_; }      // "Menu/lession3/zhengdu.screen"
  const std::string& folder() const { return folder_; }  // "Menu/lession3/"
  Module* parent() const { return parent_; }
  const ModuleData& data() const { return *data_; }
  ClipPtr root() const { return root_; }
  bool ended() const { return ended_; }
  // True while the module runs; expires with it. Handlers hold it weakly.
  std::weak_ptr<const bool> aliveToken() const { return alive_; }

  // Services for the bound classes; each result belongs to this module.
  TimerId startTimer(double ms, std::function<void()> fn);
  void cancelTimer(TimerId id);
  void listen(std::string_view event, const void* owner, std::string_view handler,
              std::function<void()> fn);
  void dispatch(std::string_view event);
  // `first`: runs before the tick's other handlers.
  void onTick(const void* owner, std::string_view handler, std::function<void()> fn,
              bool first = false);
  void removeTick(const void* owner, std::string_view handler);
  std::shared_ptr<ModuleHost> createHost();
  std::unique_ptr<Sound> newSound(std::string_view className);
  // The library sound `className` from `fromMs` to `toMs`, mono at SoundData::kRate; empty
  // when the module has no such sound.
  std::vector<float> soundExcerpt(std::string_view className, double fromMs, double toMs) const;
  // A sound of this module made from mono samples at SoundData::kRate, named `name` where
  // the robot lists what sounds.
  std::unique_ptr<Sound> soundOf(std::vector<float> mono, std::string name);
  // The stage's microphone: its state, and a take of at most `ms` starting now (null
  // without one). A take lives in memory only, as long as the Recording.
  Microphone::State microphoneState();
  std::unique_ptr<Recording> record(double ms);
  bool fontAvailable(std::string_view family) const;
  void registerFont(std::string_view family);
  // A text block laid out with this stage's registered fonts; null, reported on standard
  // error with the module's file, when its description cannot be used.
  DisplayPtr newTextBlock(const nlohmann::json& block);
  void trace(std::string_view text);
  // A seed for a random source of the bound class: a new one at every call.
  std::uint64_t newSeed();
  void setFullScreen();
  void quit();

 private:
  // The runtime's part: its host makes, builds and ends it, its clips run their actions
  // through it, the stage ticks it, and its bound class's failures close it.
  friend class Clip;
  friend class ModuleHost;
  friend class Script;
  friend class Stage;

  Module(Stage& stage, OwnerId id, std::string path, std::shared_ptr<const ModuleData> data,
         Module* parent, ModuleHost* host);
  // `fn` as module code runs it: nothing once the module has ended, and an exception it
  // throws closes the module with one line naming its file.
  std::function<void()> asModuleCode(std::function<void()> fn);
  void fault(std::string_view what);  // closes the module after a failure of its code
  void build();                       // creates the root clip
  // A new instance of a symbol; `name` is its instance name (for a timeline sound's label).
  DisplayPtr instantiate(const std::string& symbolId, const std::string& name = {});
  void track(const ClipPtr& clip);  // every clip it creates
  void tickClips();
  bool clipsMoving() const;  // whether the next tickClips() changes any clip
  void end();                // unload and stop, recursively
  std::vector<ModuleHost*> hosts() const;

  Stage& stage_;
  OwnerId id_;
  std::string path_, name_, folder_;
  std::shared_ptr<const ModuleData> data_;  // shared with every clip built from it
  Module* parent_;
  ModuleHost* host_;  // the host it is loaded into, while it runs
  ClipPtr root_;
  bool ended_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<std::weak_ptr<Clip>> clips_;
  std::size_t swept_ = 64;  // the size of clips_ after its last sweep, at least 64
  std::vector<std::weak_ptr<ModuleHost>> hosts_;
  std::vector<TimerId> timers_;
};

class ModuleHost : public Container {
 public:
  enum class State { kEmpty, kLoading, kLoaded };
  using ReadyHandler = std::function<void(const ClipPtr& root)>;

  ModuleHost(Stage& stage, Module* owner);
  ~ModuleHost() override;

  State state() const { return state_; }
  Module* module() const { return module_.get(); }
  Module* owner() const { return owner_; }

  // Starts loading; returns at once. A load into a busy host ends the earlier module as by
  // unload and stop, or abandons the pending load.
  void load(const LoadRequest& request);
  void unloadAndStop();
  void onReady(const void* owner, std::string_view handler, ReadyHandler fn);
  void removeReady(const void* owner, std::string_view handler);

 private:
  // The stage's part: the loader's result for the load with this ticket.
  friend class Stage;
  void loaded(std::uint64_t ticket, std::unique_ptr<ModuleData> data, const std::string& path);
  void loadFailed(std::uint64_t ticket);
  std::uint64_t ticket() const { return ticket_; }
  const std::string& pendingPath() const { return pendingPath_; }  // while loading
  // Runs `data` as the module read from `path`; the host holds no module.
  void start(std::unique_ptr<ModuleData> data, const std::string& path);

  Stage& stage_;
  Module* owner_;
  State state_ = State::kEmpty;
  std::uint64_t ticket_ = 0;
  std::string pendingPath_;
  std::shared_ptr<Module> module_;
  struct Ready {
    const void* owner;
    std::string handler;
    ReadyHandler fn;
  };
  std::vector<Ready> ready_;
};

}  // namespace shici
