/*
 * Checks an Ogg file's framing page by page, and rewrites stream serials. The walk takes each
 * page's length from the page's own header, compares the stored checksum with a computed one, and
 * so learns where the next page must begin. The serial rewrite runs the same walk first and
 * touches nothing unless the whole file passes it.
 */
#include "runtime/sound/ogg_pages.h"

#include <array>
#include <cstring>

namespace shici {
namespace {

// Entry i is what byte i leaves after eight shifts, high bit first. Entry 1 is 0x04c11db7 itself:
// its single bit reaches the top only at the eighth shift.
constexpr std::array<std::uint32_t, 256> makeOggCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
    table[i] = r;
  }
  return table;
}
constexpr auto kOggCrcTable = makeOggCrcTable();

std::uint32_t crcStep(std::uint32_t crc, std::uint8_t b) {
  return (crc << 8) ^ kOggCrcTable[((crc >> 24) ^ b) & 0xff];
}

void writeLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

constexpr std::size_t kOggHeader = 27;
constexpr std::size_t kChecksumAt = 22;

std::uint32_t readLe32(const std::uint8_t* p) {
  // The cast keeps a top byte of 0x80 or more out of an int's sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

std::uint32_t oggPageChecksum(const std::uint8_t* page, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i)
    crc = crcStep(crc, i >= kChecksumAt && i < kChecksumAt + 4 ? 0 : page[i]);
  return crc;
}

// libvorbis would skip a damaged page and play on with a hole; a page is checked whole.
bool walkOggPages(std::span<const std::uint8_t> bytes, std::vector<OggPage>* pages,
                  std::string* error) {
  std::size_t at = 0;
  std::uint8_t lastFlags = 0;
  while (at < bytes.size()) {
    const std::uint8_t* p = bytes.data() + at;
    std::size_t left = bytes.size() - at;
    if (left < kOggHeader || std::memcmp(p, "OggS", 4) != 0) {
      setError(error, left < kOggHeader ? "truncated Ogg page at byte " + std::to_string(at)
                                        : "corrupt Ogg data at byte " + std::to_string(at));
      return false;
    }
    std::size_t segments = p[26];
    // The segment table must be wholly present before its entries are summed. With two segments of
    // 255 and 10 bytes the page takes 27 + 2 + 265 = 294 bytes.
    if (left < kOggHeader + segments) {
      setError(error, "truncated Ogg page at byte " + std::to_string(at));
      return false;
    }
    std::size_t size = kOggHeader + segments;
    for (std::size_t i = 0; i < segments; ++i) size += p[kOggHeader + i];
    if (left < size) {
      setError(error, "truncated Ogg page at byte " + std::to_string(at));
      return false;
    }
    if (oggPageChecksum(p, size) != readLe32(p + kChecksumAt)) {
      setError(error, "corrupt Ogg page at byte " + std::to_string(at) + " (bad checksum)");
      return false;
    }
    lastFlags = p[5];
    if (pages) pages->push_back({at, size, p[5]});
    at += size;
  }
  // Empty input ends here too, since no page has set the flag.
  if (!(lastFlags & kOggLastPage)) {
    setError(error, "truncated Ogg stream (no end-of-stream page)");
    return false;
  }
  return true;
}

void setOggSerial(std::vector<std::uint8_t>* bytes, std::uint32_t serial) {
  std::vector<OggPage> pages;
  if (!walkOggPages(*bytes, &pages, nullptr)) return;
  for (const OggPage& page : pages) {
    std::uint8_t* p = bytes->data() + page.offset;
    // The serial goes in first, because the checksum covers it.
    writeLe32(p + 14, serial);
    writeLe32(p + kChecksumAt, oggPageChecksum(p, page.size));
  }
}

}  // namespace shici
