#include "runtime/sound/device_keeper.h"

#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace shici {

using SteadyClock = std::chrono::steady_clock;

namespace {

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
      .count();
}

// A feed older than this: the device is not taking samples.
constexpr std::chrono::milliseconds kFeedGap{100};

}  // namespace

struct DeviceKeeper::Shared {
  std::shared_ptr<Mixer> mixer;
  std::unique_ptr<OutputDevice> device;  // the keeper thread's
  // Lines for the stage's error sink, taken on the main thread (takeReports()).
  std::mutex reportsMutex;
  std::vector<std::string> reports;
  void report(std::string line) {
    std::lock_guard lock(reportsMutex);
    reports.push_back(std::move(line));
  }
  KeeperTiming timing;
  OutputDevice::Feed feed;

  std::atomic<std::int64_t> lastFeed{0};  // steady-clock time of the device's last feed
  std::atomic<bool> missing{false};       // the last open found no device
  std::atomic<bool> toldStall{false};     // that it does not answer, since it last fed

  std::mutex mutex;  // guards what follows
  std::condition_variable changed;
  bool wantOpen = true;
  bool check = false;  // a device came or went
  bool quit = false;
  bool done = false;  // quit, and the device closed
  bool busy = false;  // the keeper thread runs
  bool open = false;
  bool told = false;  // that there is no device, or that it was lost
  std::optional<SteadyClock::time_point> openingSince;  // the keeper is inside open()
  std::thread thread;
};

namespace {

// The keeper thread: does what is asked until nothing is left, then ends.
void keep(const std::shared_ptr<DeviceKeeper::Shared>& s);

}  // namespace

// The silent clock: moves the mixer in real time whenever the device has not taken samples
// for the grace of a start, or at once when there is none.
class DeviceKeeper::Clock {
 public:
  Clock(Shared& shared, SteadyClock::time_point from)
      : shared_(shared), from_(from), thread_([this](std::stop_token stop) { run(stop); }) {}
  ~Clock() {
    thread_.request_stop();
    thread_.join();
  }

 private:
  void run(std::stop_token stop) {
    const auto fast = std::chrono::microseconds(1'000'000 * kMixBlockFrames / SoundData::kRate);
    std::mutex mutex;
    std::condition_variable_any sleep;
    std::unique_lock lock(mutex);
    auto last = SteadyClock::now();
    double carry = 0;
    bool moving = false;
    while (!stop.stop_requested()) {
      sleep.wait_for(lock, stop, moving ? fast : kFeedGap, [] { return false; });
      const auto now = SteadyClock::now();
      const double frames =
          carry + std::chrono::duration<double>(now - last).count() * SoundData::kRate;
      last = now;
      const auto fed = SteadyClock::time_point(std::chrono::nanoseconds(shared_.lastFeed.load()));
      const bool feeding = now - fed < kFeedGap;
      const bool missing = shared_.missing.load();
      // A device that fed and stopped has the grace of a start to come back.
      const auto due = std::max(from_, fed + shared_.timing.startGrace);
      moving = !feeding && (missing || now >= due);
      if (!moving) {
        carry = 0;
        continue;
      }
      if (!missing && !shared_.toldStall.exchange(true))
        shared_.report("audio device not answering; continuing without sound");
      const double whole = std::floor(frames);
      carry = frames - whole;
      shared_.mixer->consume(std::size_t(whole));
    }
  }

  Shared& shared_;
  const SteadyClock::time_point from_;
  std::jthread thread_;  // last: it starts once everything above exists
};

