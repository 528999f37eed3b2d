#include "runtime/audio.h"

#include <cmath>

#include "runtime/mixer.h"

namespace shici {
namespace {

// Starts on a mixer that may be gone: the engine can end before a module's code lets go of
// a sound. A start then gives a handle that stands where it was started and stays silent.
std::shared_ptr<Playback> startOn(const std::weak_ptr<Mixer>& mixer,
                                  const std::shared_ptr<const SoundData>& data, OwnerId owner,
                                  const std::string& moduleName, const std::string& soundName,
                                  double ms) {
  if (auto m = mixer.lock()) return m->start(data, owner, moduleName, soundName, ms);
  return Mixer::create()->start(data, owner, moduleName, soundName, ms);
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

// The frames lead: the sound is moved to the clip's frame whenever it has drifted by more
// than a frame, and left alone otherwise so that it plays on without clicks.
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
    const double duration = data_->durationMs();
    if (playback_) {
      const double position = playback_->position();
      // Played out by itself near where the frames are: nothing to do, the frames run on.
      bool live = playback_->sounding() || position >= duration;
      // A little slack over one frame absorbs rounding of the frame and sample clocks.
      if (live && std::abs(position - expected) <= frameMs_ + 1e-6) return;
      playback_->stop();
      playback_.reset();
    }
    if (expected < duration)
      playback_ = startOn(mixer_, data_, owner_, moduleName_, clipName_, expected);
  }

  void stop() override {
    if (playback_) playback_->stop();
    playback_.reset();
  }

 private:
  std::weak_ptr<Mixer> mixer_;
  std::shared_ptr<const SoundData> data_;
  OwnerId owner_;
  std::string moduleName_, clipName_;
  int startFrame_;
  double frameMs_;
  std::shared_ptr<Playback> playback_;
};

class MixerEngine final : public AudioEngine {
 public:
  MixerEngine(std::shared_ptr<Mixer> mixer, std::unique_ptr<MixerDriver> driver)
      : mixer_(std::move(mixer)), driver_(std::move(driver)) {}
  // The driver feeds the mixer from another thread; it stops first.
  ~MixerEngine() override { driver_.reset(); }

  void advance(double ms) override {
    if (driver_ || !std::isfinite(ms) || ms <= 0) return;
    // Whole frames from the running total, so that 41.666... ms ticks never drift.
    clockMs_ += ms;
    auto target = static_cast<std::uint64_t>(std::llround(clockMs_ * SoundData::kRate / 1000.0));
    if (target > clockFrames_) {
      mixer_->consume(static_cast<std::size_t>(target - clockFrames_));
      clockFrames_ = target;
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
  void deliverCompletions() override { mixer_->deliverCompletions(); }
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

 private:
  std::shared_ptr<Mixer> mixer_;
  std::unique_ptr<MixerDriver> driver_;
  double clockMs_ = 0;
  std::uint64_t clockFrames_ = 0;
};

}  // namespace

std::unique_ptr<AudioEngine> makeMixerEngine(std::shared_ptr<Mixer> mixer,
                                             std::unique_ptr<MixerDriver> driver) {
  return std::make_unique<MixerEngine>(std::move(mixer), std::move(driver));
}

std::unique_ptr<AudioEngine> AudioEngine::createVirtual() {
  return makeMixerEngine(Mixer::create(), nullptr);
}

}  // namespace shici
