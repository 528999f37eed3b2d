#include "runtime/backend/sdl/audio_device.h"

#include "runtime/sound/audio.h"

namespace shici::sdl {

bool AudioDevice::open(const Feed& feed, std::string* error) {
  auto held = hold();
  if (!initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    initialised_ = true;
  }
  feed_ = feed;
  SDL_AudioSpec want{};
  want.freq = SoundData::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(kMixBlockFrames);
  want.callback = &AudioDevice::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the device's format, so the mixer's blocks go out
  // as they are.
  id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id_ == 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(id_, 0);
  return true;
}

void AudioDevice::close() {
  auto held = hold();
  if (id_ != 0) SDL_CloseAudioDevice(id_);  // waits for a callback under way
  id_ = 0;
}

bool AudioDevice::lost() {
  return id_ != 0 && SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED;
}

void AudioDevice::shutDown() {
  close();
  auto held = hold();
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  initialised_ = false;
}

void AudioDevice::fill(void* self, Uint8* stream, int bytes) {
  static_cast<AudioDevice*>(self)->feed_(reinterpret_cast<float*>(stream),
                                         static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace shici::sdl

namespace shici {

// The real device while there is one; the silent clock while there is none, so that the
// screens' timing never depends on having speakers.
std::unique_ptr<AudioEngine> AudioEngine::createDevice(std::shared_ptr<std::mutex> backendLock) {
  auto mixer = Mixer::create();
  auto driver = std::make_unique<DeviceKeeper>(
      mixer, std::make_unique<sdl::AudioDevice>(std::move(backendLock)));
  return makeMixerEngine(std::move(mixer), std::move(driver));
}

}  // namespace shici
