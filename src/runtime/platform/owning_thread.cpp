#include "runtime/platform/owning_thread.h"

#include <cstdio>
#include <cstdlib>

namespace shici {

#ifndef NDEBUG
void OwningThread::claimOrAbort(const char* what) const {
  std::thread::id none;
  if (owner_.compare_exchange_strong(none, std::this_thread::get_id(), std::memory_order_relaxed))
    return;  // the first check: this thread owns it from now on
  std::fprintf(stderr, "shici: %s was touched on a thread that does not own it\n", what);
  std::fflush(stderr);
  std::abort();
}
#endif

}  // namespace shici
