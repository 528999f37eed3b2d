#include "runtime/module/module.h"

#include <algorithm>
#include <filesystem>

#include "runtime/module/script.h"
#include "runtime/module_file/module_data.h"
#include "runtime/platform/platform.h"
#include "runtime/sound/excerpt.h"
#include "runtime/stage/stage.h"
#include "runtime/text/font_library.h"
#include "runtime/text/text_block.h"

namespace shici {

namespace {

constexpr int kMaxPreload = 4;  // modules one module may read ahead

// An empty sound for a class name the module does not carry: starts complete at once.
std::shared_ptr<const SoundData> silence() {
  static const auto empty = std::make_shared<const SoundData>();
  return empty;
}

}  // namespace

Module::Module(Stage& stage, OwnerId id, std::string path, std::shared_ptr<const ModuleData> data,
               Module* parent, ModuleHost* host)
    : stage_(stage),
      id_(id),
      path_(std::move(path)),
      data_(std::move(data)),
      parent_(parent),
      host_(host) {
  std::filesystem::path p = platform::fromUtf8(path_);
  name_ = p.stem().string();
  folder_ = p.parent_path().string();
  if (!folder_.empty()) folder_ += "/";
}

Module::~Module() {
  if (!ended_) end();
}

std::function<void()> Module::asModuleCode(std::function<void()> fn) {
  return [this, alive = aliveToken(), fn = std::move(fn)] {
    auto running = alive.lock();
    if (!running || !*running) return;
    try {
      fn();
    } catch (const std::exception& e) {
      if (*running) fault(e.what());
    }
  };
}

void Module::fault(std::string_view what) {
  if (ended_) return;
  stage_.error((data_->file.empty() ? path_ : data_->file) + ": the screen's code failed (" +
               std::string(what) + "); it is closed");
  if (host_ && host_->module() == this)
    host_->unloadAndStop();
  else
    end();
}

TimerId Module::startTimer(double ms, std::function<void()> fn) {
  return stage_.scheduler().startTimer(id_, ms, asModuleCode(std::move(fn)));
}

void Module::cancelTimer(TimerId id) {
  stage_.scheduler().cancelTimer(id);
}

void Module::listen(std::string_view event, const void* owner, std::string_view handler,
                    std::function<void()> fn) {
  stage_.broadcast().listen(id_, event, owner, handler, asModuleCode(std::move(fn)));
}

void Module::dispatch(std::string_view event) {
  stage_.dispatch(event);
}

void Module::onTick(const void* owner, std::string_view handler, std::function<void()> fn,
                    bool first) {
  stage_.scheduler().onTick(id_, owner, handler, asModuleCode(std::move(fn)), first);
}

void Module::removeTick(const void* owner, std::string_view handler) {
  stage_.scheduler().removeTick(owner, handler);
}

std::shared_ptr<ModuleHost> Module::createHost() {
  auto host = std::make_shared<ModuleHost>(stage_, this);
  hosts_.push_back(host);
  return host;
}

std::unique_ptr<Sound> Module::newSound(std::string_view className) {
  auto it = data_->sounds.find(std::string(className));
  return stage_.audio().makeSound(it == data_->sounds.end() ? silence() : it->second, id_, name_,
                                  std::string(className));
}

std::vector<float> Module::soundExcerpt(std::string_view className, double fromMs,
                                        double toMs) const {
  auto it = data_->sounds.find(std::string(className));
  if (it == data_->sounds.end() || !(fromMs < toMs) || fromMs < 0) return {};
  auto frame = [](double ms) { return static_cast<std::size_t>(ms * SoundData::kRate / 1000); };
  return monoExcerpt(*it->second, frame(fromMs), frame(std::min(toMs, 1e9)));
}

std::unique_ptr<Sound> Module::soundOf(std::vector<float> mono, std::string name) {
  auto data = std::make_shared<SoundData>();
  data->channels = 1;
  data->samples = std::move(mono);
  return stage_.audio().makeSound(std::move(data), id_, name_, std::move(name));
}

Microphone::State Module::microphoneState() {
  Microphone* mic = stage_.microphone();
  return mic ? mic->state() : Microphone::State::kAbsent;
}

std::unique_ptr<Recording> Module::record(double ms) {
  Microphone* mic = stage_.microphone();
  return mic ? mic->record(ms) : nullptr;
}

bool Module::fontAvailable(std::string_view family) const {
  return data_->fonts.count(std::string(family)) > 0;
}

void Module::registerFont(std::string_view family) {
  auto it = data_->fonts.find(std::string(family));
  if (it == data_->fonts.end()) return;
  std::string why;
  if (!stage_.fonts().add(it->first, it->second, &why, id_))
    stage_.error(data_->file + ": font '" + it->first + "' cannot be used: " + why);
}

DisplayPtr Module::newTextBlock(const nlohmann::json& block) {
  std::string why;
  DisplayPtr made = text::makeTextBlock(block, stage_.fonts(), &why);
  if (!made) stage_.error(data_->file + ": a text block cannot be made: " + why);
  return made;
}

void Module::trace(std::string_view text) {
  stage_.trace(text);
}
std::uint64_t Module::newSeed() {
  return stage_.newSeed();
}
void Module::setFullScreen() {
  stage_.requestFullScreen();
}
void Module::quit() {
  stage_.requestQuit();
}

void Module::build() {
  auto root = std::dynamic_pointer_cast<Clip>(instantiate(data_->root));
  root_ = root;
}

DisplayPtr Module::instantiate(const std::string& symbolId, const std::string& name) {
  auto it = data_->symbols.find(symbolId);
  if (it == data_->symbols.end()) return nullptr;
  const Symbol& s = it->second;
  DisplayPtr object;
  switch (s.kind) {
    case Symbol::Kind::kClip: {
      auto clip = std::make_shared<Clip>(*this, data_, s.clip, symbolId);
      clip->setName(name);
      track(clip);
      if (!s.clip.sound.empty()) {
        auto snd = data_->sounds.find(s.clip.sound);
        if (snd != data_->sounds.end())
          clip->attachTimelineSound(stage_.audio().makeTimelineSound(snd->second, id_, name_,
                                                                     name.empty() ? symbolId : name,
                                                                     s.clip.soundFrame, kStageFps));
      }
      clip->build();
      if (!s.clip.className.empty()) {
        try {
          clip->attachScript(stage_.classes().make(s.clip.className, *clip));
        } catch (const std::exception& e) {
          fault(e.what());
        }
      }
      object = clip;
      break;
    }
    case Symbol::Kind::kButton: {
      auto up = instantiate(s.button.up);
      auto over = s.button.over.empty() ? nullptr : instantiate(s.button.over);
      auto down = s.button.down.empty() ? nullptr : instantiate(s.button.down);
      object = std::make_shared<Button>(up, over, down, s.button.hit.value_or(Rect{}));
      break;
    }
    case Symbol::Kind::kBitmap: {
      auto bm = data_->bitmaps.find(s.bitmap);
      object = std::make_shared<Bitmap>(bm == data_->bitmaps.end() ? nullptr : bm->second);
      break;
    }
    case Symbol::Kind::kText: {
      object = newTextBlock(s.block);
      if (!object) object = std::make_shared<Container>();
      break;
    }
  }
  if (object && s.kind != Symbol::Kind::kClip) object->setName(name);
  return object;
}

void Module::track(const ClipPtr& clip) {
  // Forget clips that are gone, so that a long run does not grow the list: whenever it has
  // doubled since it was last swept, which costs each addition a constant share of a sweep.
  if (clips_.size() >= 2 * swept_) {
    std::erase_if(clips_, [](const std::weak_ptr<Clip>& w) { return w.expired(); });
    swept_ = std::max<std::size_t>(clips_.size(), 64);
  }
  clips_.push_back(clip);
}

void Module::tickClips() {
  auto snapshot = clips_;  // clips created during this tick move from the next one on
  for (auto& w : snapshot) {
    if (ended_) return;
    if (auto c = w.lock()) c->tick();
  }
}

bool Module::clipsMoving() const {
  return std::any_of(clips_.begin(), clips_.end(), [](const std::weak_ptr<Clip>& w) {
    auto c = w.lock();
    return c && c->moving();
  });
}

std::vector<ModuleHost*> Module::hosts() const {
  std::vector<ModuleHost*> out;
  for (auto& w : hosts_)
    if (auto h = w.lock()) out.push_back(h.get());
  return out;
}

void Module::end() {
  if (ended_) return;
  ended_ = true;
  *alive_ = false;
  stage_.audio().stopOwner(id_);
  for (auto& w : clips_)
    if (auto c = w.lock()) c->end();
  stage_.endOwner(id_);
  stage_.fonts().removeOwner(id_);
  for (auto& w : hosts_)
    if (auto h = w.lock()) h->unloadAndStop();
  stage_.unregisterModule(this);
  host_ = nullptr;
}

// ---- ModuleHost ----

ModuleHost::ModuleHost(Stage& stage, Module* owner) : stage_(stage), owner_(owner) {}

ModuleHost::~ModuleHost() {
  if (module_) {
    module_->end();
    stage_.releaseLater(std::move(module_));
  }
  if (state_ == State::kLoading) stage_.cancelLoad(ticket_);
}

void ModuleHost::load(const LoadRequest& request) {
  if (owner_ && owner_->ended()) return;
  // One module at a time: a second load ends the first as by unload and stop.
  unloadAndStop();
  std::string resolved = (owner_ ? owner_->folder() : std::string()) + request.path;
  // A module that loads itself below itself, directly or through others, would nest without
  // end.
  const std::string normal = platform::fromUtf8(resolved).lexically_normal().generic_string();
  for (const Module* m = owner_; m; m = m->parent()) {
    if (m->path() == normal) {
      stage_.error("cannot load " + resolved + ": it is already open around this load");
      return;
    }
  }
  state_ = State::kLoading;
  pendingPath_ = resolved;
  ticket_ = stage_.requestLoad(this, resolved);
}

void ModuleHost::unloadAndStop() {
  if (state_ == State::kLoading) {
    stage_.cancelLoad(ticket_);
  } else if (state_ == State::kLoaded && module_) {
    auto module = std::move(module_);
    ClipPtr root = module->root();
    module->end();
    // A root clip that the owner moved elsewhere stays there; taking it out is the owner's.
    if (root && root->parent() == this) removeChild(root.get());
    stage_.releaseLater(std::move(module));
  }
  module_.reset();
  state_ = State::kEmpty;
  ticket_ = 0;
}

void ModuleHost::onReady(const void* owner, std::string_view handler, ReadyHandler fn) {
  for (auto& r : ready_)
    if (r.owner == owner && r.handler == handler) return;
  ready_.push_back({owner, std::string(handler), std::move(fn)});
}

void ModuleHost::removeReady(const void* owner, std::string_view handler) {
  std::erase_if(ready_, [&](const Ready& r) { return r.owner == owner && r.handler == handler; });
}

void ModuleHost::loaded(std::uint64_t ticket, std::unique_ptr<ModuleData> data,
                        const std::string& path) {
  if (ticket != ticket_ || state_ != State::kLoading) return;
  start(std::move(data), path);
}

void ModuleHost::start(std::unique_ptr<ModuleData> data, const std::string& path) {
  state_ = State::kLoaded;
  module_.reset(new Module(stage_, stage_.newOwnerId(), path, std::move(data), owner_, this));
  auto module = module_;
  stage_.registerModule(module);
  module->build();
  ClipPtr root = module->root();
  if (!root || module->ended() || module_ != module) return;
  addChild(root);
  // Modules the content says will be wanted soon are read ahead, off the main thread; a few
  // at most.
  const nlohmann::json& params = module->data().rootClip().params;
  if (auto it = params.find("preload"); it != params.end() && it->is_array()) {
    int asked = 0;
    for (const auto& path : *it)
      if (path.is_string() && asked++ < kMaxPreload)
        stage_.prefetch(module->folder() + path.get<std::string>());
  }
  root->enter();
  // The ready notice comes after frame 1 has run and before the clip moves on.
  if (module->ended() || module_ != module) return;
  auto handlers = ready_;
  for (auto& r : handlers) {
    if (module_ != module || module->ended()) break;
    bool still = std::any_of(ready_.begin(), ready_.end(), [&](const Ready& x) {
      return x.owner == r.owner && x.handler == r.handler;
    });
    if (!still) continue;
    if (owner_)
      owner_->asModuleCode([&] { r.fn(root); })();
    else
      r.fn(root);
  }
}

void ModuleHost::loadFailed(std::uint64_t ticket) {
  if (ticket != ticket_ || state_ != State::kLoading) return;
  state_ = State::kEmpty;
  ticket_ = 0;
}

}  // namespace shici
