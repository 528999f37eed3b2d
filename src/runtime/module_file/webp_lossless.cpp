#include "runtime/module_file/webp_lossless.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace shici {
namespace {

// Bits in the order the format stores them: from the lowest bit of each byte up.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint32_t bits(int n) {
    std::uint32_t v = 0;
    for (int k = 0; k < n; ++k) v |= std::uint32_t(bit()) << k;
    return v;
  }
  int bit() {
    if (at_ >= size_ * 8) {
      past_ = true;
      return 0;
    }
    const int b = (data_[at_ >> 3] >> (at_ & 7)) & 1;
    ++at_;
    return b;
  }
  bool past() const { return past_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool past_ = false;
};

constexpr int kMaxCodeLength = 15;

// A canonical prefix code, decoded a bit at a time. A code of a single symbol takes no bits.
class PrefixCode {
 public:
  // False when the lengths do not make a whole code (the decoder refuses such a code).
  bool build(const std::vector<int>& lengths) {
    counts_.fill(0);
    symbols_.clear();
    int used = 0, only = 0;
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] > 0) ++counts_[std::size_t(lengths[s])], ++used, only = int(s);
    if (used == 0) return false;
    single_ = used == 1 ? only : -1;
    if (single_ >= 0) return true;
    long left = 1;  // codes still open at each length
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      left = left * 2 - counts_[std::size_t(len)];
      if (left < 0) return false;
    }
    if (left != 0) return false;
    for (int len = 1; len <= kMaxCodeLength; ++len)
      for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] == len) symbols_.push_back(int(s));
    return true;
  }

  int read(BitReader& in) const {
    if (single_ >= 0) return single_;
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code |= in.bit();
      const int count = counts_[std::size_t(len)];
      if (code - first < count) return symbols_[std::size_t(index + code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  std::array<int, kMaxCodeLength + 1> counts_{};
  std::vector<int> symbols_;
  int single_ = -1;
};

constexpr int kCodeLengthOrder[19] = {17, 18, 0, 1,  2,  3,  4,  5,  16, 6,
                                      7,  8,  9, 10, 11, 12, 13, 14, 15};

bool readCode(BitReader& in, int alphabet, PrefixCode* code) {
  std::vector<int> lengths(std::size_t(alphabet), 0);
  if (in.bit()) {  // a simple code: one or two symbols
    const int symbols = int(in.bits(1)) + 1;
    const int first = int(in.bits(in.bit() ? 8 : 1));
    if (first < alphabet) lengths[std::size_t(first)] = 1;
    if (symbols == 2) {
      const int second = int(in.bits(8));
      if (second < alphabet) lengths[std::size_t(second)] = 1;
    }
    return !in.past() && code->build(lengths);
  }
  std::vector<int> lengthLengths(19, 0);
  const int given = int(in.bits(4)) + 4;
  for (int k = 0; k < given; ++k) lengthLengths[std::size_t(kCodeLengthOrder[k])] = int(in.bits(3));
  PrefixCode lengthCode;
  if (in.past() || !lengthCode.build(lengthLengths)) return false;
  int limit = alphabet;
  if (in.bit()) {
    const int bits = 2 + 2 * int(in.bits(3));
    limit = 2 + int(in.bits(bits));
    if (limit > alphabet) return false;
  }
  int previous = 8;
  for (int s = 0; s < alphabet && limit-- > 0;) {
    const int len = lengthCode.read(in);
    if (len < 0 || in.past()) return false;
    if (len < 16) {
      lengths[std::size_t(s++)] = len;
      if (len != 0) previous = len;
      continue;
    }
    static const int kExtra[3] = {2, 3, 7}, kOffset[3] = {3, 3, 11};
    const int repeat = int(in.bits(kExtra[len - 16])) + kOffset[len - 16];
    if (s + repeat > alphabet) return false;
    const int value = len == 16 ? previous : 0;
    for (int k = 0; k < repeat; ++k) lengths[std::size_t(s++)] = value;
  }
  return !in.past() && code->build(lengths);
}

// Reads a length or distance prefix symbol's extra bits.
void skipPrefixValue(BitReader& in, int symbol) {
  if (symbol < 4) return;
  in.bits((symbol - 2) >> 1);
}

std::size_t blocks(int size, int bits) {
  return (std::size_t(size) + (std::size_t(1) << bits) - 1) >> bits;
}

// Reads an entropy-coded image of w x h pixels without meta codes (a transform's or the
// entropy image). Gives the largest group index a literal pixel names ((red << 8) | green):
// copies and colour-cache hits repeat earlier pixels, so they name nothing larger. -1 when
// the stream cannot be read.
long readSubImage(BitReader& in, std::size_t w, std::size_t h) {
  int cacheBits = 0;
  if (in.bit()) {
    cacheBits = int(in.bits(4));
    if (cacheBits < 1 || cacheBits > 11) return -1;
  }
  const int cacheSize = cacheBits ? 1 << cacheBits : 0;
  PrefixCode green, red, blue, alpha, distance;
  if (!readCode(in, 256 + 24 + cacheSize, &green) || !readCode(in, 256, &red) ||
      !readCode(in, 256, &blue) || !readCode(in, 256, &alpha) || !readCode(in, 40, &distance))
    return -1;
  long largest = 0;
  const std::size_t total = w * h;
  for (std::size_t at = 0; at < total;) {
    const int g = green.read(in);
    if (g < 0 || in.past()) return -1;
    if (g < 256) {
      const int r = red.read(in);
      if (r < 0 || blue.read(in) < 0 || alpha.read(in) < 0) return -1;
      largest = std::max<long>(largest, long(r) << 8 | g);
      ++at;
    } else if (g < 256 + 24) {
      const int symbol = g - 256;
      std::size_t length = symbol < 4 ? std::size_t(symbol) + 1 : 0;
      if (symbol >= 4) {
        const int extra = (symbol - 2) >> 1;
        length = ((std::size_t(2 + (symbol & 1)) << extra) | in.bits(extra)) + 1;
      }
      const int d = distance.read(in);
      if (d < 0) return -1;
      skipPrefixValue(in, d);
      at += std::min(length, total - at);
    } else {
      ++at;  // from the colour cache
    }
    if (in.past()) return -1;
  }
  return largest;
}

}  // namespace

std::size_t losslessGroups(const std::uint8_t* data, std::size_t size, int width, int height) {
  BitReader in(data, size);
  std::size_t w = std::size_t(width);
  const std::size_t h = std::size_t(height);
  // Transforms, each at most once, with their images.
  bool seen[4] = {};
  while (in.bit()) {
    const int type = int(in.bits(2));
    if (seen[type]) return 0;
    seen[type] = true;
    if (type == 0 || type == 1) {  // predictor, colour: an image of one pixel a block
      const int bits = int(in.bits(3)) + 2;
      if (readSubImage(in, blocks(int(w), bits), blocks(int(h), bits)) < 0) return 0;
    } else if (type == 3) {  // colour indexing: a palette, and pixels packed by its size
      const int colours = int(in.bits(8)) + 1;
      if (readSubImage(in, std::size_t(colours), 1) < 0) return 0;
      const int pack = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
      w = blocks(int(w), pack);
    }
    if (in.past()) return 0;
  }
  if (in.bit()) {  // a colour cache for the main image
    const int bits = int(in.bits(4));
    if (bits < 1 || bits > 11) return 0;
  }
  if (!in.bit()) return in.past() ? 0 : 1;  // no entropy image: one group
  const int bits = int(in.bits(3)) + 2;
  const long largest = readSubImage(in, blocks(int(w), bits), blocks(int(h), bits));
  return largest < 0 ? 0 : std::size_t(largest) + 1;
}

namespace {

std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

}  // namespace

std::size_t webpGroups(const std::uint8_t* data, std::size_t size) {
  if (size < 20 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WEBP", 4) != 0)
    return 0;
  const std::size_t riff = std::min<std::size_t>(size, std::size_t(le32(data + 4)) + 8);
  int canvasW = 0, canvasH = 0;
  std::size_t most = 0;
  for (std::size_t at = 12; at + 8 <= riff;) {
    const std::uint8_t* chunk = data + at;
    const std::size_t length = le32(chunk + 4);
    if (length > riff - at - 8) return 0;
    const std::uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "VP8X", 4) == 0 && length >= 10) {
      canvasW = int((body[4] | body[5] << 8 | body[6] << 16) + 1);
      canvasH = int((body[7] | body[8] << 8 | body[9] << 16) + 1);
    } else if (std::memcmp(chunk, "VP8L", 4) == 0 && length >= 5 && body[0] == 0x2f) {
      const std::uint32_t word = le32(body + 1);
      const int w = int(word & 0x3fff) + 1, h = int((word >> 14) & 0x3fff) + 1;
      // The header's last bits (alpha, version) end its fifth byte.
      const std::size_t groups = losslessGroups(body + 5, length - 5, w, h);
      if (groups == 0) return std::numeric_limits<std::size_t>::max();
      most = std::max(most, groups);
    } else if (std::memcmp(chunk, "ALPH", 4) == 0 && length >= 1 && (body[0] & 3) == 1) {
      if (canvasW <= 0 || canvasH <= 0) return std::numeric_limits<std::size_t>::max();
      const std::size_t groups = losslessGroups(body + 1, length - 1, canvasW, canvasH);
      if (groups == 0) return std::numeric_limits<std::size_t>::max();
      most = std::max(most, groups);
    }
    at += 8 + length + (length & 1);
  }
  return most;
}

}  // namespace shici
