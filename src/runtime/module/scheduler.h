#pragma once

// The scheduler: the stage's clock, its timers and its per-tick handlers. Every entry
// belongs to a module (its owner id) and goes with endOwner(). Timers due at the same time
// run in the order they were started.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/module/owner_id.h"

namespace shici {

using TimerId = std::uint32_t;

class Scheduler {
 public:
  struct Timer {
    TimerId id;
    OwnerId owner;
    double due;
    std::uint64_t seq;
    std::function<void()> fn;
  };

  double now() const { return now_; }
  // Moves the clock forward; never back.
  void advanceClock(double to);

  // A timer due `ms` from now (a negative delay counts as none).
  TimerId startTimer(OwnerId owner, double ms, std::function<void()> fn);
  void cancelTimer(TimerId id);
  // Removes and returns the first timer due at or before `upTo`, if any.
  std::optional<Timer> takeDue(double upTo);
  // The earliest timer's due time; `otherwise` when there is none.
  double nextDue(double otherwise) const;

  // A handler run after every tick; one per (key, handler) pair. `first` puts it before the
  // others.
  void onTick(OwnerId owner, const void* key, std::string_view handler, std::function<void()> fn,
              bool first = false);
  void removeTick(const void* key, std::string_view handler);
  // Runs every tick handler registered when the call began and still registered when its
  // turn comes.
  void runTickHandlers();

  void endOwner(OwnerId owner);
  std::size_t timerCount(OwnerId owner) const;
  std::size_t tickHandlerCount(OwnerId owner) const;
  bool hasTickHandlers() const { return !tickHandlers_.empty(); }

 private:
  struct TickHandler {
    std::uint64_t id;
    OwnerId owner;
    const void* key;
    std::string handler;
    std::function<void()> fn;
  };

  double now_ = 0;
  std::vector<Timer> timers_;
  TimerId lastTimer_ = 0;
  std::uint64_t timerSeq_ = 0;
  std::vector<TickHandler> tickHandlers_;
  std::uint64_t lastHandler_ = 0;
};

}  // namespace shici
