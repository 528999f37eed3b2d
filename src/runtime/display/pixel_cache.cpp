#include "runtime/display/pixel_cache.h"

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/display/display.h"

namespace shici {
namespace {

const cairo_user_data_key_t kCacheKey{};

}  // namespace

PixelCache::Frame::Frame(PixelCache& cache, cairo_t* cr) : cache_(cache), cr_(cr) {
  ++cache_.frame_;
  cairo_set_user_data(cr_, &kCacheKey, &cache_, nullptr);
}

// Pictures decoding on other threads while the frame that will draw them draws on.
struct PixelCache::Decoding {
  std::vector<std::shared_ptr<const Image>> images;  // in the order they will be drawn
  std::vector<bool> finished;                        // kept by the drawing thread
  std::mutex mutex;
  std::condition_variable decoded;
  std::vector<bool> done;  // under `mutex`: filled by the decoding threads
  std::thread runner;      // hands the pictures to the lent threads, one of them itself

  void waitFor(std::size_t k) {
    std::unique_lock lock(mutex);
    decoded.wait(lock, [&] { return bool(done[k]); });
  }
};

PixelCache::PixelCache(std::size_t budget) : budget_(budget), pool_(budget) {}

PixelCache::~PixelCache() {
  finishDecoding();
}

PixelCache::Frame::~Frame() {
  cache_.finishDecoding();
  cache_.tellFailures();
  cairo_set_user_data(cr_, &kCacheKey, nullptr, nullptr);
  const std::size_t held = cache_.shed(0);
  cache_.pool_.keepAtMost(held < cache_.budget_ ? cache_.budget_ - held : 0);
}

PixelCache* PixelCache::of(cairo_t* cr) {
  return static_cast<PixelCache*>(cairo_get_user_data(cr, &kCacheKey));
}

void PixelCache::lend(cairo_t* from, cairo_t* to) {
  if (PixelCache* cache = of(from)) cairo_set_user_data(to, &kCacheKey, cache, nullptr);
}

void PixelCache::use(const std::shared_ptr<const Image>& image) {
  for (auto& d : decoding_) {
    for (std::size_t k = 0; k < d->images.size(); ++k) {
      if (d->images[k] != image || d->finished[k]) continue;
      d->waitFor(k);
      image->finishDecode(&pool_);
      d->finished[k] = true;
    }
  }
  // About to decode: room is made first, so that old pictures go before new ones come.
  if (image->heldBytes() == 0) shed(std::size_t(image->width()) * std::size_t(image->height()) * 4);
  Entry& e = entries_[image.get()];
  // An image that ended may have left its address to this one.
  if (e.image.owner_before(image) || image.owner_before(e.image)) e.image = image;
  e.frame = frame_;
}

void PixelCache::decodeAhead(const std::vector<std::shared_ptr<const Image>>& pictures) {
  auto d = std::make_unique<Decoding>();
  for (const auto& image : pictures) {
    if (image->heldBytes() != 0) continue;  // decoded, or decoding already
    use(image);                             // room first, as a draw makes it
    if (image->prepareDecode(&pool_)) d->images.push_back(image);
  }
  if (d->images.empty()) return;
  const std::size_t count = d->images.size();
  d->finished.assign(count, false);
  d->done.assign(count, false);
  if (runAll_) {
    Decoding* on = d.get();
    try {
      d->runner = std::thread([on, runAll = runAll_, count] {
        // Pictures left undecoded when the lent threads throw are ones that do not decode
        // (told when they are finished): nothing may leave this thread, and every picture
        // is marked done.
        const auto finished = [on](std::size_t k) {
          {
            std::lock_guard lock(on->mutex);
            on->done[k] = true;
          }
          on->decoded.notify_all();
        };
        try {
          runAll(count, [on, &finished](std::size_t k) {
            on->images[k]->decodePrepared();
            finished(k);
          });
        } catch (...) {
        }
        for (std::size_t k = 0; k < count; ++k) finished(k);
      });
      decoding_.push_back(std::move(d));
      return;
    } catch (const std::system_error&) {
      // No thread to be had: decoded here and now.
    }
  }
  for (const auto& image : d->images) image->decodePrepared();
  for (const auto& image : d->images) image->finishDecode(&pool_);
}

void PixelCache::tellFailures() {
  for (auto& [key, e] : entries_) {
    if (e.frame != frame_) continue;
    const auto image = e.image.lock();
    if (!image || !image->failureToTell()) continue;
    const std::string line = image->name() + " does not decode; it is not shown";
    if (errorSink_)
      errorSink_(line);
    else
      std::fprintf(stderr, "shici: %s\n", line.c_str());
  }
}

void PixelCache::finishDecoding() {
  for (auto& d : decoding_) {
    d->runner.join();
    for (std::size_t k = 0; k < d->images.size(); ++k)
      if (!d->finished[k]) d->images[k]->finishDecode(&pool_);
  }
  decoding_.clear();
}

std::size_t PixelCache::heldBytes() const {
  std::size_t held = 0;
  for (auto& [key, e] : entries_)
    if (auto image = e.image.lock()) held += image->heldBytes();
  return held;
}

std::size_t PixelCache::shed(std::size_t need) {
  std::size_t held = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto image = it->second.image.lock();
    const std::size_t bytes = image ? image->heldBytes() : 0;
    if (bytes == 0) {  // ended, or holds nothing: noted again when next drawn
      it = entries_.erase(it);
      continue;
    }
    held += bytes;
    ++it;
  }
  if (held + need <= budget_) return held;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<const Image>>> old;
  for (auto& [key, e] : entries_)
    if (e.frame != frame_)
      if (auto image = e.image.lock()) old.emplace_back(e.frame, std::move(image));
  std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [frame, image] : old) {
    if (held + need <= budget_) break;
    const std::size_t before = image->heldBytes();
    image->dropPixels();
    held -= before - image->heldBytes();
    if (image->heldBytes() == 0) entries_.erase(image.get());
  }
#ifdef __GLIBC__
  // Pixels too small for the pool come and go in blocks too; hand their pages back.
  malloc_trim(0);
#endif
  return held;
}

}  // namespace shici
