/*
 * Lets libsndfile read from a span or write to a growing vector through a MemoryFile passed as
 * user data. All the callbacks share its one position, which a read or write moves on by the bytes
 * it handled.
 */
#include "runtime/sound/sndfile_memory.h"

#include <algorithm>
#include <cstring>

namespace shici {
namespace {

sf_count_t memLength(void* user) {
  return static_cast<MemoryFile*>(user)->size();
}

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size() : 0;
  sf_count_t to = base + offset;
  // A position past the end is accepted: a read there returns 0, and a write fills the gap with
  // zeros through its resize.
  if (to < 0) return -1;
  f->pos = to;
  return to;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  if (count <= 0 || f->pos >= f->size()) return 0;
  sf_count_t n = std::min(count, f->size() - f->pos);
  std::memcpy(ptr, f->data() + f->pos, std::size_t(n));
  f->pos += n;
  return n;
}

sf_count_t memWrite(const void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  if (!f->out || count <= 0) return 0;
  std::size_t end = std::size_t(f->pos + count);
  // Grows only when needed, so a write after seeking back overwrites in place.
  if (end > f->out->size()) f->out->resize(end);
  std::memcpy(f->out->data() + f->pos, ptr, std::size_t(count));
  f->pos += count;
  return count;
}

sf_count_t memTell(void* user) {
  return static_cast<MemoryFile*>(user)->pos;
}

}  // namespace

SF_VIRTUAL_IO memoryIo() {
  return {memLength, memSeek, memRead, memWrite, memTell};
}

}  // namespace shici
