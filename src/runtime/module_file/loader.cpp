#include "runtime/module_file/loader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/platform/platform.h"

namespace shici {

// Threads that join the loader thread in decoding one module's assets. They exist only
// while that module decodes, so an idle player keeps none.
class Loader::Crew {
 public:
  explicit Crew(std::size_t helpers) : helpers_(helpers) {}

  // Fewer than `fewest` jobs run faster in order than with helpers started for them.
  // A job that throws on a helper stops the helpers taking more; once they are joined, the
  // first exception goes on from this thread, which is the caller's to catch (on the loader
  // thread, it is the file's refusal). Nothing leaves a helper.
  void runAll(std::size_t count, const std::function<void(std::size_t)>& job, std::size_t fewest) {
    if (helpers_ == 0 || count < fewest) return runInOrder(count, job);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    auto work = [&] {
      try {
        for (std::size_t k; (k = next++) < count;) job(k);
      } catch (...) {
        next = count;
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
      }
    };
    {
      std::vector<std::jthread> crew;
      try {
        for (std::size_t t = 0; t < std::min(helpers_, count - 1); ++t) crew.emplace_back(work);
      } catch (const std::system_error&) {
        // No thread to be had: those started, and this one, do the work.
      }
      work();
    }  // the helpers join here
    if (failure) std::rethrow_exception(failure);
  }

 private:
  std::size_t helpers_;
};

Loader::Loader(std::string appFolder, const ClassRegistry& classes)
    : appFolder_(std::move(appFolder)),
      classes_(classes),
      crew_(std::make_unique<Crew>(
          std::min<std::size_t>(3, std::max(1u, std::thread::hardware_concurrency()) - 1))),
      thread_([this] { run(); }) {}

Loader::~Loader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Loader::request(std::uint64_t ticket, std::string path) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(ticket, std::move(path));
  }
  wake_.notify_one();
}

void Loader::prefetch(std::string path) {
  {
    std::lock_guard lock(mutex_);
    // Each module once, and a few at a time: read-ahead is a help, never a cost that grows.
    // When every slot is taken, the one read longest ago that no load took gives way: the
    // newest hints are the likeliest to be wanted, and modules that were never opened do not
    // keep their slots for good.
    if (prefetched_.count(path)) return;
    if (prefetched_.size() >= kReadAheadModules) {
      auto oldest = prefetched_.end();
      for (auto it = prefetched_.begin(); it != prefetched_.end(); ++it)
        if (it->second.done &&
            (oldest == prefetched_.end() || it->second.order < oldest->second.order))
          oldest = it;
      if (oldest == prefetched_.end()) return;  // all still reading
      prefetched_.erase(oldest);
    }
    prefetched_[path].order = ++prefetchCount_;
    queue_.emplace_back(0, std::move(path));
  }
  wake_.notify_one();
}

std::size_t Loader::heldBytes() const {
  std::size_t held = 0;
  for (auto& [path, p] : prefetched_)
    if (p.data) held += p.data->decodedBytes;
  return held;
}

std::pair<std::size_t, std::size_t> Loader::readAhead() const {
  std::lock_guard lock(mutex_);
  std::size_t held = 0;
  for (auto& [path, p] : prefetched_) held += p.data != nullptr;
  return {held, heldBytes()};
}

void Loader::dropPrefetched() {
  for (auto& [path, p] : prefetched_) p.data.reset();
}

std::int64_t Loader::stampOf(const std::string& path) const {
  std::error_code ec;
  std::filesystem::path full = platform::fromUtf8(appFolder_) / platform::fromUtf8(path);
  auto size = std::filesystem::file_size(full, ec);
  if (ec) return -1;
  auto time = std::filesystem::last_write_time(full, ec);
  if (ec) return -1;
  return static_cast<std::int64_t>(size) * 1000003 + time.time_since_epoch().count();
}

std::vector<Loader::Result> Loader::take(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait) done_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
  std::vector<Result> out = std::move(results_);
  results_.clear();
  return out;
}

bool Loader::idle() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() && busy_ == 0 && results_.empty();
}

void Loader::runAll(std::size_t count, const std::function<void(std::size_t)>& job) {
  crew_->runAll(count, job, 2);  // pictures: two already pay for a helper
}

void Loader::run() {
  for (;;) {
    std::pair<std::uint64_t, std::string> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
    }
    Result r;
    r.ticket = job.first;
    r.path = std::move(job.second);
    // Nothing may leave this thread: whatever goes wrong is the file's refusal.
    try {
      serve(r);
    } catch (const std::bad_alloc&) {
      r.data.reset();
      r.error = kOutOfMemory;
    } catch (const std::exception& e) {
      r.data.reset();
      r.error = std::string("it cannot be read (") + e.what() + ")";
    }
    {
      std::lock_guard lock(mutex_);
      if (r.ticket != 0) {
        results_.push_back(std::move(r));
      } else if (auto it = prefetched_.find(r.path); it != prefetched_.end() && !it->second.done) {
        // A read ahead that threw: its slot is released, not kept waiting for good.
        prefetched_.erase(it);
      }
      --busy_;
    }
    done_.notify_all();
  }
}

void Loader::serve(Result& r) {
  if (r.ticket != 0) {
    std::lock_guard lock(mutex_);
    auto it = prefetched_.find(r.path);
    if (it != prefetched_.end() && it->second.done) {
      const bool same = it->second.stamp == stampOf(r.path);
      // What the read-ahead found, good or bad, stands for the unchanged file; a read that
      // ran out of memory is tried again.
      const bool fresh = same && (it->second.data ||
                                  (!it->second.error.empty() && it->second.error != kOutOfMemory));
      if (fresh) {
        r.data = std::move(it->second.data);
        r.error = std::move(it->second.error);
      }
      prefetched_.erase(it);
      if (fresh) return;
    } else if (it != prefetched_.end()) {
      it->second.abandoned = true;  // read here; the read-ahead keeps nothing
    }
  }
  const std::string full =
      platform::toUtf8(platform::fromUtf8(appFolder_) / platform::fromUtf8(r.path));
  const std::int64_t stamp = stampOf(r.path);
  const RunAll runAll = [this](std::size_t count, const std::function<void(std::size_t)>& job) {
    crew_->runAll(count, job, 4);  // a few assets: most are small
  };
  r.data = readModuleFile(full, classes_, &r.error, runAll);
  if (!r.data && r.ticket != 0 && r.error == kOutOfMemory) {
    // What was read ahead goes first when memory is short.
    {
      std::lock_guard lock(mutex_);
      dropPrefetched();
    }
    r.error.clear();
    r.data = readModuleFile(full, classes_, &r.error, runAll);
  }
  if (r.ticket == 0) {
    std::lock_guard lock(mutex_);
    Prefetched& p = prefetched_[r.path];
    p.done = true;
    p.stamp = stamp;
    p.error = r.error;
    if (!p.abandoned && r.data && heldBytes() + r.data->decodedBytes <= kReadAheadBytes)
      p.data = std::move(r.data);
    if (p.abandoned) prefetched_.erase(r.path);
    r.data.reset();
  }
}

}  // namespace shici
