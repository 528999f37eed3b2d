/*
 * Keeps takes as mono samples behind a count of frames, in two ways. A TakeBuffer is filled by its
 * writer, and readers look only at frames already published. A virtual take mixes its sound down
 * at the start, then reveals it as the clock it was given moves. Both measure their level through
 * recentPeak() and hand out copies.
 */
#include "runtime/sound/microphone.h"

#include <algorithm>
#include <cmath>

namespace shici {

namespace {

constexpr std::size_t kLevelFrames = SoundData::kRate / 20;  // 50 ms

std::size_t framesOf(double ms) {
  return static_cast<std::size_t>(std::clamp(ms, 0.0, kLongestTakeMs) * SoundData::kRate / 1000);
}

// Plays a given sound into the take as the clock moves, then silence to its length.
class VirtualRecording final : public Recording {
 public:
  VirtualRecording(std::function<double()> now, std::shared_ptr<const SoundData> sound,
                   std::size_t capacity)
      : now_(std::move(now)), start_(now_()), capacity_(capacity) {
    if (sound) {
      // Mono: the channels mixed down. A sound kept compressed is too long to be a take.
      const std::size_t n =
          std::min(sound->samples.size() / std::max(sound->channels, 1), capacity_);
      mono_.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        float sum = 0;
        for (int c = 0; c < sound->channels; ++c) sum += sound->samples[i * sound->channels + c];
        mono_[i] = sum / sound->channels;
      }
    }
  }
  std::size_t frames() override {
    const double elapsed = std::max(0.0, now_() - start_);
    return std::min(capacity_, static_cast<std::size_t>(elapsed * SoundData::kRate / 1000));
  }
  float level() override {
    auto s = samples();
    return recentPeak(s.data(), s.size());
  }
  // Starts as silence of the elapsed length, so a shorter sound is followed by zeros and a longer
  // one shows only its beginning so far.
  std::vector<float> samples() override {
    std::vector<float> out(frames(), 0.0f);
    std::copy_n(mono_.begin(), std::min(out.size(), mono_.size()), out.begin());
    return out;
  }

 private:
  std::function<double()> now_;
  double start_;
  std::size_t capacity_;
  std::vector<float> mono_;
};

}  // namespace

float recentPeak(const float* samples, std::size_t end) {
  float peak = 0;
  // With less than 50 ms taken it starts at 0, as the unsigned subtraction would wrap.
  for (std::size_t i = end > kLevelFrames ? end - kLevelFrames : 0; i < end; ++i)
    peak = std::max(peak, std::abs(samples[i]));
  return std::min(peak, 1.0f);
}

TakeBuffer::TakeBuffer(std::size_t capacity) : samples_(capacity, 0.0f) {}

void TakeBuffer::write(const float* mono, std::size_t frames) {
  const std::size_t at = written_.load(std::memory_order_relaxed);
  // Never wraps, as written_ stays within the capacity: with room for 100 and 80 written, 50 more
  // frames keep 20.
  const std::size_t n = std::min(frames, samples_.size() - at);
  std::copy_n(mono, n, samples_.begin() + at);
  // Stored after the copy: the release pairs with the acquire in frames(), so a reader that sees
  // the new count sees its samples too.
  written_.store(at + n, std::memory_order_release);
}

float TakeBuffer::level() const {
  return recentPeak(samples_.data(), frames());
}

std::vector<float> TakeBuffer::samples() const {
  return std::vector<float>(samples_.begin(), samples_.begin() + frames());
}

// Even a null sound makes the microphone present, and its turn gives a silent take.
void VirtualMicrophone::give(std::shared_ptr<const SoundData> sound) {
  present_ = true;
  waiting_.push_back(std::move(sound));
}

std::unique_ptr<Recording> VirtualMicrophone::record(double ms) {
  if (!present_) return nullptr;
  std::shared_ptr<const SoundData> next;
  if (!waiting_.empty()) {
    next = waiting_.front();
    waiting_.erase(waiting_.begin());
  }
  return std::make_unique<VirtualRecording>(now_, std::move(next), framesOf(ms));
}

}  // namespace shici
