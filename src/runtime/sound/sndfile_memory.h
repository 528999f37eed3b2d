#pragma once

// libsndfile over bytes in memory: a module's asset read in place, or an encoder's output
// grown as it is written.

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace shici {

struct MemoryFile {
  std::span<const std::uint8_t> in;          // reading
  std::vector<std::uint8_t>* out = nullptr;  // writing
  sf_count_t pos = 0;

  sf_count_t size() const { return out ? sf_count_t(out->size()) : sf_count_t(in.size()); }
  const std::uint8_t* data() const { return out ? out->data() : in.data(); }
};

// The callbacks for sf_open_virtual, whose user data is a MemoryFile.
SF_VIRTUAL_IO memoryIo();

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

}  // namespace shici
