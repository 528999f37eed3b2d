#include "runtime/sound/mixer.h"

#include "runtime/sound/sound_stream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

namespace shici {

// One start of a sound; the playback handle and the mixer's entry are the same object, so
// a handle stays valid (and its position stays put) after the mixer has let it go.
class Voice final : public Playback {
 public:
  // kFailed: ended early where its data turned out damaged; it completes like an end.
  enum class State : std::uint8_t { kPlaying, kEnded, kStopped, kFailed };

  Voice(std::weak_ptr<Mixer> mixer, std::shared_ptr<const SoundData> data, OwnerId owner,
        std::string moduleName, std::string soundName, double ms)
      : mixer_(std::move(mixer)),
        data(std::move(data)),
        owner(owner),
        moduleName(std::move(moduleName)),
        soundName(std::move(soundName)) {
    const double duration = this->data->durationMs();
    startMs = std::isnan(ms) || ms < 0 ? 0.0 : std::min(ms, duration);
    startFrame = startMs >= duration
                     ? this->data->frames()
                     : std::min(this->data->frames(),
                                std::size_t(std::llround(startMs * SoundData::kRate / 1000.0)));
    if (startFrame >= this->data->frames())
      state.store(State::kEnded);
    else if (this->data->compressed)
      stream = std::make_shared<SoundStream>(*this->data, startFrame);
  }

  double position() const override {
    const double duration = data->durationMs();
    if (state.load(std::memory_order_acquire) == State::kEnded) return duration;
    double played = consumed.load(std::memory_order_acquire) * 1000.0 / SoundData::kRate;
    return std::min(startMs + played, duration);
  }

  void stop() override {
    if (auto mixer = mixer_.lock()) {
      mixer->stop(*this);
    } else {
      State playing = State::kPlaying;
      state.compare_exchange_strong(playing, State::kStopped);
    }
    // A stopped playback never completes; one that has ended keeps its pending completion.
    if (state.load() == State::kStopped) {
      auto dropped = std::move(watcher);
      watcher = nullptr;
    }
  }

  bool sounding() const override {
    return state.load(std::memory_order_acquire) == State::kPlaying;
  }

  void watch(std::function<void()> onComplete) override {
    // Once told, or stopped, there is nothing left to wait for.
    if (told || state.load() == State::kStopped) return;
    watcher = std::move(onComplete);
  }

  std::weak_ptr<Mixer> mixer_;
  const std::shared_ptr<const SoundData> data;
  std::shared_ptr<SoundStream> stream;  // a long sound's decoding, until the mixer lets go
  const OwnerId owner;
  const std::string moduleName, soundName;
  double startMs = 0;
  std::size_t startFrame = 0;

  // Written by the output side under the mixer's lock, read anywhere.
  std::atomic<std::size_t> consumed{0};
  std::atomic<State> state{State::kPlaying};

  // Main thread only.
  std::function<void()> watcher;
  bool told = false;
};

// The most frames the output side takes of a long sound at once.
constexpr std::size_t kStreamedFrames = 4096;

Mixer::Mixer(bool inlineDecoding)
    : inlineDecoding_(inlineDecoding), streamed_(kStreamedFrames * 2) {}

std::shared_ptr<Mixer> Mixer::create(bool inlineDecoding) {
  return std::shared_ptr<Mixer>(new Mixer(inlineDecoding));
}

Mixer::~Mixer() {
  std::vector<std::shared_ptr<Voice>> voices;
  {
    std::lock_guard lock(mutex_);
    voices.swap(voices_);
  }
  for (auto& v : voices) {
    Voice::State playing = Voice::State::kPlaying;
    v->state.compare_exchange_strong(playing, Voice::State::kStopped);
    v->stream.reset();  // before the decoder thread ends
  }
}

// The output side no longer sees it: its decoding goes (the handle may live on in module
// code), and the decoder thread may end.
void Mixer::finish(Voice& voice) {
  if (!voice.stream) return;
  if (voice.state.load() == Voice::State::kFailed &&
      toldDamaged_.emplace(voice.owner, voice.soundName).second)
    tell({SoundFault::Kind::kDamagedData, voice.owner, voice.soundName, voice.stream->failure()});
  voice.stream.reset();
  if (streamer_) streamer_->released();
}

void Mixer::tell(const SoundFault& fault) {
  if (faultSink_) faultSink_(fault);
}

std::shared_ptr<Playback> Mixer::start(std::shared_ptr<const SoundData> data, OwnerId owner,
                                       std::string moduleName, std::string soundName, double ms) {
  if (onStart_) onStart_();
  auto voice = std::make_shared<Voice>(weak_from_this(),
                                       data ? std::move(data) : std::make_shared<const SoundData>(),
                                       owner, std::move(moduleName), std::move(soundName), ms);
  if (voice->stream && !inlineDecoding_) {
    if (!streamer_) streamer_ = std::make_unique<Streamer>();
    streamer_->add(voice->stream);
  }
  std::lock_guard lock(mutex_);
  voices_.push_back(voice);
  return voice;
}

void Mixer::stop(Voice& voice) {
  std::lock_guard lock(mutex_);
  Voice::State playing = Voice::State::kPlaying;
  voice.state.compare_exchange_strong(playing, Voice::State::kStopped);
}

void Mixer::stopOwner(OwnerId owner) {
  // Watchers may hold sounds whose destructors come back here: release them unlocked.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
      if (v->owner != owner) continue;
      Voice::State playing = Voice::State::kPlaying;
      v->state.compare_exchange_strong(playing, Voice::State::kStopped);
      v->told = true;
      dropped.push_back(std::move(v->watcher));
      v->watcher = nullptr;
    }
  }
  for (auto& v : delivering_) {
    if (v->owner != owner) continue;
    v->told = true;
    dropped.push_back(std::move(v->watcher));
    v->watcher = nullptr;
  }
}

