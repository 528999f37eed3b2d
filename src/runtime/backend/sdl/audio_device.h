#pragma once

// The default audio output device through SDL: 48 kHz stereo float in small blocks, fed by
// a mixer on SDL's audio thread.

#include <SDL.h>

#include <memory>
#include <string>

#include "runtime/mixer.h"

namespace shici::sdl {

class AudioDevice {
 public:
  // Opens and starts the default output device; null with `error` set when there is none.
  // The audio subsystem must be initialised.
  static std::unique_ptr<AudioDevice> open(Mixer& mixer, std::string* error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The device went away (unplugged, or its server stopped) since it was opened.
  bool lost() const;
  int bufferFrames() const { return bufferFrames_; }

 private:
  explicit AudioDevice(Mixer& mixer) : mixer_(mixer) {}
  static void fill(void* self, Uint8* stream, int bytes);

  Mixer& mixer_;
  SDL_AudioDeviceID id_ = 0;
  int bufferFrames_ = 0;
};

}  // namespace shici::sdl
