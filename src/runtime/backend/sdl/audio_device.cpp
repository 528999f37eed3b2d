#include "runtime/backend/sdl/audio_device.h"

#include <cstdio>

#include "runtime/audio.h"
#include "runtime/backend/headless/null_audio.h"

namespace shici::sdl {

std::unique_ptr<AudioDevice> AudioDevice::open(Mixer& mixer, std::string* error) {
  std::unique_ptr<AudioDevice> device(new AudioDevice(mixer));
  SDL_AudioSpec want{};
  want.freq = SoundData::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(kMixBlockFrames);
  want.callback = &AudioDevice::fill;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the device's format, so the mixer's blocks go out
  // as they are.
  device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->id_ == 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  device->bufferFrames_ = have.samples;
  SDL_PauseAudioDevice(device->id_, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  if (id_ != 0) SDL_CloseAudioDevice(id_);  // waits for a callback under way
}

bool AudioDevice::lost() const {
  return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED;
}

void AudioDevice::fill(void* self, Uint8* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  device->mixer_.mix(reinterpret_cast<float*>(stream),
                     static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

namespace {

// The real device while there is one; the silent clock while there is none, so that the
// screens' timing never depends on having speakers. At rest neither runs: the device is
// closed, and opened again by the mixer's next start.
class DeviceDriver final : public MixerDriver {
 public:
  explicit DeviceDriver(Mixer& mixer) : mixer_(mixer) {
    mixer_.setOnStart([this] { wake(); });
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      goSilent(std::string("no audio device (") + SDL_GetError() + ")");
      return;
    }
    initialised_ = true;
    std::string why;
    device_ = AudioDevice::open(mixer_, &why);
    if (!device_) goSilent("no audio device (" + why + ")");
  }

  ~DeviceDriver() override {
    mixer_.setOnStart(nullptr);
    device_.reset();
    silent_.reset();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void rest() override {
    if (resting_) return;
    hadDevice_ = device_ != nullptr;
    device_.reset();  // waits for a callback under way
    silent_.reset();
    resting_ = true;
  }

  // The end of a rest: on input, and before a playback starts. A device that was there
  // and cannot be opened again is reported once; one that was missing stays quietly
  // missing.
  void wake() override {
    if (!resting_) return;
    resting_ = false;
    std::string why;
    if (initialised_) device_ = AudioDevice::open(mixer_, &why);
    if (device_) return;
    if (hadDevice_)
      goSilent("audio device lost (" + why + ")");
    else
      silent_ = std::make_unique<SilentOutput>(mixer_);
  }

  void deviceChanged() override {
    if (!initialised_ || resting_) return;  // a rest ends by opening what is there
    if (device_) {
      if (device_->lost()) {
        device_.reset();
        goSilent("audio device lost");
      }
      return;
    }
    // Silent: try the default device again. Failing here is expected and stays quiet.
    if (SDL_GetNumAudioDevices(0) == 0) return;
    silent_.reset();
    std::string why;
    device_ = AudioDevice::open(mixer_, &why);
    if (!device_) silent_ = std::make_unique<SilentOutput>(mixer_);
  }

 private:
  void goSilent(const std::string& reason) {
    std::fprintf(stderr, "shici: %s; continuing without sound\n", reason.c_str());
    silent_ = std::make_unique<SilentOutput>(mixer_);
  }

  Mixer& mixer_;
  bool initialised_ = false;
  bool resting_ = false;
  bool hadDevice_ = false;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<SilentOutput> silent_;
};

}  // namespace
}  // namespace shici::sdl

namespace shici {

std::unique_ptr<AudioEngine> AudioEngine::createDevice() {
  auto mixer = Mixer::create();
  auto driver = std::make_unique<sdl::DeviceDriver>(*mixer);
  return makeMixerEngine(std::move(mixer), std::move(driver));
}

}  // namespace shici
