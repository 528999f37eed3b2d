#include "runtime/loader.h"

#include <filesystem>

namespace shici {

Loader::Loader(std::string appFolder, const ClassRegistry& classes)
    : appFolder_(std::move(appFolder)), classes_(classes), thread_([this] { run(); }) {}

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
    r.path = job.second;
    std::string full = (std::filesystem::path(appFolder_) / job.second).string();
    r.data = readModuleFile(full, classes_, &r.error);
    {
      std::lock_guard lock(mutex_);
      results_.push_back(std::move(r));
      --busy_;
    }
    done_.notify_all();
  }
}

}  // namespace shici
