/*
 * Runs the application's modules on one clock: time moves in `advanceTo`, which fires timers and
 * ticks in order and brings the audio engine along to the same moment. Between those steps
 * finished loads go to their hosts and audio completions are delivered, so module code sees both
 * only at these points. Timers, event registrations and tick handlers carry an owner id, by which
 * `endOwner` drops them together. Pointer input is resolved through the display tree under the
 * root container, the same tree that `render` draws. Entry points that can reach module code hold
 * a `Scope`, which delays the destruction of ended modules until the outermost one closes.
 */
#include "runtime/stage.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "runtime/loader.h"
#include "runtime/module_data.h"
#include "runtime/text/font_library.h"

namespace shici {

// Every entry into module code from outside goes through a scope; modules ended inside it
// are released when the outermost scope closes, after the dispatch that ended them.
class Stage::Scope {
 public:
  // Scopes nest by this count: a dispatch made from inside `advanceTo` takes it from 1 to 2, and
  // its closing releases nothing.
  explicit Scope(Stage& s) : s_(s) { ++s_.depth_; }
  ~Scope() {
    if (--s_.depth_ > 0) return;
    bool released = false;
    // Destroying a module may hand further modules to the graveyard, so the list is moved out
    // before it is cleared and the loop runs until no new ones appear.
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
    : options_(std::move(options)), classes_(classes) {
  if (!options_.audio) options_.audio = AudioEngine::createVirtual();
  root_ = std::make_shared<Container>();
  rootHost_ = std::make_shared<ModuleHost>(*this, nullptr);
  root_->addChild(rootHost_);
  fonts_ = std::make_unique<text::FontLibrary>();
  loader_ = std::make_unique<Loader>(options_.appFolder, classes_);
}

Stage::~Stage() {
  {
    // Closing this scope releases the modules while the loader, the root container and the root
    // host still exist; those are taken down only afterwards.
    Scope scope(*this);
    rootHost_->unloadAndStop();
  }
  loader_.reset();
  root_->removeAllChildren();
  rootHost_.reset();
}

void Stage::open(const std::string& path) {
  Scope scope(*this);
  openedAt_ = now_;
  rootHost_->load(LoadRequest{path});
  between();
}

// ---- time ----

void Stage::advanceAudio(double to) {
  // Audio only moves forward and by the difference: at 100 with a target of 130 it advances 30,
  // and a second call with 130 does nothing.
  if (to > audioTime_) {
    options_.audio->advance(to - audioTime_);
    audioTime_ = to;
  }
}

void Stage::between() {
  deliverLoads(options_.waitForLoads);
  options_.audio->deliverCompletions();
}

double Stage::nextDeadline() const {
  // The next tick bounds the answer, so it is finite even with no timer set.
  double next = tickTime(tickCount_ + 1);
  for (auto& t : timers_) next = std::min(next, t.due);
  return next;
}

// Each round picks the earliest timer due by both `target` and the next tick; without one, it runs
// the tick if that is not past `target`. With timers due at 20 and 30 and a target of 25, only the
// first fires. The search starts afresh each round because callbacks may add or cancel timers. A
// quit request ends the loop, but the clock and audio still move to `target`.
void Stage::advanceTo(double target) {
  Scope scope(*this);
  between();
  while (!quit_) {
    double nextTick = tickTime(tickCount_ + 1);
    const Timer* due = nullptr;
    for (auto& t : timers_) {
      // A timer due exactly at the tick's time passes this test, so it fires before that tick.
      if (t.due > target || t.due > nextTick) continue;
      // Equal due times fall back on `seq`, so such timers fire in the order they were started.
      if (!due || t.due < due->due || (t.due == due->due && t.seq < due->seq)) due = &t;
    }
    if (due) {
      // The timer is moved out and erased before its callback runs: the callback may change
      // `timers_`, which would leave `due` dangling.
      Timer timer = std::move(*const_cast<Timer*>(due));
      std::erase_if(timers_, [&](const Timer& t) { return t.id == timer.id; });
      // A timer that is already overdue fires at the present time; the clock never steps back to
      // its due time.
      now_ = std::max(now_, timer.due);
      advanceAudio(now_);
      timer.fn();
      between();
      continue;
    }
    if (nextTick > target) break;
    now_ = nextTick;
    advanceAudio(now_);
    between();
    tick();
    between();
  }
  now_ = std::max(now_, target);
  advanceAudio(now_);
  between();
}

void Stage::tick() {
  ++tickCount_;
  for (Module* m : loadedModules()) {
    // Ticking one module can end another in this snapshot, so each pointer is looked up again
    // before it is used.
    if (moduleAlive(m)) m->tickClips();
  }
  // Handlers may add or remove tick handlers, so a copy is walked. One removed during this tick is
  // skipped by the id check, and one added during it first runs on the next tick.
  auto handlers = tickHandlers_;
  for (auto& h : handlers) {
    bool still = std::any_of(tickHandlers_.begin(), tickHandlers_.end(),
                             [&](const Registration& r) { return r.id == h.id; });
    if (still) h.fn();
  }
}

// ---- timers, registrations ----

TimerId Stage::startTimer(OwnerId owner, double ms, std::function<void()> fn) {
  TimerId id = ++lastTimer_;
  // Negative delays count as zero: at time 1000, a delay of -5 gives a due time of 1000.
  timers_.push_back({id, owner, now_ + std::max(0.0, ms), ++timerSeq_, std::move(fn)});
  return id;
}

void Stage::cancelTimer(TimerId id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
}

void Stage::listen(OwnerId owner, std::string_view event, const void* key, std::string_view handler,
                   std::function<void()> fn) {
  // A repeat of the same event, key and handler name is ignored, so the first callback and its
  // owner stay in place.
  for (auto& r : registrations_)
    if (r.event == event && r.key == key && r.handler == handler) return;
  registrations_.push_back(
      {++lastRegistration_, owner, std::string(event), key, std::string(handler), std::move(fn)});
}

void Stage::dispatch(std::string_view event) {
  Scope scope(*this);
  // Copies are called, since a callback may change `registrations_`. Each id is looked up again
  // just before its call, so a listener removed by an earlier one stays silent, and one added
  // meanwhile waits for the next dispatch.
  std::vector<Registration> matching;
  for (auto& r : registrations_)
    if (r.event == event) matching.push_back(r);
  for (auto& r : matching) {
    bool still = std::any_of(registrations_.begin(), registrations_.end(),
                             [&](const Registration& x) { return x.id == r.id; });
    if (still) r.fn();
  }
}

void Stage::onTick(OwnerId owner, const void* key, std::string_view handler,
                   std::function<void()> fn, bool first) {
  for (auto& r : tickHandlers_)
    if (r.key == key && r.handler == handler) return;
  Registration r{++lastRegistration_, owner, {}, key, std::string(handler), std::move(fn)};
  // Handlers added with `first` go ahead of all present ones, so of two such handlers the later
  // added runs earlier.
  if (first)
    tickHandlers_.insert(tickHandlers_.begin(), std::move(r));
  else
    tickHandlers_.push_back(std::move(r));
}

void Stage::removeTick(const void* key, std::string_view handler) {
  std::erase_if(tickHandlers_,
                [&](const Registration& r) { return r.key == key && r.handler == handler; });
}

// Safe to use in the middle of a dispatch or tick: both check ids against these lists before each
// call, so the owner's remaining callbacks are skipped.
void Stage::endOwner(OwnerId owner) {
  std::erase_if(timers_, [&](const Timer& t) { return t.owner == owner; });
  std::erase_if(registrations_, [&](const Registration& r) { return r.owner == owner; });
  std::erase_if(tickHandlers_, [&](const Registration& r) { return r.owner == owner; });
}

std::size_t Stage::timerCount(OwnerId owner) const {
  return std::count_if(timers_.begin(), timers_.end(), [&](auto& t) { return t.owner == owner; });
}
std::size_t Stage::registrationCount(OwnerId owner) const {
  return std::count_if(registrations_.begin(), registrations_.end(),
                       [&](auto& r) { return r.owner == owner; });
}
std::size_t Stage::registrationCount(std::string_view event) const {
  return std::count_if(registrations_.begin(), registrations_.end(),
                       [&](auto& r) { return r.event == event; });
}
std::size_t Stage::tickHandlerCount(OwnerId owner) const {
  return std::count_if(tickHandlers_.begin(), tickHandlers_.end(),
                       [&](auto& r) { return r.owner == owner; });
}

// ---- loading ----

std::uint64_t Stage::requestLoad(ModuleHost* host, const std::string& resolvedPath) {
  std::uint64_t ticket = ++lastTicket_;
  loads_[ticket] = std::static_pointer_cast<ModuleHost>(host->shared_from_this());
  // Module paths come from module code; one that leaves the application folder is refused.
  std::filesystem::path p = std::filesystem::path(resolvedPath).lexically_normal();
  // After normalising, "a/../b" is "b" and passes, while "a/../../b" is "../b" and is refused.
  bool outside = p.is_absolute() || p.empty() || *p.begin() == "..";
  if (outside) {
    error("cannot load " + resolvedPath + ": the path leaves the application folder");
    // A refused load still gets a ticket, and its failure arrives through `deliverLoads`, so the
    // host hears of it after this call has returned, as with other failures.
    refused_.push_back(ticket);
    return ticket;
  }
  loader_->request(ticket, p.generic_string());
  return ticket;
}

void Stage::cancelLoad(std::uint64_t ticket) {
  // The loader is not told; its result finds no entry for the ticket and is dropped on delivery.
  loads_.erase(ticket);
}

void Stage::prefetch(const std::string& resolvedPath) {
  std::filesystem::path p = std::filesystem::path(resolvedPath).lexically_normal();
  if (p.is_absolute() || p.empty() || *p.begin() == "..") return;
  loader_->prefetch(p.generic_string());
}

// With `wait` set, rounds repeat until neither the loader nor the refused list yields a result;
// otherwise one round is made.
void Stage::deliverLoads(bool wait) {
  Scope scope(*this);
  for (;;) {
    auto results = loader_->take(wait);
    for (auto t : refused_) {
      // The error text stays empty because `requestLoad` has already reported it; only the host's
      // failure call remains.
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
      // The entry goes before the host is called, since the host may request or cancel loads and
      // so change `loads_`.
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
  // Outside any scope nothing would come along to empty the graveyard, so one is opened here and
  // closed at once.
  if (depth_ == 0) {
    Scope scope(*this);  // releases on exit
  }
}

bool Stage::moduleAlive(const Module* module) const {
  // Only the address is compared and the module itself is not touched, so a stale pointer may be
  // asked about.
  return std::find(modules_.begin(), modules_.end(), module) != modules_.end();
}
void Stage::registerModule(Module* m) {
  modules_.push_back(m);
}
void Stage::unregisterModule(Module* m) {
  std::erase(modules_, m);
}

// Lists parents before their children, depth first. An ended module is left out together with
// everything its hosts hold.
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
      std::filesystem::path p(path);
      std::string dir = p.parent_path().generic_string();
      std::string item = p.stem().string();
      // The folder is shown only where it differs from the parent's: a root at "a/b.x" holding
      // "a/c.x" reads "b@a > c".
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

DisplayObject* Stage::controlAt(Point p, DisplayObject** leaf) {
  DisplayObject* hit = root_->hitTest(p);
  if (leaf) *leaf = hit;
  for (DisplayObject* o = hit; o; o = o->parent())
    if (o->wired()) return o;
  return nullptr;
}

void Stage::pointerMove(Point p) {
  Scope scope(*this);
  DisplayObject* leaf = nullptr;
  controlAt(p, &leaf);
  auto* button = dynamic_cast<Button*>(leaf);
  auto previous = hover_.lock();
  if (previous.get() != button) {
    if (previous) previous->setPointerState(Button::kUp);
    hover_.reset();
  }
  if (button) {
    // A button that was pressed and left shows as down again when the pointer returns before
    // release.
    bool pressedHere = pressedLook_.lock().get() == button;
    button->setPointerState(pressedHere ? Button::kDown : Button::kOver);
    hover_ = button->shared_from_this();
  }
}

void Stage::pointerDown(Point p) {
  Scope scope(*this);
  DisplayObject* leaf = nullptr;
  DisplayObject* control = controlAt(p, &leaf);
  pressed_.reset();
  pressedLook_.reset();
  if (control) pressed_ = control->shared_from_this();
  if (auto* button = dynamic_cast<Button*>(leaf)) {
    button->setPointerState(Button::kDown);
    pressedLook_ = button->shared_from_this();
  }
}

void Stage::pointerUp(Point p) {
  Scope scope(*this);
  DisplayObject* leaf = nullptr;
  DisplayObject* control = controlAt(p, &leaf);
  if (auto look = pressedLook_.lock())
    look->setPointerState(look.get() == leaf ? Button::kOver : Button::kUp);
  auto pressed = pressed_.lock();
  // The press is cleared before the click is delivered, so the handler starts with no press
  // pending; the local pointer keeps the control alive meanwhile.
  pressed_.reset();
  pressedLook_.reset();
  // A click needs press and release on the same control; releasing elsewhere cancels it.
  if (!pressed || pressed.get() != control) return;
  pressed->deliverClick(Click{*pressed, p});
}

// ---- output ----

void Stage::render(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0xF4 / 255.0, 0xEC / 255.0, 0xD8 / 255.0);
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  cairo_fill(cr);
  // Filling consumed the path, so the rectangle is laid again for the clip that keeps the tree's
  // drawing inside the stage.
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  cairo_clip(cr);
  renderTree(*root_, cr);
  cairo_restore(cr);
}

void Stage::trace(std::string_view text) {
  if (!options_.trace) return;
  if (options_.traceSink)
    options_.traceSink(text);
  else
    std::cerr << "trace: " << text << "\n";
}

void Stage::error(std::string_view text) {
  if (options_.errorSink)
    options_.errorSink(text);
  else
    std::cerr << "shici: " << text << "\n";
}

void Stage::requestFullScreen() {
  fullScreen_ = true;
  if (options_.onFullScreen) options_.onFullScreen();
}

// Records the window's state without calling `onFullScreen`, unlike `requestFullScreen`.
void Stage::setWindowFullScreen(bool on) {
  fullScreen_ = on;
}

void Stage::requestQuit() {
  quit_ = true;
  if (options_.onQuit) options_.onQuit();
}

}  // namespace shici
