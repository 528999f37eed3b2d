#pragma once

// Small module files for tests, in memory and on disk, and a handful of test classes that
// log what the runtime makes them do, so that tests can drive the real Stage headless.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pack/modules/module_writer.h"
#include "runtime/module/class_registry.h"
#include "runtime/module/script.h"
#include "runtime/module_file/module_reader.h"
#include "runtime/stage/stage.h"

namespace shici::testing {

using json = nlohmann::json;

// PNG bytes of a w x h bitmap of one colour (components 0..1, alpha straight).
std::vector<std::uint8_t> solidPng(int w, int h, double r = 0.2, double g = 0.4, double b = 0.8,
                                   double a = 1.0);
// PNG bytes of w x h opaque random noise; it does not compress.
std::vector<std::uint8_t> noisePng(int w, int h, std::uint32_t seed);
// Adds a solid bitmap asset and a bitmap symbol, both named `id`.
void addSolidBitmap(ModuleWriter& w, const std::string& id, int width, int height,
                    double alpha = 1.0);

// A keyframe; frame 0 stands for the first frame of its placement.
struct Key {
  int frame = 0;
  double x = 0, y = 0, sx = 1, sy = 1, rotation = 0, alpha = 1;
  bool easeOut = false;
};

struct Place {
  std::string name;
  std::string symbol;
  int from = 1, to = 1;
  std::vector<Key> keys = {Key{}};
  bool visible = true;
};

class ClipBuilder {
 public:
  explicit ClipBuilder(int frames = 1);
  ClipBuilder& cls(std::string name);
  ClipBuilder& param(const std::string& key, json value);
  ClipBuilder& label(const std::string& name, int frame);
  ClipBuilder& loop(bool on);
  ClipBuilder& sound(const std::string& name, int frame = 1);
  ClipBuilder& place(Place p);
  json build() const { return json_; }

 private:
  json json_;
};

json buttonSymbol(const std::string& up, Rect hit);
json buttonSymbol(const std::string& up);  // hit by the look's alpha

// A module whose root clip is `root`, with a 40 x 40 opaque bitmap symbol "sq" and a button
// symbol "btn" that shows it with a hit area of the same size.
ModuleWriter moduleWith(const ClipBuilder& root);

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Lays out an application folder: each module file at its relative path under `dir`.
void writeApp(const std::string& dir, const std::map<std::string, ModuleWriter>& files);

// What the test classes did, in order.
struct Log {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  std::size_t count(std::string_view line) const;
  bool has(std::string_view line) const { return count(line) > 0; }
  std::size_t indexOf(std::string_view line) const;  // lines.size() when absent
};

// "recorder": frame actions from params "actions" ({"3": "gotoAndPlay:5"}; ops: "", "stop",
// "play", "gotoAndPlay:F", "gotoAndStop:F" with F a frame or a label), each logging
// "TAG:fN" before its op; params "wire" (instance names) logs "TAG:click NAME". TAG is
// params "tag", else the module name, with "/INSTANCE" for a placed clip.
class Recorder : public Script {
 public:
  Recorder(Clip& clip, std::shared_ptr<Log> log);
  std::string tag;

 private:
  void run(const std::string& op);
  std::shared_ptr<Log> log_;
};

// "starter": its frame-1 action logs "TAG:f1"; with params "child" it creates a host, adds it
// to its clip (unless "show" is false), loads the child and logs "TAG:load PATH" and
// "TAG:load returned" around the call, then attaches a ready handler logging "TAG:ready
// NAME"; it registers for params "event" (default "fanhui"), logging "TAG:EVENT" and
// unloading its host. Optional: "timer" (ms, logs "TAG:timer"), "tick" (a per-tick handler
// counting `ticks`), "stop" (stops on frame 1).
class Starter : public Script {
 public:
  Starter(Clip& clip, std::shared_ptr<Log> log);
  std::shared_ptr<ModuleHost> host;
  int ticks = 0;
  std::string tag;

 private:
  void frame1();
  std::shared_ptr<Log> log_;
};

// "backer": `_back` dispatches "fanhui" and then, as a careless handler would, keeps using
// its own members: logs "TAG:click _back" before and "TAG:after dispatch" after.
class Backer : public Script {
 public:
  Backer(Clip& clip, std::shared_ptr<Log> log);
  int clicks = 0;
  std::string note;
  std::string tag;

 private:
  std::shared_ptr<Log> log_;
};

// The registry of the classes above, all logging into `log`, and "thrower", whose code
// throws where params "when" says ("construct", "frame1", "timer", "click" on `_back`).
ClassRegistry testClasses(std::shared_ptr<Log> log);

// A stage on a fixture application folder: waits for loads, captures trace and errors.
class TestApp {
 public:
  // `audio`: the virtual clock's when null.
  explicit TestApp(const std::map<std::string, ModuleWriter>& files,
                   std::unique_ptr<AudioEngine> audio = nullptr);
  ~TestApp();

  Stage& stage() { return *stage_; }
  Log& log() { return *log_; }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::string& folder() const { return dir_.path(); }

  void open(const std::string& path = "start.screen") { stage_->open(path); }
  void ticks(int n = 1);  // advances to the n-th next tick
  void clickCentre(const DisplayObject& o) { stage_->click(o.stageBounds().centre()); }

  Module* module(std::string_view name) const { return stage_->findModule(name); }
  ClipPtr root(std::string_view name) const;
  template <class T>
  T* script(std::string_view name) const {
    auto r = root(name);
    return r ? dynamic_cast<T*>(r->script()) : nullptr;
  }

 private:
  TempDir dir_;
  std::shared_ptr<Log> log_;
  ClassRegistry classes_;
  std::vector<std::string> traces_, errors_;
  std::unique_ptr<Stage> stage_;
};

}  // namespace shici::testing
