#include "runtime/backend/headless/null_audio.h"

#include <chrono>
#include <cmath>

namespace shici {

SilentOutput::SilentOutput(Mixer& mixer)
    : mixer_(mixer), thread_([this](std::stop_token stop) { run(stop); }) {}

SilentOutput::~SilentOutput() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void SilentOutput::run(std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  const auto period = std::chrono::microseconds(1'000'000 * kMixBlockFrames / SoundData::kRate);
  std::uint64_t done = 0;
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    wake_.wait_for(lock, stop, period, [] { return false; });
    // Frames due since the start, from the clock itself, so that late wake-ups never drift.
    std::chrono::duration<double> elapsed = Clock::now() - begin;
    auto due = static_cast<std::uint64_t>(std::llround(elapsed.count() * SoundData::kRate));
    if (due > done) {
      mixer_.consume(static_cast<std::size_t>(due - done));
      done = due;
    }
  }
}

}  // namespace shici
