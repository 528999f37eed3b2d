#pragma once

// Reads and validates module files on a thread of its own, so that no tick waits for a
// file; a few helper threads, its own too, decode a module's assets side by side. Results
// are collected on the main thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/module_file/module_reader.h"

namespace shici {

class ClassRegistry;

class Loader {
 public:
  struct Result {
    std::uint64_t ticket = 0;
    std::string path;                  // as resolved against the application folder
    std::unique_ptr<ModuleData> data;  // null on failure
    std::string error;
  };

  // The read-ahead holds at most this many modules, of at most this many decoded bytes in
  // all.
  static constexpr std::size_t kReadAheadModules = 3;
  static constexpr std::size_t kReadAheadBytes = std::size_t(192) << 20;

  Loader(std::string appFolder, const ClassRegistry& classes);
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  void request(std::uint64_t ticket, std::string path);
  // Reads a module in the background ahead of its load; a later request for the same path
  // takes the result at once, or the reason it was refused. A file that changed in between
  // is read again. A few modules at a time, each once while it is held; when all are held,
  // the one read longest ago gives way. What was read ahead is dropped first when memory
  // runs short.
  void prefetch(std::string path);
  // Results that are ready; with `wait`, first waits until every request is done.
  std::vector<Result> take(bool wait);
  bool idle() const;
  // Runs job(0) .. job(count - 1) side by side on helper threads of the kind that decode a
  // module's assets, started for the call and joined before it returns: jobs as long as
  // decoding a picture, two of them already worth a helper.
  void runAll(std::size_t count, const std::function<void(std::size_t)>& job);
  // What the read-ahead holds now: modules and their decoded bytes (for tests).
  std::pair<std::size_t, std::size_t> readAhead() const;

 private:
  void run();
  void serve(Result& r);
  class Crew;  // the helper threads

  std::string appFolder_;
  const ClassRegistry& classes_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  struct Prefetched {
    std::unique_ptr<ModuleData> data;
    std::string error;        // why it was refused, when it was
    std::int64_t stamp = 0;   // the file's size and time when it was read
    std::uint64_t order = 0;  // of the hints, the first 1
    bool done = false;
    bool abandoned = false;  // a load read it meanwhile
  };
  std::int64_t stampOf(const std::string& path) const;
  std::size_t heldBytes() const;  // decoded bytes of what was read ahead
  void dropPrefetched();

  std::deque<std::pair<std::uint64_t, std::string>> queue_;  // ticket 0: a prefetch
  std::map<std::string, Prefetched> prefetched_;
  std::uint64_t prefetchCount_ = 0;
  std::vector<Result> results_;
  int busy_ = 0;
  bool stopping_ = false;
  std::unique_ptr<Crew> crew_;
  std::thread thread_;
};

}  // namespace shici
