#include "support/fixture.h"

#include <cairo.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace shici::testing {

namespace fs = std::filesystem;

std::vector<std::uint8_t> solidPng(int w, int h, double r, double g, double b, double a) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, r, g, b, a);
  cairo_paint(cr);
  cairo_destroy(cr);
  auto png = encodePng(s);
  cairo_surface_destroy(s);
  return png;
}

std::vector<std::uint8_t> noisePng(int w, int h, std::uint32_t seed) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
  }
  cairo_surface_mark_dirty(s);
  auto png = encodePng(s);
  cairo_surface_destroy(s);
  return png;
}

void addSolidBitmap(ModuleWriter& w, const std::string& id, int width, int height, double alpha) {
  w.addBitmapPng(id, solidPng(width, height, 0.2, 0.4, 0.8, alpha), width, height);
  w.addSymbol(id, {{"kind", "bitmap"}, {"bitmap", id}});
}

// ---- clips ----

ClipBuilder::ClipBuilder(int frames)
    : json_({{"kind", "clip"},
             {"frames", frames},
             {"labels", json::object()},
             {"placements", json::array()}}) {}

ClipBuilder& ClipBuilder::cls(std::string name) {
  json_["class"] = std::move(name);
  return *this;
}

ClipBuilder& ClipBuilder::param(const std::string& key, json value) {
  json_["params"][key] = std::move(value);
  return *this;
}

ClipBuilder& ClipBuilder::label(const std::string& name, int frame) {
  json_["labels"][name] = frame;
  return *this;
}

ClipBuilder& ClipBuilder::loop(bool on) {
  json_["loop"] = on;
  return *this;
}

ClipBuilder& ClipBuilder::sound(const std::string& name, int frame) {
  json_["sound"] = {{"sound", name}, {"frame", frame}};
  return *this;
}

ClipBuilder& ClipBuilder::place(Place p) {
  json keys = json::array();
  for (const Key& k : p.keys)
    keys.push_back({{"frame", k.frame ? k.frame : p.from},
                    {"x", k.x},
                    {"y", k.y},
                    {"sx", k.sx},
                    {"sy", k.sy},
                    {"rotation", k.rotation},
                    {"alpha", k.alpha},
                    {"ease", k.easeOut ? "out" : "linear"}});
  json j = {{"symbol", p.symbol}, {"from", p.from}, {"to", p.to}, {"keys", keys}};
  if (!p.name.empty()) j["name"] = p.name;
  if (!p.visible) j["visible"] = false;
  json_["placements"].push_back(std::move(j));
  return *this;
}

json buttonSymbol(const std::string& up, Rect hit) {
  return {{"kind", "button"}, {"up", up}, {"hit", {hit.x, hit.y, hit.w, hit.h}}};
}

json buttonSymbol(const std::string& up) {
  return {{"kind", "button"}, {"up", up}};
}

ModuleWriter moduleWith(const ClipBuilder& root) {
  ModuleWriter w;
  addSolidBitmap(w, "sq", 40, 40);
  w.addSymbol("btn", buttonSymbol("sq", Rect{0, 0, 40, 40}));
  w.addSymbol("root", root.build());
  w.setRoot("root");
  return w;
}

// ---- folders ----

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "shici-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void writeApp(const std::string& dir, const std::map<std::string, ModuleWriter>& files) {
  for (auto& [path, writer] : files) {
    std::string why;
    if (!writer.writeTo((fs::path(dir) / path).string(), &why)) throw std::runtime_error(why);
  }
}

// ---- log ----

