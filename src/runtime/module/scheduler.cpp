#include "runtime/module/scheduler.h"

#include <algorithm>

namespace shici {

void Scheduler::advanceClock(double to) {
  now_ = std::max(now_, to);
}

TimerId Scheduler::startTimer(OwnerId owner, double ms, std::function<void()> fn) {
  TimerId id = ++lastTimer_;
  timers_.push_back({id, owner, now_ + std::max(0.0, ms), ++timerSeq_, std::move(fn)});
  return id;
}

void Scheduler::cancelTimer(TimerId id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
}

std::optional<Scheduler::Timer> Scheduler::takeDue(double upTo) {
  auto first = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->due > upTo) continue;
    if (first == timers_.end() || it->due < first->due ||
        (it->due == first->due && it->seq < first->seq))
      first = it;
  }
  if (first == timers_.end()) return std::nullopt;
  Timer timer = std::move(*first);
  timers_.erase(first);
  return timer;
}

double Scheduler::nextDue(double otherwise) const {
  double next = otherwise;
  for (auto& t : timers_) next = std::min(next, t.due);
  return next;
}

void Scheduler::onTick(OwnerId owner, const void* key, std::string_view handler,
                       std::function<void()> fn, bool first) {
  for (auto& h : tickHandlers_)
    if (h.key == key && h.handler == handler) return;
  TickHandler h{++lastHandler_, owner, key, std::string(handler), std::move(fn)};
  if (first)
    tickHandlers_.insert(tickHandlers_.begin(), std::move(h));
  else
    tickHandlers_.push_back(std::move(h));
}

void Scheduler::removeTick(const void* key, std::string_view handler) {
  std::erase_if(tickHandlers_,
                [&](const TickHandler& h) { return h.key == key && h.handler == handler; });
}

void Scheduler::runTickHandlers() {
  auto handlers = tickHandlers_;
  for (auto& h : handlers) {
    bool still = std::any_of(tickHandlers_.begin(), tickHandlers_.end(),
                             [&](const TickHandler& x) { return x.id == h.id; });
    if (still) h.fn();
  }
}

void Scheduler::endOwner(OwnerId owner) {
  std::erase_if(timers_, [&](const Timer& t) { return t.owner == owner; });
  std::erase_if(tickHandlers_, [&](const TickHandler& h) { return h.owner == owner; });
}

std::size_t Scheduler::timerCount(OwnerId owner) const {
  return std::count_if(timers_.begin(), timers_.end(), [&](auto& t) { return t.owner == owner; });
}

std::size_t Scheduler::tickHandlerCount(OwnerId owner) const {
  return std::count_if(tickHandlers_.begin(), tickHandlers_.end(),
                       [&](auto& h) { return h.owner == owner; });
}

}  // namespace shici