void Mixer::deliverCompletions() {
  if (!delivering_.empty()) return;  // a watcher asked again; the outer call goes on
  std::vector<std::shared_ptr<Voice>> finished;
  {
    std::lock_guard lock(mutex_);
    auto keep = std::partition(voices_.begin(), voices_.end(), [](const auto& v) {
      return v->state.load() == Voice::State::kPlaying;
    });
    finished.assign(std::make_move_iterator(keep), std::make_move_iterator(voices_.end()));
    voices_.erase(keep, voices_.end());
  }
  for (auto& v : finished) {
    const auto state = v->state.load();
    if ((state == Voice::State::kEnded || state == Voice::State::kFailed) && !v->told)
      delivering_.push_back(v);
  }
  for (auto& v : finished) finish(*v);
  finished.clear();
  // Watchers run unlocked: they start and stop sounds. One that throws leaves the others
  // to run, and later completions to come.
  for (std::size_t i = 0; i < delivering_.size(); ++i) {
    Voice& v = *delivering_[i];
    if (v.told) continue;
    v.told = true;
    auto fn = std::move(v.watcher);
    v.watcher = nullptr;
    if (!fn) continue;
    try {
      fn();
    } catch (const std::exception& e) {
      tell({SoundFault::Kind::kWatcherFailed, v.owner, v.soundName, e.what()});
    } catch (...) {
      tell({SoundFault::Kind::kWatcherFailed, v.owner, v.soundName, "unknown exception"});
    }
  }
  delivering_.clear();
}

std::vector<std::string> Mixer::soundingLines() const {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    for (const auto& v : voices_) {
      if (!v->sounding()) continue;
      long long ms = static_cast<long long>(std::floor(v->position()));
      lines.push_back("sound " + v->moduleName + " " + v->soundName + " " + std::to_string(ms));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool Mixer::idle() const {
  std::lock_guard lock(mutex_);
  return voices_.empty();
}

template <class Render>
void Mixer::run(std::size_t frames, Render render) {
  std::lock_guard lock(mutex_);
  if (paused_) return;
  for (const auto& v : voices_) {
    if (v->state.load(std::memory_order_relaxed) != Voice::State::kPlaying) continue;
    const std::size_t length = v->data->frames();
    const std::size_t total = v->stream ? std::min(length, v->stream->stopsAt()) : length;
    const std::size_t at = v->startFrame + v->consumed.load(std::memory_order_relaxed);
    const std::size_t n = at < total ? std::min(frames, total - at) : 0;
    render(*v, at, n);
    v->consumed.store(v->consumed.load(std::memory_order_relaxed) + n, std::memory_order_release);
    if (at + n >= total)
      v->state.store(total < length ? Voice::State::kFailed : Voice::State::kEnded,
                     std::memory_order_release);
  }
}

void Mixer::mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  run(frames, [this, out](Voice& v, std::size_t at, std::size_t n) {
    const int channels = v.data->channels;
    for (std::size_t done = 0; done < n;) {
      // A long sound's frames come from its stream; those not decoded yet stay silent.
      std::size_t count = n - done;
      const float* in = v.data->samples.data() + (at + done) * channels;
      if (v.stream) {
        count = std::min(count, kStreamedFrames);
        if (inlineDecoding_) v.stream->decodeNow(at + done, count);
        std::size_t ready = v.stream->take(at + done, streamed_.data(), count);
        std::fill(streamed_.begin() + std::ptrdiff_t(ready * channels),
                  streamed_.begin() + std::ptrdiff_t(count * channels), 0.0f);
        in = streamed_.data();
      }
      float* o = out + done * 2;
      if (channels == 1) {
        for (std::size_t i = 0; i < count; ++i) {
          o[2 * i] += in[i];
          o[2 * i + 1] += in[i];
        }
      } else {
        for (std::size_t i = 0; i < count * 2; ++i) o[i] += in[i];
      }
      done += count;
    }
  });
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

void Mixer::consume(std::size_t frames) {
  run(frames, [](Voice&, std::size_t, std::size_t) {});
}

}  // namespace shici
