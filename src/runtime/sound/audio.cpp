#include "runtime/sound/audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/sound/mixer.h"

namespace shici {
namespace {

// Starts on a mixer that may be gone: the engine can end before a module's code lets go of
// a sound. A start then gives a handle that stands where it was started and stays silent.
std::shared_ptr<Playback> startOn(const std::weak_ptr<Mixer>& mixer,
                                  const std::shared_ptr<const SoundData>& data, OwnerId owner,
                                  const std::string& moduleName, const std::string& soundName,
                                  double ms) {
  if (auto m = mixer.lock()) return m->start(data, owner, moduleName, soundName, ms);
  return Mixer::create(/*inlineDecoding=*/true)->start(data, owner, moduleName, soundName, ms);
}

class LibrarySound final : public Sound {
 public:
  LibrarySound(std::weak_ptr<Mixer> mixer, std::shared_ptr<const SoundData> data, OwnerId owner,
               std::string moduleName, std::string soundName)
      : mixer_(std::move(mixer)),
        data_(data ? std::move(data) : std::make_shared<const SoundData>()),
        owner_(owner),
        moduleName_(std::move(moduleName)),
        soundName_(std::move(soundName)) {}

  std::shared_ptr<Playback> start(double ms) override {
    return startOn(mixer_, data_, owner_, moduleName_, soundName_, ms);
  }
  double durationMs() const override { return data_->durationMs(); }

 private:
  std::weak_ptr<Mixer> mixer_;
  std::shared_ptr<const SoundData> data_;
  OwnerId owner_;
  std::string moduleName_, soundName_;
};

// A clip's sound. A start or a jump of the frames moves the sound to where they stand;
// while it plays, the frames follow it (paced()), so they stay within a frame of it and the
// sound is never moved to catch them up.
class ClipSound final : public TimelineSound {
 public:
  ClipSound(std::weak_ptr<Mixer> mixer, std::shared_ptr<const SoundData> data, OwnerId owner,
            std::string moduleName, std::string clipName, int startFrame, double fps)
      : mixer_(std::move(mixer)),
        data_(data ? std::move(data) : std::make_shared<const SoundData>()),
        owner_(owner),
        moduleName_(std::move(moduleName)),
        clipName_(std::move(clipName)),
        startFrame_(startFrame),
        frameMs_(1000.0 / (std::isfinite(fps) && fps > 0 ? fps : 24.0)) {}
  ~ClipSound() override { stop(); }

  void sync(int frame, bool playing) override {
    if (!playing || frame < startFrame_) {
      stop();
      return;
    }
    const double expected = (frame - startFrame_) * frameMs_;
    const int last = std::exchange(lastFrame_, frame);
    if (playback_) {
      // A little slack over one frame absorbs rounding of the frame and sample clocks.
      if (playback_->sounding() && std::abs(playback_->position() - expected) <= frameMs_ + 1e-6)
        return;
      // Ended by itself (played out, or cut short by damaged data): frames that run on
      // leave it so; a jump back starts it again.
      if (!playback_->sounding() && frame >= last) return;
      playback_->stop();
      playback_.reset();
    }
    if (expected < data_->durationMs())
      playback_ = startOn(mixer_, data_, owner_, moduleName_, clipName_, expected);
  }

  int paced(int current) const override {
    if (!playback_ || !playback_->sounding() || current < startFrame_) return current + 1;
    // The frame whose time the sound has entered: the picture leads by less than a frame.
    const double reached = playback_->position() / frameMs_;
    const int frame = startFrame_ + int(std::ceil(reached - 1e-6));
    return std::clamp(frame, current, current + kMostFramesATick);
  }

  void stop() override {
    if (playback_) playback_->stop();
    playback_.reset();
  }

 private:
  // After a stall the frames catch up over several ticks, each running its actions.
  static constexpr int kMostFramesATick = 12;

