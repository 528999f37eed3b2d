#include "runtime/stage/stage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "runtime/module_file/loader.h"
#include "runtime/module_file/module_data.h"
#include "runtime/platform/platform.h"
#include "runtime/text/font_library.h"

namespace shici {

// Every entry into module code from outside goes through a scope; modules ended inside it
// are released when the outermost scope closes, after the dispatch that ended them. Each entry
// is made on the thread that made the stage, the owner of its tree (debug builds check it).
class Stage::Scope {
 public:
  explicit Scope(Stage& s) : s_(s) {
    s_.root_->owningThread().check("the stage (an entry into its modules)");
    ++s_.depth_;
  }
  ~Scope() {
    if (--s_.depth_ > 0) return;
    bool released = false;
    while (!s_.graveyard_.empty()) {
      auto dead = std::move(s_.graveyard_);
      s_.graveyard_.clear();
      dead.clear();
      released = true;
    }
#ifdef __GLIBC__
    // A module's bitmaps and sounds are large and short-lived; hand their pages back, so that
    // a player left running all day stays at the size of what it shows.
    if (released) malloc_trim(0);
#endif
  }

 private:
  Stage& s_;
};

Stage::Stage(StageOptions options, const ClassRegistry& classes)
    : options_(std::move(options)),
      classes_(classes),
      root_(std::make_shared<DisplayRoot>()),
      pointer_(*root_, options_.doubleClick),
      focus_(*root_) {
  if (!options_.audio) options_.audio = AudioEngine::createVirtual();
  options_.audio->setFaultSink([this](const SoundFault& f) { soundFault(f); });
  rootHost_ = std::make_shared<ModuleHost>(*this, nullptr);
  root_->addChild(rootHost_);
  fonts_ = std::make_unique<text::FontLibrary>();
  loader_ = std::make_unique<Loader>(options_.appFolder, classes_);
  root_->pixels().setErrorSink([this](std::string_view text) { error(text); });
  // A frame's new pictures decode on the loader's helper threads.
  root_->pixels().lendThreads(
      [loader = loader_.get()](std::size_t count, const std::function<void(std::size_t)>& job) {
        loader->runAll(count, job);
      });
}

Stage::~Stage() {
  {
    Scope scope(*this);
    rootHost_->unloadAndStop();
  }
  root_->pixels().lendThreads({});  // the root may outlive the loader
  loader_.reset();
  root_->removeAllChildren();
  rootHost_.reset();
}

void Stage::open(const std::string& path) {
  Scope scope(*this);
  openedAt_ = now();
  rootHost_->load(LoadRequest{path});
  between();
}

void Stage::open(std::unique_ptr<ModuleData> data, const std::string& path) {
  Scope scope(*this);
  openedAt_ = now();
  rootHost_->unloadAndStop();
  rootHost_->start(std::move(data), path);
  between();
}

// ---- the frame loop ----

double Stage::nextDeadline() const {
  if (blank_) return std::numeric_limits<double>::infinity();
  return scheduler_.nextDue(tickTime(tickCount_ + 1));
}

bool Stage::resting() const {
  if (blank_) return true;
  if (!loads_.empty() || !refused_.empty() || scheduler_.hasTickHandlers()) return false;
  if (!options_.audio->idle()) return false;
  for (Module* m : loadedModules())
    if (moduleAlive(m) && m->clipsMoving()) return false;
  return true;
}

double Stage::nextTimer() const {
  if (blank_) return std::numeric_limits<double>::infinity();
  return scheduler_.nextDue(std::numeric_limits<double>::infinity());
}

void Stage::advanceTo(double target) {
  if (blank_) return;  // held: nothing moves until the stage comes back
  Scope scope(*this);
  between();
  while (!quit_) {
    const double nextTick = tickTime(tickCount_ + 1);
    if (auto timer = scheduler_.takeDue(std::min(target, nextTick))) {
      runTimer(*timer);
      continue;
    }
    if (nextTick > target) break;
    // Long spans (a rest, or a loop that slept) first pass over ticks that change nothing.
    if (tickTime(tickCount_ + 2) <= target && resting()) {
      const auto before = tickCount_;
      skipRestingTicks(scheduler_.nextDue(target));
      if (tickCount_ != before) continue;
    }
    moveClockTo(nextTick);
    between();
    tick();
    between();
  }
  moveClockTo(target);
  between();
}

void Stage::runTimer(Scheduler::Timer& timer) {
  moveClockTo(timer.due);
  timer.fn();
  between();
}

// Counts every tick due strictly before `before` (a timer's time, or the end of the span)
// as done: at rest each would run nothing.
void Stage::skipRestingTicks(double before) {
  if (!(before > tickTime(tickCount_ + 1)) || !std::isfinite(before)) return;
  auto last = static_cast<std::uint64_t>(std::max(0.0, (before - openedAt_) / kFrameMs));
  while (last > tickCount_ && !(tickTime(last) < before)) --last;
  while (tickTime(last + 1) < before) ++last;
  if (last <= tickCount_) return;
  moveClockTo(tickTime(last));
  tickCount_ = last;
}

// The clock and the audio engine's time move together, never back.
void Stage::moveClockTo(double ms) {
  scheduler_.advanceClock(ms);
  if (now() > audioTime_) {
    options_.audio->advance(now() - audioTime_);
    audioTime_ = now();
  }
}

void Stage::between() {
  deliverLoads(options_.waitForLoads);
  options_.audio->deliverCompletions();
}

void Stage::tick() {
  ++tickCount_;
  for (Module* m : loadedModules()) {
    if (moduleAlive(m)) m->tickClips();
  }
  scheduler_.runTickHandlers();
}

void Stage::endOwner(OwnerId owner) {
  scheduler_.endOwner(owner);
  broadcast_.endOwner(owner);
}

void Stage::dispatch(std::string_view event) {
  Scope scope(*this);
  broadcast_.dispatch(event);
}

// ---- loading ----

namespace {

// Module paths come from module code; one that leaves the application folder is refused.
// The path within the folder, or nothing.
std::optional<std::string> insideAppFolder(const std::string& resolvedPath) {
  std::filesystem::path p = platform::fromUtf8(resolvedPath).lexically_normal();
  if (p.is_absolute() || p.empty() || *p.begin() == "..") return std::nullopt;
  return p.generic_string();
}

}  // namespace

std::uint64_t Stage::requestLoad(ModuleHost* host, const std::string& resolvedPath) {
  std::uint64_t ticket = ++lastTicket_;
  loads_[ticket] = std::static_pointer_cast<ModuleHost>(host->shared_from_this());
  auto path = insideAppFolder(resolvedPath);
  if (!path) {
    error("cannot load " + resolvedPath + ": the path leaves the application folder");
    refused_.push_back(ticket);
    return ticket;
  }
  loader_->request(ticket, *path);
  return ticket;
}

void Stage::cancelLoad(std::uint64_t ticket) {
  loads_.erase(ticket);
}

void Stage::prefetch(const std::string& resolvedPath) {
  if (auto path = insideAppFolder(resolvedPath)) loader_->prefetch(*path);
}

void Stage::deliverLoads(bool wait) {
  Scope scope(*this);
  for (;;) {
    auto results = loader_->take(wait);
    for (auto t : refused_) {
      Loader::Result r;
      r.ticket = t;
      results.push_back(std::move(r));
    }
    refused_.clear();
    if (results.empty()) return;
    for (auto& r : results) {
      auto it = loads_.find(r.ticket);
      if (it == loads_.end()) continue;  // abandoned by a later load or an unload
      auto host = it->second.lock();
      loads_.erase(it);
      if (!host) continue;
      if (!r.data) {
        if (!r.error.empty()) error("cannot load " + r.path + ": " + r.error);
        host->loadFailed(r.ticket);
        continue;
      }
      host->loaded(r.ticket, std::move(r.data), r.path);
    }
    // Frame actions of what just arrived may have asked for more loads.
    if (!wait) return;
  }
}

void Stage::releaseLater(std::shared_ptr<Module> module) {
  if (module) graveyard_.push_back(std::move(module));
  if (depth_ == 0) {
    Scope scope(*this);  // releases on exit
  }
}

bool Stage::moduleAlive(const Module* module) const {
  return std::any_of(modules_.begin(), modules_.end(),
                     [&](const std::weak_ptr<Module>& w) { return w.lock().get() == module; });
}
void Stage::registerModule(const std::shared_ptr<Module>& m) {
  modules_.push_back(m);
}
void Stage::unregisterModule(const Module* m) {
  std::erase_if(modules_, [&](const std::weak_ptr<Module>& w) {
    auto held = w.lock();
    return !held || held.get() == m;
  });
}

std::vector<Module*> Stage::loadedModules() const {
  std::vector<Module*> out;
  std::function<void(ModuleHost*)> walk = [&](ModuleHost* h) {
    Module* m = h->module();
    if (!m || m->ended()) return;
    out.push_back(m);
    for (ModuleHost* child : m->hosts()) walk(child);
  };
  walk(rootHost_.get());
  return out;
}

Module* Stage::findModule(std::string_view name) const {
  for (Module* m : loadedModules())
    if (m->name() == name) return m;
  return nullptr;
}

std::string Stage::modulesLine() const {
  std::string line;
  std::function<void(const ModuleHost*, const std::string&)> walk = [&](const ModuleHost* h,
                                                                        const std::string& folder) {
    auto add = [&](const std::string& path, bool loading) {
      std::filesystem::path p = platform::fromUtf8(path);
      std::string dir = p.parent_path().generic_string();
      std::string item = p.stem().string();
      if ((dir.empty() ? "" : dir + "/") != folder) item += "@" + dir;
      if (loading) item += " (loading)";
      if (!line.empty()) line += " > ";
      line += item;
      return (dir.empty() ? std::string() : dir + "/");
    };
    if (h->state() == ModuleHost::State::kLoading) {
      add(h->pendingPath(), true);
      return;
    }
    Module* m = h->module();
    if (!m || m->ended()) return;
    std::string own = add(m->path(), false);
    for (ModuleHost* child : m->hosts())
      if (child->state() != ModuleHost::State::kEmpty) walk(child, own);
  };
  walk(rootHost_.get(), "");
  return line;
}

// ---- input ----

void Stage::pointerMove(Point p) {
  Scope scope(*this);
  pointer_.move(p);
}

void Stage::pointerDown(Point p) {
  Scope scope(*this);
  focus_.hideRing();
  if (blank_) {  // a press on the black stage only brings it back
    setBlank(false);
    releaseTaken_ = true;
    return;
  }
  pointer_.down(p, now());
}

void Stage::pointerUp(Point p) {
  Scope scope(*this);
  if (std::exchange(releaseTaken_, false)) return;
  pointer_.up(p);
}

void Stage::keyPress(Key key) {
  Scope scope(*this);
  if (key == Key::kF11) {
    toggleFullScreen();
    return;
  }
  if (blank_) {
    setBlank(false);
    return;
  }
  switch (key) {
    case Key::kTab:
    case Key::kRight:
    case Key::kDown:
    case Key::kPageDown:
      focus_.next();
      break;
    case Key::kShiftTab:
    case Key::kLeft:
    case Key::kUp:
    case Key::kPageUp:
      focus_.previous();
      break;
    case Key::kEnter:
    case Key::kSpace:
      pressFocused();
      break;
    case Key::kEscape:
      if (DisplayObject* back = focus_.controlNamed(options_.backControl))
        keyClick(KeyboardFocus::pressPoint(*back));
      break;
    case Key::kB:
    case Key::kPeriod:
      setBlank(true);
      break;
    case Key::kF11:
      break;
  }
}

// The focused control is pressed only while its ring shows: a key that finds the ring
// hidden shows it first. A press that follows the last key's within the double-click
// interval lands where that one did, as a mouse's second press would, also when the first
// took its control away.
void Stage::pressFocused() {
  DisplayObject* focused = focus_.focused();
  if (focused && focus_.ringShown()) {
    keyClick(KeyboardFocus::pressPoint(*focused));
  } else if (keyPressed_ && now() - keyPressMs_ <= options_.doubleClick.intervalMs) {
    keyClick(keyPressAt_);
  } else {
    focus_.showRing();
  }
}

void Stage::keyClick(Point p) {
  keyPressed_ = true;
  keyPressMs_ = now();
  keyPressAt_ = p;
  pointer_.press(p, now());
}

void Stage::setBlank(bool blank) {
  if (blank_ == blank) return;
  blank_ = blank;
  blankChanged_ = true;
  options_.audio->setPaused(blank);
}

// ---- output ----

void Stage::render(cairo_t* cr) {
  noteFonts();
  if (blank_) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  root_->render(cr);
  focus_.drawRing(cr);
}

bool Stage::takeDamage(Rect* region, bool* full) {
  noteFonts();
  const Rect ring = focus_.ringBounds();
  if (ring.x != drawnRing_.x || ring.y != drawnRing_.y || ring.w != drawnRing_.w ||
      ring.h != drawnRing_.h) {
    if (!drawnRing_.empty()) root_->markChanged(drawnRing_);
    if (!ring.empty()) root_->markChanged(ring);
    drawnRing_ = ring;
  }
  if (blankChanged_) {
    blankChanged_ = false;
    root_->markAllChanged();
  }
  return root_->takeDamage(region, full);
}

void Stage::noteFonts() {
  if (fonts_->generation() == fontGeneration_) return;
  fontGeneration_ = fonts_->generation();
  root_->markAllChanged();
}

void Stage::trace(std::string_view text) {
  if (!options_.trace) return;
  if (options_.traceSink)
    options_.traceSink(text);
  else
    std::cerr << "trace: " << text << "\n";
}

// A damaged sound has stopped where it turned bad: one line. A sound's watcher that threw
// is a failure of its module's code, which closes the module as any other does. What the
// audio device's keeper had to say is one line as it stands.
void Stage::soundFault(const SoundFault& fault) {
  if (fault.kind == SoundFault::Kind::kDevice) {
    error(fault.what);
    return;
  }
  for (Module* m : loadedModules()) {
    if (m->id() != fault.owner || !moduleAlive(m)) continue;
    if (fault.kind == SoundFault::Kind::kWatcherFailed) {
      m->fault(fault.what);
    } else {
      const std::string& file = m->data().file.empty() ? m->path() : m->data().file;
      error(file + ": sound '" + fault.sound + "' stopped: " + fault.what);
    }
    return;
  }
}

void Stage::error(std::string_view text) {
  if (options_.errorSink)
    options_.errorSink(text);
  else
    std::cerr << "shici: " << text << "\n";
}

std::uint64_t Stage::newSeed() {
  if (options_.seeds) return options_.seeds();
  std::random_device entropy;
  return (std::uint64_t{entropy()} << 32) ^ entropy();
}

// The window reports what it really is: a refused switch stays windowed.
void Stage::requestFullScreen() {
  fullScreen_ = options_.onFullScreen ? options_.onFullScreen() : true;
}

void Stage::toggleFullScreen() {
  if (!fullScreen_) {
    requestFullScreen();
    return;
  }
  fullScreen_ = !(options_.onWindowed ? options_.onWindowed() : true);
}

void Stage::requestQuit() {
  quit_ = true;
  if (options_.onQuit) options_.onQuit();
}

}  // namespace shici
