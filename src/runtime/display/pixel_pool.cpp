/*
 * Large image surfaces get page-rounded anonymous mappings, and the mapping of one that has ended
 * serves a later surface instead of being unmapped. Making a surface takes a kept block, resizes
 * it or maps a new one, and ties it to the surface as cairo user data; cairo's destroy callback
 * then brings the block back. The pool and its living surfaces share one state behind a mutex, so
 * surfaces may end on other threads or after the pool. Small requests and failed ones fall back to
 * surfaces cairo allocates itself.
 */
#include "runtime/display/pixel_pool.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace shici {

#ifdef __linux__

namespace {

// Rounds up to whole pages: with pages of 4096 bytes, 300000 becomes 74 pages, 303104 bytes.
std::size_t pageRounded(std::size_t bytes) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

struct Block {
  void* at = nullptr;
  std::size_t bytes = 0;
};

Block fresh(std::size_t bytes) {
  void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return at == MAP_FAILED ? Block{} : Block{at, bytes};
}

void release(const Block& b) {
  if (b.at) munmap(b.at, b.bytes);
}

// `b` made `bytes` long: a shorter block keeps its pages and gains fresh ones at the end; a
// longer one gives its tail back.
Block resized(Block b, std::size_t bytes) {
  if (b.bytes == bytes) return b;
  void* at = mremap(b.at, b.bytes, bytes, MREMAP_MAYMOVE);
  if (at != MAP_FAILED) return Block{at, bytes};
  // A failed mremap leaves the old mapping in place, so it is unmapped before a new one is asked
  // for.
  release(b);
  return fresh(bytes);
}

}  // namespace

struct PixelPool::State {
  std::mutex mutex;
  std::size_t limit;
  // The sum of `bytes` over `blocks`; both change together under `mutex`.
  std::size_t kept = 0;
  std::vector<Block> blocks;  // in the order they came back
  bool open = true;           // false once the pool has ended

  explicit State(std::size_t limit) : limit(limit) {}

  // The kept block that fits `bytes` best: the smallest as long, else the longest.
  Block take(std::size_t bytes) {
    std::lock_guard lock(mutex);
    auto best = blocks.end();
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
      const bool fits = it->bytes >= bytes;
      if (best == blocks.end()) {
        best = it;
        continue;
      }
      const bool bestFits = best->bytes >= bytes;
      // With 300K, 500K and 900K kept, a request for 400K gets the 500K block; with only 200K and
      // 300K kept it gets the 300K one, which the caller then grows.
      if (fits ? (!bestFits || it->bytes < best->bytes) : (!bestFits && it->bytes > best->bytes))
        best = it;
    }
    if (best == blocks.end()) return {};
    Block b = *best;
    blocks.erase(best);
    kept -= b.bytes;
    return b;
  }

  // A block that would take the total over the limit is unmapped itself; those already kept stay.
  void giveBack(const Block& b) {
    {
      std::lock_guard lock(mutex);
      if (open && kept + b.bytes <= limit) {
        blocks.push_back(b);
        kept += b.bytes;
        return;
      }
    }
    release(b);
  }

  // Blocks are picked under the lock but unmapped after it, so threads ending surfaces don't wait
  // for munmap.
  void trim(std::size_t bytes) {
    std::vector<Block> gone;
    {
      std::lock_guard lock(mutex);
      while (kept > bytes && !blocks.empty()) {
        kept -= blocks.front().bytes;
        gone.push_back(blocks.front());
        blocks.erase(blocks.begin());
      }
    }
    for (const Block& b : gone) release(b);
  }
};

// What a surface made in the pool holds: its memory, and where the memory goes back to.
struct PixelPool::Lent {
  // Keeps the state, and its mutex, alive for a surface that outlives the pool.
  std::shared_ptr<State> pool;
  Block block;
};

namespace {
const cairo_user_data_key_t kLentKey{};
}  // namespace

void PixelPool::ended(void* data) {
  auto* lent = static_cast<Lent*>(data);
  lent->pool->giveBack(lent->block);
  delete lent;
}

PixelPool::PixelPool(std::size_t limit) : state_(std::make_shared<State>(limit)) {}

PixelPool::~PixelPool() {
  {
    // Closed before trimming: a surface ending between the two steps would otherwise leave a block
    // behind in the emptied pool.
    std::lock_guard lock(state_->mutex);
    state_->open = false;
  }
  state_->trim(0);
}

cairo_surface_t* PixelPool::make(cairo_format_t format, int width, int height) {
  constexpr int kLargest = 32767;  // a side cairo takes
  const int stride = cairo_format_stride_for_width(format, width);
  // The signs are checked before the casts, as cairo gives a stride of -1 for a width or format it
  // refuses.
  if (stride <= 0 || height <= 0 || width > kLargest || height > kLargest ||
      std::size_t(stride) * std::size_t(height) < kSmallest)
    return cairo_image_surface_create(format, width, height);
  const std::size_t bytes = pageRounded(std::size_t(stride) * std::size_t(height));
  Block b = state_->take(bytes);
  b = b.at ? resized(b, bytes) : fresh(bytes);
  if (!b.at) return cairo_image_surface_create(format, width, height);  // cairo tells why
  cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(b.at),
                                                           format, width, height, stride);
  auto* lent = new (std::nothrow) Lent{state_, b};
  if (!lent || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kLentKey, lent, &PixelPool::ended) != CAIRO_STATUS_SUCCESS) {
    // The surface goes before its memory does. `ended` was not attached, so the block is given
    // back just once, here.
    cairo_surface_destroy(s);
    delete lent;
    state_->giveBack(b);
    return cairo_image_surface_create(format, width, height);
  }
  return s;
}

// Leaves the limit as it is, so surfaces ending later may fill the pool up to it again.
void PixelPool::keepAtMost(std::size_t bytes) {
  state_->trim(bytes);
}

std::size_t PixelPool::kept() const {
  std::lock_guard lock(state_->mutex);
  return state_->kept;
}

void PixelPool::setLimit(std::size_t limit) {
  {
    std::lock_guard lock(state_->mutex);
    state_->limit = limit;
  }
  state_->trim(limit);
}

#else  // Without anonymous mappings to resize, surfaces come from cairo and nothing is kept.

struct PixelPool::State {};
struct PixelPool::Lent {};
void PixelPool::ended(void*) {}

PixelPool::PixelPool(std::size_t) {}
PixelPool::~PixelPool() = default;

cairo_surface_t* PixelPool::make(cairo_format_t format, int width, int height) {
  return cairo_image_surface_create(format, width, height);
}

void PixelPool::keepAtMost(std::size_t) {}

std::size_t PixelPool::kept() const {
  return 0;
}

void PixelPool::setLimit(std::size_t) {}

#endif

}  // namespace shici
