#include "robot/robot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

#include "runtime/module/clip.h"
#include "runtime/module/module.h"
#include "runtime/module/script.h"
#include "runtime/sound/audio.h"
#include "runtime/sound/microphone.h"
#include "runtime/sound/sound_decoder.h"
#include "runtime/stage/stage.h"

namespace shici::robot {
namespace {

std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// An empty step (from "a//b") matches nothing, not even an unnamed child.
bool matches(std::string_view pattern, std::string_view name) {
  return !pattern.empty() && (pattern == "*" || pattern == name);
}

// Depth first with backtracking: the first child that fits a step may lead nowhere while
// a later one does.
DisplayObject* descend(DisplayObject* node, std::span<const std::string_view> rest) {
  if (rest.empty()) return node;
  auto* container = dynamic_cast<Container*>(node);
  if (!container) return nullptr;
  for (const DisplayPtr& child : container->children()) {
    if (!matches(rest.front(), child->name())) continue;
    if (DisplayObject* found = descend(child.get(), rest.subspan(1))) return found;
  }
  return nullptr;
}

Rect onStage(const Rect& r) {
  double l = std::max(r.x, 0.0), t = std::max(r.y, 0.0);
  double right = std::min(r.x + r.w, double(kStageWidth));
  double bottom = std::min(r.y + r.h, double(kStageHeight));
  return {l, t, right - l, bottom - t};
}

}  // namespace

DisplayObject* findInstance(const Stage& stage, std::string_view path) {
  std::vector<std::string_view> parts = split(path);
  std::span<const std::string_view> rest(parts.data() + 1, parts.size() - 1);
  for (Module* module : stage.loadedModules()) {
    if (!matches(parts.front(), module->name()) || !module->root()) continue;
    if (DisplayObject* found = descend(module->root().get(), rest)) return found;
  }
  return nullptr;
}

DisplayObject* findDescendant(DisplayObject& root, std::string_view path) {
  if (path.empty()) return &root;
  std::vector<std::string_view> parts = split(path);
  return descend(&root, parts);
}

// The player's canvas at the stage's own size: what changed is drawn again over the last
// frame, with a pixel of margin for antialiased edges, the stage over black.
class Robot::Canvas {
 public:
  Canvas() : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kStageWidth, kStageHeight)) {}
  ~Canvas() { cairo_surface_destroy(surface_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void draw(Stage& stage) {
    Rect region;
    bool full = false;
    if (!stage.takeDamage(&region, &full)) return;
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
    if (full || fresh_) region = Rect{0, 0, double(kStageWidth), double(kStageHeight)};
    fresh_ = false;
    const int x0 = std::max(0, int(std::floor(region.x)) - 1);
    const int y0 = std::max(0, int(std::floor(region.y)) - 1);
    const int x1 = std::min(kStageWidth, int(std::ceil(region.x + region.w)) + 1);
    const int y1 = std::min(kStageHeight, int(std::ceil(region.y + region.h)) + 1);
    if (x1 <= x0 || y1 <= y0) return;
    cairo_t* cr = cairo_create(surface_);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    stage.render(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
  }

 private:
  cairo_surface_t* surface_;
  bool fresh_ = true;
};

Robot::Robot(Stage& stage, std::ostream& out, std::ostream& err, VirtualMicrophone* microphone)
    : stage_(stage), microphone_(microphone), out_(out), err_(err) {}

void Robot::mic(const std::string& file) {
  if (!microphone_) {
    err_ << "shici-robot: this stage has no microphone to give " << file << '\n';
    return;
  }
  std::string error;
  auto sound = readSoundFile(file, &error);
  if (!sound) {
    err_ << "shici-robot: cannot read " << file << ": " << error << '\n';
    return;
  }
  if (sound->compressed || sound->durationMs() > kLongestTakeMs) {
    err_ << "shici-robot: " << file << " is longer than a take\n";
    return;
  }
  microphone_->give(std::move(sound));
}
Robot::~Robot() = default;

void Robot::present() {
  if (canvas_) canvas_->draw(stage_);
}

void Robot::execute(const Command& c) {
  switch (c.kind) {
    case Command::Kind::kWait:
      advanceTo(stage_.now() + c.ms);
      break;
    case Command::Kind::kTick:
      advanceTicks(c.ticks);
      break;
    case Command::Kind::kClick:
      click(c.path);
      break;
    case Command::Kind::kMultiClick:
      multiClick(c.path, c.clicks, c.ms);
      break;
    case Command::Kind::kClickAt:
      pressAt(c.at);
      break;
    case Command::Kind::kMove:
      stage_.pointerMove(c.at);
      break;
    case Command::Kind::kFrame:
      frame(c.path);
      break;
    case Command::Kind::kLook:
      look(c.path);
      break;
    case Command::Kind::kField:
      field(c.path, c.name);
      break;
    case Command::Kind::kSounds: {
      std::vector<std::string> lines = stage_.audio().soundingLines();
      if (lines.empty()) out_ << "sounds: none\n";
      for (const std::string& line : lines) out_ << line << '\n';
      break;
    }
    case Command::Kind::kModules:
      out_ << "modules: " << stage_.modulesLine() << '\n';
      break;
    case Command::Kind::kWindow:
      out_ << "window: " << (stage_.fullScreenRequested() ? "fullscreen" : "windowed") << '\n';
      break;
    case Command::Kind::kScreenshot:
      screenshot(c.file);
      break;
    case Command::Kind::kMic:
      mic(c.file);
      break;
    case Command::Kind::kWhere:
      if (Point at; clickPoint(c.path, &at))
        out_ << "where " << c.path << ' ' << at.x << ' ' << at.y << '\n';
      break;
    case Command::Kind::kDraw:
      if (!canvas_) canvas_ = std::make_unique<Canvas>();
      break;
    case Command::Kind::kKey:
      stage_.keyPress(c.key);
      break;
    case Command::Kind::kFocus:
      focus();
      break;
  }
  present();
  out_.flush();
}

void Robot::advanceTo(double ms) {
  // The stage advances the audio engine itself. Stepping from deadline to deadline lets
  // the robot stop at the very tick, timer or click that quits; at rest, as in the player,
  // the next deadline is the next timer.
  while (stage_.now() < ms && !stage_.quitRequested()) {
    const double before = stage_.now();
    double next = stage_.resting() ? stage_.nextTimer() : stage_.nextDeadline();
    if (!(next > before) || next > ms) next = ms;
    stage_.advanceTo(next);
    present();
    if (!(stage_.now() > before)) break;  // a stage that does not move would spin forever
  }
}

void Robot::advanceTicks(int count) {
  const std::uint64_t target = stage_.ticks() + std::uint64_t(count);
  while (stage_.ticks() < target && !stage_.quitRequested()) {
    const double before = stage_.now();
    const std::uint64_t ticksBefore = stage_.ticks();
    double next = stage_.nextDeadline();
    if (!(next > before)) next = before + 1000.0 / kStageFps;
    stage_.advanceTo(next);
    present();
    if (stage_.ticks() == ticksBefore && !(stage_.now() > before)) break;
  }
}

bool Robot::clickPoint(const std::string& path, Point* at) {
  DisplayObject* target = findInstance(stage_, path);
  Rect bounds = target && target->shownOnStage() ? onStage(target->stageBounds()) : Rect{};
  if (bounds.empty()) {
    out_ << "miss " << path << '\n';
    return false;
  }
  *at = bounds.centre();
  return true;
}

void Robot::pressAt(Point at) {
  stage_.pointerMove(at);
  if (!stage_.quitRequested()) stage_.click(at);
}

void Robot::click(const std::string& path) {
  if (Point at; clickPoint(path, &at)) pressAt(at);
}

void Robot::multiClick(const std::string& path, int clicks, double apartMs) {
  Point at;
  if (!clickPoint(path, &at)) return;
  for (int k = 0; k < clicks && !stage_.quitRequested(); ++k) {
    if (k > 0) advanceTo(stage_.now() + apartMs);
    pressAt(at);
    present();
  }
}

void Robot::frame(const std::string& path) {
  DisplayObject* found = findInstance(stage_, path);
  auto* clip = dynamic_cast<Clip*>(found);
  if (!clip) {
    if (found)
      out_ << path << ' ' << (found->shownOnStage() ? "shown" : "hidden") << '\n';
    else
      out_ << "miss " << path << '\n';
    return;
  }
  out_ << path << " frame " << clip->currentFrame() << '/' << clip->totalFrames() << ' '
       << (clip->playing() ? "playing" : "stopped") << ' '
       << (clip->shownOnStage() ? "shown" : "hidden") << '\n';
}

namespace {

// The button at `o` or, first in drawing order, beneath it.
const Button* buttonIn(const DisplayObject* o) {
  if (auto* button = dynamic_cast<const Button*>(o)) return button;
  if (auto* container = dynamic_cast<const Container*>(o))
    for (const DisplayPtr& child : container->children())
      if (const Button* button = buttonIn(child.get())) return button;
  return nullptr;
}

}  // namespace

void Robot::look(const std::string& path) {
  const Button* button = buttonIn(findInstance(stage_, path));
  if (!button) {
    out_ << "miss " << path << '\n';
    return;
  }
  static constexpr const char* kLooks[] = {"up", "over", "down"};
  out_ << path << " look " << kLooks[button->state()] << '\n';
}

void Robot::field(const std::string& path, const std::string& name) {
  auto* clip = dynamic_cast<Clip*>(findInstance(stage_, path));
  if (!clip) {
    out_ << "miss " << path << '\n';
    return;
  }
  std::optional<std::string> value;
  if (clip->script()) value = clip->script()->field(name);
  if (!value) {
    out_ << "miss " << path << '.' << name << '\n';
    return;
  }
  out_ << path << '.' << name << " = " << *value << '\n';
}

// The robot path of the focused control: the innermost module whose root holds it, then the
// names down to it.
void Robot::focus() {
  DisplayObject* focused = stage_.focus().focused();
  if (!focused) {
    out_ << "field: none\n";
    return;
  }
  std::vector<Module*> modules = stage_.loadedModules();
  std::vector<std::string_view> names;
  for (DisplayObject* o = focused; o; o = o->parent()) {
    for (Module* m : modules) {
      if (m->root().get() != o) continue;
      out_ << "field: " << m->name();
      for (auto it = names.rbegin(); it != names.rend(); ++it) out_ << '/' << *it;
      out_ << (stage_.focus().ringShown() ? " ring" : " no ring") << '\n';
      return;
    }
    names.push_back(o->name());
  }
  out_ << "field: outside every module\n";
}

void Robot::screenshot(const std::string& file) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
  cairo_t* cr = cairo_create(surface);
  // The player shows the stage over black; so does the picture.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  stage_.render(cr);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    err_ << "shici-robot: cannot write " << file << ": " << cairo_status_to_string(status) << '\n';
  }
}

