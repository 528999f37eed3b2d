#pragma once

// The audio device kept off the main thread. Opening a device and closing it wait on the
// sound server, which may take a while or never answer; a keeper thread does both, started
// when there is something to do and ended when there is not, so the main thread never
// waits on the server and a player at rest runs no audio thread at all.
//
// While no device takes samples (none there, one still starting, or one whose server does
// not answer) a silent clock moves the mixer in real time instead, so that sounds end and
// screens go on. A device still starting is given a moment first: positions stay where they
// are, and a sound started meanwhile is heard from its first sample once the device runs.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/sound/mixer.h"

namespace shici {

// An output device as a backend opens it. Every call but the feed comes from the keeper
// thread, and may block for as long as the sound server takes.
class OutputDevice {
 public:
  using Feed = std::function<void(float* out, std::size_t frames)>;
  virtual ~OutputDevice() = default;
  // Opens and starts the default device, which then calls `feed` with interleaved stereo
  // frames from a thread of its own until close(). False with `error` set when there is
  // none.
  virtual bool open(const Feed& feed, std::string* error) = 0;
  virtual void close() = 0;
  // The open device went away (unplugged, or its server stopped).
  virtual bool lost() = 0;
  // After the last close: the backend lets go of the sound system.
  virtual void shutDown() {}
  // The keeper thread ends: the backend frees what it kept for that thread.
  virtual void leaveThread() {}
};

struct KeeperTiming {
  // How long a device that is opening may take before the silent clock moves the mixer.
  std::chrono::milliseconds startGrace{1000};
  // How long the player's end waits for the device to close.
  std::chrono::milliseconds closeBound{1000};
};

class DeviceKeeper final : public MixerDriver {
 public:
  DeviceKeeper(std::shared_ptr<Mixer> mixer, std::unique_ptr<OutputDevice> device,
               KeeperTiming timing = {});
  // Waits at most the close bound; a device that does not let go is left to its thread.
  ~DeviceKeeper() override;
  DeviceKeeper(const DeviceKeeper&) = delete;
  DeviceKeeper& operator=(const DeviceKeeper&) = delete;

  void rest() override;
  void wake() override;
  void deviceChanged() override;
  bool letGo(std::chrono::milliseconds bound) override;
  // What the keeper's threads had to say (a device missing, lost or not answering), one
  // line each, since the last call.
  std::vector<std::string> takeReports() override;

  // Whether a keeper or a clock thread runs now (tests: none at rest).
  bool threadsRunning() const;

  struct Shared;  // what the keeper thread shares with the main thread

 private:
  class Clock;
  void startClock();

  std::shared_ptr<Shared> shared_;  // also the keeper thread's, which may outlive this
  std::unique_ptr<Clock> clock_;    // main thread
  bool resting_ = false;            // main thread
};

}  // namespace shici
