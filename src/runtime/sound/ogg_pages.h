#pragma once

// Ogg pages: the container's own framing, checked before any decoder sees the bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shici {

struct OggPage {
  std::size_t offset, size;
  std::uint8_t flags;  // kOggFirstPage, kOggLastPage
};
inline constexpr std::uint8_t kOggFirstPage = 0x02;  // the first page of a logical stream
inline constexpr std::uint8_t kOggLastPage = 0x04;   // its last

// The checksum of `size` bytes of a page, with its checksum field counted as zero.
std::uint32_t oggPageChecksum(const std::uint8_t* page, std::size_t size);

// Walks every page: each must be whole with a matching checksum, and the last must close
// the stream. Fills `pages` when given. Returns false and sets `error` on the first fault.
bool walkOggPages(std::span<const std::uint8_t> bytes, std::vector<OggPage>* pages,
                  std::string* error);

// Sets every page's stream serial number (recomputing each checksum). Nothing happens to
// bytes that are not a whole, sound Ogg stream.
void setOggSerial(std::vector<std::uint8_t>* bytes, std::uint32_t serial);

}  // namespace shici