std::size_t Log::count(std::string_view line) const {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::size_t Log::indexOf(std::string_view line) const {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// ---- test classes ----

namespace {

std::string tagOf(const Script& s) {
  const json& p = s.clip().params();
  if (p.contains("tag")) return p["tag"].get<std::string>();
  std::string tag = s.module().name();
  if (!s.clip().name().empty()) tag += "/" + s.clip().name();
  return tag;
}

std::string entry(const std::string& tag, const std::string& what) {
  return tag.empty() ? what : tag + ":" + what;
}

}  // namespace

Recorder::Recorder(Clip& clip, std::shared_ptr<Log> log) : Script(clip), log_(std::move(log)) {
  tag = tagOf(*this);
  const json& p = clip.params();
  if (p.contains("actions")) {
    for (auto& [frame, op] : p["actions"].items()) {
      int f = std::stoi(frame);
      std::string o = op.get<std::string>();
      clip.setFrameAction(f, [this, f, o] {
        log_->add(entry(tag, "f" + std::to_string(f)));
        run(o);
      });
    }
  }
  if (p.contains("wire")) {
    for (auto& name : p["wire"]) {
      std::string n = name.get<std::string>();
      wire(clip.instance(n), "clicked",
           [this, n](const Click&) { log_->add(entry(tag, "click " + n)); });
    }
  }
}

void Recorder::run(const std::string& op) {
  auto colon = op.find(':');
  std::string verb = op.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : op.substr(colon + 1);
  bool numeric = !arg.empty() && std::all_of(arg.begin(), arg.end(), ::isdigit);
  Clip& c = clip();
  if (verb == "stop") {
    c.stop();
  } else if (verb == "play") {
    c.play();
  } else if (verb == "gotoAndPlay") {
    numeric ? c.gotoAndPlay(std::stoi(arg)) : c.gotoAndPlay(std::string_view(arg));
  } else if (verb == "gotoAndStop") {
    numeric ? c.gotoAndStop(std::stoi(arg)) : c.gotoAndStop(std::string_view(arg));
  }
}

Starter::Starter(Clip& clip, std::shared_ptr<Log> log) : Script(clip), log_(std::move(log)) {
  tag = tagOf(*this);
  exposeField("ticks", &ticks);
  clip.setFrameAction(1, [this] { frame1(); });
}

void Starter::frame1() {
  const json& p = clip().params();
  log_->add(entry(tag, "f1"));
  if (p.value("stop", false)) clip().stop();
  if (p.contains("timer"))
    module().startTimer(p["timer"].get<double>(), [this] { log_->add(entry(tag, "timer")); });
  if (p.value("tick", false)) module().onTick(this, "count", [this] { ++ticks; });
  std::string event = p.value("event", std::string("fanhui"));
  module().listen(event, this, "fanhuiF", [this, event] {
    log_->add(entry(tag, event));
    if (host) host->unloadAndStop();
  });
  if (p.contains("child")) {
    host = module().createHost();
    if (p.value("show", true)) clip().addChild(host);
    std::string child = p["child"].get<std::string>();
    log_->add(entry(tag, "load " + child));
    host->load(LoadRequest{child});
    log_->add(entry(tag, "load returned"));
    host->onReady(this, "ready", [this](const ClipPtr& root) {
      log_->add(entry(tag, "ready " + root->module().name()));
    });
  }
}

Backer::Backer(Clip& clip, std::shared_ptr<Log> log) : Script(clip), log_(std::move(log)) {
  tag = tagOf(*this);
  wire(clip.instance("_back"), "backF", [this](const Click&) {
    log_->add(entry(tag, "click _back"));
    module().dispatch("fanhui");
    clicks += this->clip().currentFrame();
    note = "after dispatch";
    log_->add(entry(tag, note));
  });
}

namespace {

// "thrower": throws from the code that params "when" names: "construct", "frame1", "timer",
// "click" (on `_back`) or "sound" (the watcher of a sound's end).
class Thrower : public Script {
 public:
  explicit Thrower(Clip& clip) : Script(clip) {
    const std::string when = clip.params().value("when", std::string());
    if (when == "construct") fail();
    clip.setFrameAction(1, [this, when] {
      if (when == "frame1") fail();
      if (when == "timer") module().startTimer(100, [] { fail(); });
      if (when == "sound") {
        sound_ = module().newSound("none");  // none such: it ends at once
        sound_->start(0)->watch([] { fail(); });
      }
    });
    if (when == "click") wire(clip.instance("_back"), "fail", [](const Click&) { fail(); });
  }

 private:
  [[noreturn]] static void fail() { throw std::runtime_error("thrown on purpose"); }
  std::unique_ptr<Sound> sound_;
};

}  // namespace

ClassRegistry testClasses(std::shared_ptr<Log> log) {
  ClassRegistry r;
  r.add(
      "thrower", [](Clip& c) { return std::make_unique<Thrower>(c); }, nullptr);
  r.add(
      "recorder", [log](Clip& c) { return std::make_unique<Recorder>(c, log); }, nullptr);
  r.add(
      "starter", [log](Clip& c) { return std::make_unique<Starter>(c, log); }, nullptr);
  r.add(
      "backer", [log](Clip& c) { return std::make_unique<Backer>(c, log); },
      [](ContractCheck& check) { check.instance("_back"); });
  return r;
}

// ---- stage ----

TestApp::TestApp(const std::map<std::string, ModuleWriter>& files,
                 std::unique_ptr<AudioEngine> audio)
    : log_(std::make_shared<Log>()), classes_(testClasses(log_)) {
  writeApp(dir_.path(), files);
  StageOptions o;
  o.appFolder = dir_.path();
  o.waitForLoads = true;
  o.trace = true;
  o.traceSink = [this](std::string_view t) { traces_.emplace_back(t); };
  o.errorSink = [this](std::string_view t) { errors_.emplace_back(t); };
  o.audio = std::move(audio);
  stage_ = std::make_unique<Stage>(std::move(o), classes_);
}

TestApp::~TestApp() {
  stage_.reset();
}

void TestApp::ticks(int n) {
  stage_->advanceTo(stage_->tickTime(stage_->ticks() + static_cast<std::uint64_t>(n)));
}

ClipPtr TestApp::root(std::string_view name) const {
  Module* m = module(name);
  return m ? m->root() : nullptr;
}

}  // namespace shici::testing
