#include "runtime/backend/sdl/capture_device.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace shici::sdl {

namespace {

// One take from an open capture device; closing the device ends it.
class CaptureRecording final : public Recording {
 public:
  CaptureRecording(std::shared_ptr<std::mutex> lock, std::size_t capacity)
      : lock_(std::move(lock)), buffer_(capacity) {}
  ~CaptureRecording() override {
    if (id_ == 0) return;
    std::lock_guard held(*lock_);
    SDL_CloseAudioDevice(id_);  // waits for a callback under way
  }
  CaptureRecording(const CaptureRecording&) = delete;
  CaptureRecording& operator=(const CaptureRecording&) = delete;

  bool open(std::string* error) {
    SDL_AudioSpec want{};
    want.freq = SoundData::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &CaptureRecording::take;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts the device's format to this one.
    id_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (id_ == 0) {
      *error = SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(id_, 0);
    return true;
  }

  std::size_t frames() override { return buffer_.frames(); }
  float level() override { return buffer_.level(); }
  std::vector<float> samples() override { return buffer_.samples(); }

 private:
  static void take(void* self, Uint8* stream, int bytes) {
    static_cast<CaptureRecording*>(self)->buffer_.write(
        reinterpret_cast<const float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
  }

  std::shared_ptr<std::mutex> lock_;
  TakeBuffer buffer_;
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace

CaptureMicrophone::CaptureMicrophone(std::shared_ptr<std::mutex> lock,
                                     std::function<void(const std::string&)> report)
    : lock_(lock ? std::move(lock) : std::make_shared<std::mutex>()), report_(std::move(report)) {}

CaptureMicrophone::~CaptureMicrophone() {
  if (!initialised_) return;
  std::lock_guard held(*lock_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Microphone::State CaptureMicrophone::state() {
  if (state_ != State::kUnknown) return state_;
  // The output's thread may be starting the sound system or waiting on its server: then
  // the answer comes at a later call, and the main thread never waits for it.
  std::unique_lock held(*lock_, std::try_to_lock);
  if (!held.owns_lock()) return state_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    state_ = State::kAbsent;
    report_(std::string("no microphone: ") + SDL_GetError());
    return state_;
  }
  initialised_ = true;
  const int devices = SDL_GetNumAudioDevices(1);
  state_ = devices > 0 ? State::kPresent : State::kAbsent;
  if (state_ == State::kAbsent) report_("no microphone: no capture device; 跟读 is not offered");
  return state_;
}

std::unique_ptr<Recording> CaptureMicrophone::record(double ms) {
  if (state() != State::kPresent) return nullptr;
  std::unique_lock held(*lock_, std::try_to_lock);
  if (!held.owns_lock()) return nullptr;
  const double bounded = std::clamp(ms, 0.0, kLongestTakeMs);
  auto take = std::make_unique<CaptureRecording>(
      lock_, static_cast<std::size_t>(bounded * SoundData::kRate / 1000));
  std::string error;
  if (!take->open(&error)) {
    held.unlock();
    take.reset();
    report_("the microphone cannot be opened: " + error);
    return nullptr;
  }
  return take;
}

}  // namespace shici::sdl
