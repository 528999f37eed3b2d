#include "runtime/module/clip.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/module/module.h"
#include "runtime/module/script.h"
#include "runtime/module_file/module_data.h"
#include "runtime/sound/audio.h"

namespace shici {

namespace {

// The placement's transform on `frame`, interpolated between its keyframes.
Keyframe keyAt(const Placement& p, int frame) {
  const auto& keys = p.keys;
  if (keys.empty()) return {};
  if (frame <= keys.front().frame) return keys.front();
  if (frame >= keys.back().frame) return keys.back();
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    if (frame < a.frame || frame > b.frame) continue;
    if (b.frame == a.frame) return b;
    double t = double(frame - a.frame) / double(b.frame - a.frame);
    if (a.easeOut) t = 1 - (1 - t) * (1 - t);
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    Keyframe k;
    k.frame = frame;
    k.x = mix(a.x, b.x), k.y = mix(a.y, b.y);
    k.sx = mix(a.sx, b.sx), k.sy = mix(a.sy, b.sy);
    k.rotation = mix(a.rotation, b.rotation), k.alpha = mix(a.alpha, b.alpha);
    return k;
  }
  return keys.back();
}

}  // namespace

Clip::Clip(Module& module, std::shared_ptr<const ModuleData> data, const ClipSymbol& symbol,
           std::string symbolId)
    : module_(module.weak_from_this()),
      data_(std::move(data)),
      symbol_(&symbol),
      symbolId_(std::move(symbolId)) {
  placed_.resize(symbol.placements.size());
}

Module& Clip::module() const {
  auto m = module_.lock();
  if (!m) throw std::logic_error("clip '" + symbolId_ + "' outlived its module");
  return *m;  // its host keeps it while the clip's code runs
}

Clip::~Clip() = default;

int Clip::totalFrames() const {
  return symbol_->frames;
}

const nlohmann::json& Clip::params() const {
  return symbol_->params;
}

int Clip::labelFrame(std::string_view label) const {
  auto it = symbol_->labels.find(std::string(label));
  return it == symbol_->labels.end() ? 0 : it->second;
}

void Clip::play() {
  if (ended_) return;
  playing_ = true;
  syncSound();
}

void Clip::stop() {
  playing_ = false;
  syncSound();
}

void Clip::gotoAndPlay(int frame) {
  if (ended_) return;
  playing_ = true;
  showFrame(std::clamp(frame, 1, totalFrames()));
}

void Clip::gotoAndStop(int frame) {
  if (ended_) return;
  playing_ = false;
  showFrame(std::clamp(frame, 1, totalFrames()));
}

void Clip::gotoAndPlay(std::string_view label) {
  if (int f = labelFrame(label)) gotoAndPlay(f);
}

void Clip::gotoAndStop(std::string_view label) {
  if (int f = labelFrame(label)) gotoAndStop(f);
}

void Clip::setFrameAction(int frame, std::function<void()> action) {
  actions_[frame] = module().asModuleCode(std::move(action));
}

DisplayPtr Clip::instance(std::string_view name) const {
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    if (placed_[i] && symbol_->placements[i].name == name) return placed_[i];
  }
  return nullptr;
}

void Clip::attachScript(std::unique_ptr<Script> script) {
  script_ = std::move(script);
}

void Clip::attachTimelineSound(std::unique_ptr<TimelineSound> sound) {
  sound_ = std::move(sound);
  syncSound();
}

bool Clip::call(std::string_view operation) {
  if (ended_ || !script_) return false;
  bool found = false;
  module().asModuleCode([&] { found = script_->call(operation); })();
  return found;
}

void Clip::build() {
  syncPlacements(&pendingEnter_);
}

void Clip::enter() {
  if (ended_) return;
  frame_ = 1;
  syncSound();
  if (auto it = actions_.find(1); it != actions_.end()) {
    auto action = it->second;  // the action may replace itself
    action();
  }
  auto entered = std::move(pendingEnter_);
  pendingEnter_.clear();
  for (auto& c : entered) {
    if (c->parent() == this && !c->ended_) c->enter();
  }
}

void Clip::tick() {
  if (!playing_ || ended_) return;
  int total = totalFrames();
  if (total <= 1) return;  // a single frame stays where it is
  if (frame_ >= total && !symbol_->loop) {
    stop();
    return;
  }
  if (frame_ >= total || !sound_) {
    showFrame(frame_ >= total ? 1 : frame_ + 1);
    return;
  }
  // The frames follow the sound: they wait for it, or pass through what it has played.
  const int to = std::min(sound_->paced(frame_), total);
  for (int f = frame_ + 1; f <= to; ++f) {
    showFrame(f);
    if (!playing_ || ended_ || frame_ != f) return;  // an action stopped or sent it elsewhere
  }
}

void Clip::end() {
  ended_ = true;
  playing_ = false;
  if (sound_) sound_->stop();
}

void Clip::showFrame(int frame) {
  // Only what the new frame places or moves changes the picture; those changes mark it.
  frame_ = frame;
  std::vector<ClipPtr> entered;
  syncPlacements(&entered);
  syncSound();
  if (auto it = actions_.find(frame); it != actions_.end()) {
    auto action = it->second;
    action();
  }
  for (auto& c : entered) {
    if (c->parent() == this && !c->ended_) c->enter();
  }
}

void Clip::place(std::size_t index, const DisplayPtr& instance) {
  // Stack it just above the nearest lower placement that is still on this clip, so that
  // children added by code stay above the timeline's instances.
  std::size_t at = 0;
  for (std::size_t j = index; j-- > 0;) {
    if (!placed_[j] || placed_[j]->parent() != this) continue;
    const auto& kids = children();
    auto it = std::find(kids.begin(), kids.end(), placed_[j]);
    at = static_cast<std::size_t>(it - kids.begin()) + 1;
    break;
  }
  addChildAt(instance, at);
}

void Clip::syncPlacements(std::vector<ClipPtr>* entered) {
  const auto& placements = symbol_->placements;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    bool inRange = frame_ >= p.from && frame_ <= p.to;
    DisplayPtr& slot = placed_[i];
    if (!inRange) {
      if (slot) {
        if (auto c = std::dynamic_pointer_cast<Clip>(slot)) c->end();
        if (slot->parent() == this) removeChild(slot.get());
        slot.reset();
      }
      continue;
    }
    bool fresh = false;
    if (!slot) {
      auto module = module_.lock();
      if (!module) continue;
      slot = module->instantiate(p.symbol, p.name);
      if (!slot) continue;
      if (!p.visible) slot->setVisible(false);
      place(i, slot);
      fresh = true;
      if (auto c = std::dynamic_pointer_cast<Clip>(slot)) entered->push_back(c);
    }
    if (fresh || p.keys.size() > 1) {
      Keyframe k = keyAt(p, frame_);
      slot->setPlacement(k.x, k.y, k.sx, k.sy, k.rotation, k.alpha);
    }
  }
}

void Clip::syncSound() {
  if (sound_ && !ended_) sound_->sync(frame_, playing_);
}

}  // namespace shici
