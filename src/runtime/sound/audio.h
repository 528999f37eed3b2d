#pragma once

// The audio engine: the mixer and its output, and the factory of library sounds. One per
// stage. Every playback carries the id of the module whose code started it, so that unload
// and stop can silence a module's sounds, and the robot can list what is sounding.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/module/owner_id.h"
#include "runtime/sound/sound.h"

namespace shici {

// What went wrong with a module's sound, or with the audio device (kDevice: owner 0 and no
// sound), for the stage to tell or act on.
struct SoundFault {
  enum class Kind { kDamagedData, kWatcherFailed, kDevice };
  Kind kind;
  OwnerId owner;
  std::string sound;  // its name in the module
  std::string what;   // the reason, or the watcher's exception
};

// Sound tied to a clip's frames. A clip that starts playing, or is sent to a frame, starts
// the sound from the position that frame stands for; while it plays on, the frames follow
// the sound's clock (paced()), so that an output clock a little fast or slow, or a device
// that takes a moment to start, moves the picture by a frame now and then and never makes
// the sound jump.
class TimelineSound {
 public:
  virtual ~TimelineSound() = default;
  // Called by the clip after every frame change, play and stop. `frame` is the clip's
  // current frame, `startFrame` the frame at which the sound begins.
  virtual void sync(int frame, bool playing) = 0;
  // At a tick that would move the clip from `current` to `current + 1`: the frame the
  // sound has reached, which the clip moves to (passing through the frames between), or
  // `current` while the sound has not reached the next one. `current + 1` when no sound
  // plays.
  virtual int paced(int current) const = 0;
  virtual void stop() = 0;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // Headless: positions advance only through advance(), exactly.
  static std::unique_ptr<AudioEngine> createVirtual();
  // The real device through SDL; with no device, a silent output that still advances in
  // real time (one line on standard error says so). `backendLock`, when given, is held
  // around every start, stop, opening and closing of the sound system, so that a capture
  // device sharing it never does those at the same time.
  static std::unique_ptr<AudioEngine> createDevice(std::shared_ptr<std::mutex> backendLock = {});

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
  // Main thread: where faults of sounds go (from deliverCompletions()).
  virtual void setFaultSink(std::function<void(const SoundFault&)> sink) = 0;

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
  // Main thread, at the end: lets the output go, waiting at most `boundMs` for the device.
  // False when the device did not let go: its sound server hangs, and the process should
  // end without shutting the sound system down.
  virtual bool letGo(double boundMs) { return true; }
};

}  // namespace shici