int runRobot(const ClassRegistry& classes, const std::string& appFolder, std::istream& script,
             std::ostream& out, std::ostream& err) {
  StageOptions options;
  options.appFolder = appFolder;
  options.waitForLoads = true;
  options.trace = true;
  options.traceSink = [&out](std::string_view text) { out << "trace: " << text << '\n'; };
  options.errorSink = [&err](std::string_view text) { err << "shici-robot: " << text << '\n'; };
  options.audio = AudioEngine::createVirtual();
  options.seeds = [next = std::uint64_t{0}]() mutable { return ++next; };
  Stage* clock = nullptr;  // the microphone's takes run on the stage's clock
  auto microphone =
      std::make_unique<VirtualMicrophone>([&clock] { return clock ? clock->now() : 0.0; });
  VirtualMicrophone& mic = *microphone;
  options.microphone = std::move(microphone);

  Stage stage(std::move(options), classes);
  clock = &stage;
  stage.open("start.screen");
  Robot robot(stage, out, err, &mic);

  std::string line;
  int number = 0;
  while (!stage.quitRequested() && std::getline(script, line)) {
    ++number;
    ParsedLine parsed = parseLine(line);
    if (parsed.status == ParsedLine::Status::kBlank) continue;
    if (parsed.status == ParsedLine::Status::kError) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.flush();
      err << "shici-robot: line " << number << ": " << parsed.error << ": " << line << '\n';
      return 2;
    }
    robot.execute(parsed.command);
  }
  if (stage.quitRequested()) out << "exit: quit\n";
  out.flush();
  return 0;
}

}  // namespace shici::robot
