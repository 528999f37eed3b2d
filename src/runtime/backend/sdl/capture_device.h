#pragma once

// The microphone through SDL's capture API: 48 kHz mono float, a device opened for each
// take and closed when the take ends, so that nothing listens between takes. What it hears
// goes into the take's buffer in memory and nowhere else.

#include <SDL.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/sound/microphone.h"

namespace shici::sdl {

class CaptureMicrophone final : public Microphone {
 public:
  // `lock` is the one the audio output holds (AudioEngine::createDevice); `report` takes one
  // line for standard error, said once, when there is no microphone.
  CaptureMicrophone(std::shared_ptr<std::mutex> lock,
                    std::function<void(const std::string&)> report);
  ~CaptureMicrophone() override;
  CaptureMicrophone(const CaptureMicrophone&) = delete;
  CaptureMicrophone& operator=(const CaptureMicrophone&) = delete;

  // Looks for a capture device at the first call that finds the sound system free.
  State state() override;
  std::unique_ptr<Recording> record(double ms) override;

 private:
  std::shared_ptr<std::mutex> lock_;
  std::function<void(const std::string&)> report_;
  State state_ = State::kUnknown;
  bool initialised_ = false;
};

}  // namespace shici::sdl
