#pragma once

// The microphone: takes of the pupil's voice for reading after the model. A take lives in
// memory only, as long as its Recording, and holds at most the length it was started with
// (never more than kLongestTakeMs): nothing taken is written anywhere or sent anywhere.
//
// A source of takes is either a capture device (the backend's) or, headless, sounds given
// in turn on the virtual clock. The stage has one; a player without one has no microphone.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/sound/sound.h"

namespace shici {

inline constexpr double kLongestTakeMs = 60000;

// One take as it comes in: mono at SoundData::kRate. Ending it closes what it records from.
class Recording {
 public:
  virtual ~Recording() = default;
  // Main thread: frames taken so far; the peak level of the last 50 ms (0 to 1); every
  // frame taken so far.
  virtual std::size_t frames() = 0;
  virtual float level() = 0;
  virtual std::vector<float> samples() = 0;
};

class Microphone {
 public:
  enum class State { kUnknown, kPresent, kAbsent };
  virtual ~Microphone() = default;
  // Main thread. kUnknown while it cannot yet tell; ask again later.
  virtual State state() = 0;
  // A take of at most `ms` (capped at kLongestTakeMs), starting now; null when there is no
  // microphone or it cannot be opened.
  virtual std::unique_ptr<Recording> record(double ms) = 0;
};

// What a capture device writes and the main thread reads: a bounded mono buffer made
// before the device starts, so that the capture side never allocates. One writer.
class TakeBuffer {
 public:
  explicit TakeBuffer(std::size_t capacity);
  // Capture side: keeps as many of `frames` as there is room for.
  void write(const float* mono, std::size_t frames);
  std::size_t frames() const { return written_.load(std::memory_order_acquire); }
  float level() const;
  std::vector<float> samples() const;

 private:
  std::vector<float> samples_;
  std::atomic<std::size_t> written_{0};
};

// The headless microphone: absent until a sound is given; then each take hears the next
// sound given (silence when none waits), as fast as the clock `now` (ms) runs.
class VirtualMicrophone final : public Microphone {
 public:
  explicit VirtualMicrophone(std::function<double()> now) : now_(std::move(now)) {}
  void give(std::shared_ptr<const SoundData> sound);
  State state() override { return present_ ? State::kPresent : State::kAbsent; }
  std::unique_ptr<Recording> record(double ms) override;

 private:
  std::function<double()> now_;
  bool present_ = false;
  std::vector<std::shared_ptr<const SoundData>> waiting_;
};

// Peak level of `frames` mono frames ending at `end` of `samples`, over the last 50 ms.
float recentPeak(const float* samples, std::size_t end);

}  // namespace shici
