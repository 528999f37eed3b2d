#pragma once

// The thread whose state an object is: a debug build checks it where the state is touched,
// and a touch from any other thread writes one line naming what was touched and aborts (a
// race would only show, if at all, as a picture or a tree gone wrong much later). A release
// build keeps nothing and checks nothing: the record is empty and its checks are no code.

#ifndef NDEBUG
#include <atomic>
#include <thread>
#endif

namespace shici {

class OwningThread {
 public:
#ifdef NDEBUG
  static constexpr bool kChecks = false;
#else
  static constexpr bool kChecks = true;
#endif

  // Owned by the thread that makes it.
  OwningThread()
#ifndef NDEBUG
      : owner_(std::this_thread::get_id())
#endif
  {
  }
  // Owned by the first thread that checks it: for state made on one thread and handed to
  // the one that goes on to use it.
  struct FirstToCheck {};
  explicit OwningThread(FirstToCheck) {}
  OwningThread(const OwningThread&) = delete;
  OwningThread& operator=(const OwningThread&) = delete;

  // Aborts, naming `what` ("the display tree"), unless called on the owning thread.
  void check([[maybe_unused]] const char* what) const {
#ifndef NDEBUG
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) claimOrAbort(what);
#endif
  }

 private:
#ifndef NDEBUG
  void claimOrAbort(const char* what) const;
  mutable std::atomic<std::thread::id> owner_{};
#endif
};

}  // namespace shici
