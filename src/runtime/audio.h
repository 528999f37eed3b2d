#pragma once

// The audio engine: the mixer and its output, and the factory of library sounds. One per
// stage. Every playback carries the id of the module whose code started it, so that unload
// and stop can silence a module's sounds, and the robot can list what is sounding.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/sound.h"

namespace shici {

using OwnerId = std::uint64_t;  // a module's id; never reused within a run

// Sound tied to a clip's frames: while the clip plays, the sound plays from the position
// that its current frame stands for; the frames lead and the sound follows.
class TimelineSound {
 public:
  virtual ~TimelineSound() = default;
  // Called by the clip after every frame change, play and stop. `frame` is the clip's
  // current frame, `startFrame` the frame at which the sound begins.
  virtual void sync(int frame, bool playing) = 0;
  virtual void stop() = 0;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // Headless: positions advance only through advance(), exactly.
  static std::unique_ptr<AudioEngine> createVirtual();
  // The real device through SDL; with no device, a silent output that still advances in
  // real time (one line on standard error says so).
  static std::unique_ptr<AudioEngine> createDevice();

  // Virtual clock only: consume `ms` of audio. Ignored by device-driven engines.
  virtual void advance(double ms) = 0;

  virtual std::unique_ptr<Sound> makeSound(std::shared_ptr<const SoundData> data, OwnerId owner,
                                           std::string moduleName, std::string soundName) = 0;
  virtual std::unique_ptr<TimelineSound> makeTimelineSound(std::shared_ptr<const SoundData> data,
                                                           OwnerId owner, std::string moduleName,
                                                           std::string clipName, int startFrame,
                                                           double fps) = 0;

  // Unload and stop: silences every playback of the owner within the current buffer and
  // forgets its watchers.
  virtual void stopOwner(OwnerId owner) = 0;

  // Main thread, between ticks: runs the watchers of playbacks that reached their end.
  virtual void deliverCompletions() = 0;

  // "sound MODULE SOUND MS" for each playback that is sounding, sorted.
  virtual std::vector<std::string> soundingLines() const = 0;

  // Device events (device removed or added), from the backend's event loop.
  virtual void deviceChanged() {}

  // Whether nothing sounds and no completion waits to be delivered.
  virtual bool idle() const = 0;
  // Main thread: nothing will sound for a while. A device-driven engine may let its output
  // go (its thread stops waking); the next start takes it up again before it sounds.
  virtual void rest() {}
  // Main thread, on input: an output at rest takes its device up again now, so that the
  // sound a click may start does not wait for the device to open.
  virtual void wake() {}
  // Main thread: paused, nothing is heard and no playback moves on until resumed; sounds
  // may still start, and wait.
  virtual void setPaused(bool paused) {}
};

}  // namespace shici