  std::weak_ptr<Mixer> mixer_;
  std::shared_ptr<const SoundData> data_;
  OwnerId owner_;
  std::string moduleName_, clipName_;
  int startFrame_;
  double frameMs_;
  int lastFrame_ = 0;
  std::shared_ptr<Playback> playback_;
};

class MixerEngine final : public AudioEngine {
 public:
  MixerEngine(std::shared_ptr<Mixer> mixer, std::unique_ptr<MixerDriver> driver)
      : mixer_(std::move(mixer)), driver_(std::move(driver)) {
    if (!driver_) heard_.resize(kMixBlockFrames * 2);
  }
  // The driver feeds the mixer from another thread; it stops first.
  ~MixerEngine() override { driver_.reset(); }

  void advance(double ms) override {
    if (driver_ || !std::isfinite(ms) || ms <= 0) return;
    // Whole frames from the running total, so that 41.666... ms ticks never drift.
    clockMs_ += ms;
    auto target = static_cast<std::uint64_t>(std::llround(clockMs_ * SoundData::kRate / 1000.0));
    // Mixed as a device would take it, so that what plays is decoded and checked, and
    // thrown away.
    for (; clockFrames_ < target;) {
      const auto n = std::size_t(std::min<std::uint64_t>(kMixBlockFrames, target - clockFrames_));
      mixer_->mix(heard_.data(), n);
      clockFrames_ += n;
    }
  }

  std::unique_ptr<Sound> makeSound(std::shared_ptr<const SoundData> data, OwnerId owner,
                                   std::string moduleName, std::string soundName) override {
    return std::make_unique<LibrarySound>(mixer_, std::move(data), owner, std::move(moduleName),
                                          std::move(soundName));
  }

  std::unique_ptr<TimelineSound> makeTimelineSound(std::shared_ptr<const SoundData> data,
                                                   OwnerId owner, std::string moduleName,
                                                   std::string clipName, int startFrame,
                                                   double fps) override {
    return std::make_unique<ClipSound>(mixer_, std::move(data), owner, std::move(moduleName),
                                       std::move(clipName), startFrame, fps);
  }

  void stopOwner(OwnerId owner) override { mixer_->stopOwner(owner); }
  void deliverCompletions() override {
    mixer_->deliverCompletions();
    if (!driver_) return;
    for (std::string& line : driver_->takeReports())
      if (faultSink_) faultSink_({SoundFault::Kind::kDevice, 0, {}, std::move(line)});
  }
  void setFaultSink(std::function<void(const SoundFault&)> sink) override {
    faultSink_ = sink;
    mixer_->setFaultSink(std::move(sink));
  }
  std::vector<std::string> soundingLines() const override { return mixer_->soundingLines(); }
  void deviceChanged() override {
    if (driver_) driver_->deviceChanged();
  }
  bool idle() const override { return mixer_->idle(); }
  void rest() override {
    if (driver_ && mixer_->idle()) driver_->rest();
  }
  void wake() override {
    if (driver_) driver_->wake();
  }
  void setPaused(bool paused) override { mixer_->setPaused(paused); }
  bool letGo(double boundMs) override {
    if (!driver_ || !(boundMs >= 0)) return true;
    return driver_->letGo(std::chrono::milliseconds(std::llround(std::min(boundMs, 60'000.0))));
  }

 private:
  std::shared_ptr<Mixer> mixer_;
  std::unique_ptr<MixerDriver> driver_;
  std::function<void(const SoundFault&)> faultSink_;
  double clockMs_ = 0;
  std::uint64_t clockFrames_ = 0;
  std::vector<float> heard_;  // the virtual clock's output
};

}  // namespace

std::unique_ptr<AudioEngine> makeMixerEngine(std::shared_ptr<Mixer> mixer,
                                             std::unique_ptr<MixerDriver> driver) {
  return std::make_unique<MixerEngine>(std::move(mixer), std::move(driver));
}

std::unique_ptr<AudioEngine> AudioEngine::createVirtual() {
  return makeMixerEngine(Mixer::create(/*inlineDecoding=*/true), nullptr);
}

}  // namespace shici
