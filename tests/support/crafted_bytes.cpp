#include "support/crafted_bytes.h"

#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace shici::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes silentFlac(int rate, int channels, int seconds) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("shici-flac-" + std::to_string(getpid()));
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sf) throw std::runtime_error(sf_strerror(nullptr));
  const std::vector<short> zeros(std::size_t(rate) * channels);
  for (int k = 0; k < seconds; ++k) sf_writef_short(sf, zeros.data(), rate);
  sf_close(sf);
  std::ifstream in(file, std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(file);
  return bytes;
}

namespace {

// Bits, lowest first, as a lossless WebP stores them.
struct BitWriter {
  Bytes bytes;
  int used = 8;  // of the last byte
  void put(std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) {
      if (used == 8) bytes.push_back(0), used = 0;
      bytes.back() |= std::uint8_t(((v >> k) & 1) << used++);
    }
  }
  // A prefix code's `length`-bit code for `value`: its highest bit first.
  void code(std::uint32_t value, int length) {
    for (int k = length - 1; k >= 0; --k) put(value >> k, 1);
  }
};

// A prefix code of the one symbol 0: no bits where it is used.
void oneSymbolCode(BitWriter& w) {
  w.put(1, 1), w.put(0, 1), w.put(0, 1), w.put(0, 1);  // simple, one symbol, of one bit: 0
}

// A prefix code giving each of the values 0..255 of an alphabet of `size` 8 bits.
void eightBitCode(BitWriter& w, int size) {
  static const int kOrder[12] = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8};
  w.put(0, 1);       // normal
  w.put(12 - 4, 4);  // lengths of the code-length code, up to that of length 8
  for (int s : kOrder) w.put(s == 0 || s == 8 ? 1 : 0, 3);
  w.put(0, 1);                                       // a length for every symbol
  for (int s = 0; s < size; ++s) w.put(s < 256, 1);  // '1': length 8, '0': unused
}

}  // namespace

Bytes webpOfManyGroups(int side) {
  BitWriter w;
  w.put(0x2f, 8), w.put(side - 1, 14), w.put(side - 1, 14), w.put(0, 1), w.put(0, 3);
  w.put(0, 1);               // no transform
  w.put(0, 1);               // no colour cache
  w.put(1, 1), w.put(0, 3);  // an entropy image, 4 x 4 pixels a block
  w.put(0, 1);               // its own colour cache: none
  eightBitCode(w, 256 + 24);
  eightBitCode(w, 256);
  for (int k = 0; k < 3; ++k) oneSymbolCode(w);  // blue, alpha, distance
  const int groups = (side / 4) * (side / 4);
  for (int g = 0; g < groups; ++g) w.code(g & 255, 8), w.code(g >> 8, 8);  // green, red
  for (int g = 0; g < groups; ++g)
    for (int k = 0; k < 5; ++k) oneSymbolCode(w);
  // Every pixel then takes no bits.
  Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
  const auto le32 = [&](std::size_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
  };
  le32(w.bytes.size());
  out.insert(out.end(), w.bytes.begin(), w.bytes.end());
  if (w.bytes.size() & 1) out.push_back(0);
  const std::size_t riff = out.size() - 8;
  for (int k = 0; k < 4; ++k) out[4 + k] = std::uint8_t(riff >> (8 * k));
  return out;
}

}  // namespace shici::testing
