#pragma once

// Output without a device: moves a mixer on by the steady clock, so that positions advance
// and completions arrive in real time while nothing is heard. What a missing or lost audio
// device leaves behind.

#include <condition_variable>
#include <thread>

#include "runtime/mixer.h"

namespace shici {

class SilentOutput final : public MixerDriver {
 public:
  explicit SilentOutput(Mixer& mixer);
  ~SilentOutput() override;
  SilentOutput(const SilentOutput&) = delete;
  SilentOutput& operator=(const SilentOutput&) = delete;

 private:
  void run(std::stop_token stop);

  Mixer& mixer_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: it starts once everything above exists
};

}  // namespace shici