namespace {

void post(const std::shared_ptr<DeviceKeeper::Shared>& s,
          const std::function<void(DeviceKeeper::Shared&)>& change) {
  std::lock_guard lock(s->mutex);
  change(*s);
  if (s->busy || s->done) return;
  s->busy = true;
  if (s->thread.joinable()) s->thread.join();  // it has ended, or is about to
  s->thread = std::thread([s] { keep(s); });
}

void keep(const std::shared_ptr<DeviceKeeper::Shared>& s) {
  OutputDevice& device = *s->device;
  struct Leave {
    OutputDevice& device;
    ~Leave() { device.leaveThread(); }
  } leave{device};
  std::unique_lock lock(s->mutex);
  for (;;) {
    if (s->quit) {
      const bool open = std::exchange(s->open, false);
      lock.unlock();
      if (open) device.close();
      device.shutDown();
      lock.lock();
      s->done = true;
      s->busy = false;
      s->changed.notify_all();
      return;
    }
    if (s->check) {
      s->check = false;
      if (s->open) {
        lock.unlock();
        const bool gone = device.lost();
        if (gone) device.close();
        lock.lock();
        if (gone) {
          s->open = false;
          s->told = true;
          s->report("audio device lost; continuing without sound");
        }
      } else {
        s->missing = false;  // a device may have come: try again, quietly
      }
      continue;
    }
    if (s->wantOpen && !s->open && !s->missing) {
      s->openingSince = SteadyClock::now();
      lock.unlock();
      std::string why;
      const bool opened = device.open(s->feed, &why);
      lock.lock();
      s->openingSince.reset();
      s->open = opened;
      s->missing = !opened;
      if (!opened && !std::exchange(s->told, true))
        s->report("no audio device (" + why + "); continuing without sound");
      continue;
    }
    if (!s->wantOpen && s->open) {
      s->open = false;
      lock.unlock();
      device.close();
      lock.lock();
      continue;
    }
    s->busy = false;
    s->changed.notify_all();
    return;
  }
}

}  // namespace

DeviceKeeper::DeviceKeeper(std::shared_ptr<Mixer> mixer, std::unique_ptr<OutputDevice> device,
                           KeeperTiming timing)
    : shared_(std::make_shared<Shared>()) {
  shared_->mixer = std::move(mixer);
  shared_->device = std::move(device);
  shared_->timing = timing;
  shared_->feed = [s = shared_.get()](float* out, std::size_t frames) {
    s->lastFeed.store(nowNs());
    if (s->toldStall.load(std::memory_order_relaxed)) s->toldStall.store(false);
    s->mixer->mix(out, frames);
  };
  shared_->mixer->setOnStart([this] { wake(); });
  post(shared_, [](Shared&) {});
  startClock();
}

DeviceKeeper::~DeviceKeeper() {
  shared_->mixer->setOnStart(nullptr);
  const bool closed = letGo(shared_->timing.closeBound);
  std::lock_guard lock(shared_->mutex);
  if (!shared_->thread.joinable()) return;
  // A device that does not let go keeps its thread, which keeps what it needs.
  if (closed)
    shared_->thread.join();
  else
    shared_->thread.detach();
}

void DeviceKeeper::startClock() {
  auto from = SteadyClock::now() + shared_->timing.startGrace;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->openingSince) from = *shared_->openingSince + shared_->timing.startGrace;
  }
  clock_.reset();
  clock_ = std::make_unique<Clock>(*shared_, from);
}

void DeviceKeeper::rest() {
  if (resting_) return;
  resting_ = true;
  clock_.reset();
  post(shared_, [](Shared& s) { s.wantOpen = false; });
}

void DeviceKeeper::wake() {
  if (!resting_) return;
  resting_ = false;
  post(shared_, [](Shared& s) { s.wantOpen = true; });
  startClock();
}

void DeviceKeeper::deviceChanged() {
  if (resting_) return;  // a rest ends by opening what is there
  post(shared_, [](Shared& s) { s.check = true; });
}

bool DeviceKeeper::letGo(std::chrono::milliseconds bound) {
  clock_.reset();
  resting_ = true;
  post(shared_, [](Shared& s) { s.quit = true; });
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, bound, [this] { return shared_->done; });
}

bool DeviceKeeper::threadsRunning() const {
  std::lock_guard lock(shared_->mutex);
  return clock_ != nullptr || shared_->busy;
}

std::vector<std::string> DeviceKeeper::takeReports() {
  std::lock_guard lock(shared_->reportsMutex);
  return std::exchange(shared_->reports, {});
}

}  // namespace shici
