#include "runtime/pixel_cache.h"

#include <malloc.h>

#include <algorithm>
#include <vector>

#include "runtime/display.h"

namespace shici {
namespace {

const cairo_user_data_key_t kCacheKey{};

}  // namespace

PixelCache::Frame::Frame(PixelCache& cache, cairo_t* cr) : cache_(cache), cr_(cr) {
  ++cache_.frame_;
  cairo_set_user_data(cr_, &kCacheKey, &cache_, nullptr);
}

PixelCache::Frame::~Frame() {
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
  // About to decode: room is made first, so that old pictures go before new ones come.
  if (image->heldBytes() == 0) shed(std::size_t(image->width()) * std::size_t(image->height()) * 4);
  Entry& e = entries_[image.get()];
  // An image that ended may have left its address to this one.
  if (e.image.owner_before(image) || image.owner_before(e.image)) e.image = image;
  e.frame = frame_;
}

void PixelCache::decodeAhead(const std::vector<std::shared_ptr<const Image>>& pictures) {
  std::vector<const Image*> prepared;
  for (const auto& image : pictures) {
    if (image->heldBytes() != 0) continue;
    use(image);  // room first, as a draw makes it
    if (image->prepareDecode(&pool_)) prepared.push_back(image.get());
  }
  if (prepared.empty()) return;
  (runAll_ ? runAll_ : RunAll(runInOrder))(prepared.size(),
                                           [&](std::size_t k) { prepared[k]->decodePrepared(); });
  for (const Image* image : prepared) image->finishDecode(&pool_);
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
