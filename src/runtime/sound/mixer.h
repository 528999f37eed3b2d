#pragma once

// The mixer: every playback of an audio engine, summed into one stereo stream.
//
// Two sides use it. The main thread starts, stops and queries playbacks and delivers their
// completions. One output thread at a time (the device's callback, a silent clock, or the
// virtual clock on the main thread) calls mix() or consume(), which is the only thing that
// moves positions: a position is what the output has taken. A short mutex joins the two
// sides; the output side never allocates, frees or decodes under it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "runtime/sound/audio.h"
#include "runtime/sound/sound.h"
#include "runtime/sound/sound_stream.h"

namespace shici {

// The block in which the device asks for samples: 256 frames, about 5.3 ms at 48 kHz. A
// click is heard within two blocks: the wait for the next one, and the one playing.
inline constexpr std::size_t kMixBlockFrames = 256;

class Voice;

class Mixer : public std::enable_shared_from_this<Mixer> {
 public:
  // `inlineDecoding`: the output side decodes long sounds itself, as the virtual clock does
  // on the main thread, so that every frame is heard and no decoder thread runs. Otherwise
  // a decoder thread keeps them ahead of the output.
  static std::shared_ptr<Mixer> create(bool inlineDecoding = false);
  ~Mixer();  // playbacks still sounding stop where they stand
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // --- main thread ---
  // A start at or past the end plays nothing; its completion comes with the next
  // deliverCompletions(), never inside start().
  std::shared_ptr<Playback> start(std::shared_ptr<const SoundData> data, OwnerId owner,
                                  std::string moduleName, std::string soundName, double ms);
  // Silences the owner's playbacks before the next block and forgets their watchers.
  void stopOwner(OwnerId owner);
  // Runs the watchers of playbacks that played to their end, each once. A long sound whose
  // data turned out damaged ends where it did, is told to the fault sink once for its
  // owner and name, and completes. A watcher that throws is told there too, and the others
  // still run.
  void deliverCompletions();
  void setFaultSink(std::function<void(const SoundFault&)> sink) { faultSink_ = std::move(sink); }
  // "sound MODULE SOUND MS" for each sounding playback, sorted.
  std::vector<std::string> soundingLines() const;
  // Whether a decoder thread runs now (it ends when no long sound plays).
  bool decoding() const { return streamer_ && streamer_->running(); }
  // No playback sounds and none waits for its completion to be delivered.
  bool idle() const;
  // Called at the start of every start(), before the playback exists: an output that has
  // let its device go takes it up again there.
  void setOnStart(std::function<void()> fn) { onStart_ = std::move(fn); }
  // Paused, the output goes silent and no playback moves on until it is resumed.
  void setPaused(bool paused);

  // --- output side ---
  // Writes `frames` interleaved stereo frames, and moves every sounding playback on.
  void mix(float* out, std::size_t frames);
  // Moves every sounding playback on by `frames` without producing samples.
  void consume(std::size_t frames);

 private:
  friend class Voice;
  explicit Mixer(bool inlineDecoding);
  void stop(Voice& voice);
  template <class Render>
  void run(std::size_t frames, Render render);
  void finish(Voice& voice);  // main thread: a voice the mixer has let go of
  void tell(const SoundFault& fault);

  const bool inlineDecoding_;
  std::unique_ptr<Streamer> streamer_;                // main thread: made with the first long sound
  std::function<void()> onStart_;                     // main thread
  std::function<void(const SoundFault&)> faultSink_;  // main thread
  std::set<std::pair<OwnerId, std::string>> toldDamaged_;  // main thread
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Voice>> voices_;      // sounding, or ended and not yet told
  bool paused_ = false;                             // under the mutex
  std::vector<float> streamed_;                     // output side: a long sound's frames
  std::vector<std::shared_ptr<Voice>> delivering_;  // main thread: watchers now running
};

// Feeds a mixer from outside the main thread: a device, or a clock without one.
class MixerDriver {
 public:
  virtual ~MixerDriver() = default;
  virtual void deviceChanged() {}
  // Main thread, with the mixer idle: the output may stop until the mixer's next start.
  virtual void rest() {}
  // Main thread: ends a rest; the output runs again.
  virtual void wake() {}
  // Main thread, at the end: stops the output, waiting at most `bound` for the device to
  // let go. False when it did not (its thread is left waiting on the sound server).
  virtual bool letGo(std::chrono::milliseconds bound) { return true; }
  // Main thread: the lines its threads have for the stage's error sink since the last call.
  virtual std::vector<std::string> takeReports() { return {}; }
};

// An audio engine over `mixer`. Without a driver it runs on the virtual clock of advance();
// with one, the driver moves the mixer and advance() does nothing.
std::unique_ptr<AudioEngine> makeMixerEngine(std::shared_ptr<Mixer> mixer,
                                             std::unique_ptr<MixerDriver> driver);

}  // namespace shici
