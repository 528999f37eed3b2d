#pragma once

// The default audio output device through SDL: 48 kHz stereo float in small blocks, taken
// on SDL's audio thread. Opened, watched and closed by the device keeper's thread only
// (device_keeper.h), since each of those waits on the sound server.

#include <SDL.h>

#include <memory>
#include <mutex>

#include "runtime/sound/device_keeper.h"

namespace shici::sdl {

class AudioDevice final : public OutputDevice {
 public:
  // `lock`, when given, is held around the sound system's start and stop and the device's
  // opening and closing (shared with the capture device).
  explicit AudioDevice(std::shared_ptr<std::mutex> lock = {}) : lock_(std::move(lock)) {}
  ~AudioDevice() override { shutDown(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Takes SDL's audio subsystem up first when it is not.
  bool open(const Feed& feed, std::string* error) override;
  void close() override;
  bool lost() override;
  void shutDown() override;
  void leaveThread() override { SDL_TLSCleanup(); }  // SDL's error text for the thread

 private:
  static void fill(void* self, Uint8* stream, int bytes);

  std::unique_lock<std::mutex> hold() const {
    return lock_ ? std::unique_lock<std::mutex>(*lock_) : std::unique_lock<std::mutex>();
  }

  std::shared_ptr<std::mutex> lock_;
  Feed feed_;
  bool initialised_ = false;
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace shici::sdl
