#pragma once

// Ogg streams damaged in ways the container's own checks let through, for the sound tests
// and the crafted module files.

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/sound/ogg_pages.h"
#include "runtime/sound/sndfile_memory.h"

namespace shici {

inline void fixOggChecksum(std::vector<std::uint8_t>& ogg, const OggPage& page) {
  std::uint8_t* p = ogg.data() + page.offset;
  std::memset(p + 22, 0, 4);
  const std::uint32_t sum = oggPageChecksum(p, page.size);
  for (int k = 0; k < 4; ++k) p[22 + k] = std::uint8_t(sum >> (8 * k));
}

// Scrambles the packets of every page from `fraction` of the pages on, and makes each
// page's checksum right again: a recording damaged halfway, then "repaired". With
// `spareFirstBytes`, each packet keeps its first byte (its type and block size), so that the
// packets still add up to their pages' positions: damage found only once decoded.
inline void scrambleOgg(std::vector<std::uint8_t>& ogg, double fraction, bool spareFirstBytes) {
  std::vector<OggPage> pages;
  std::string why;
  if (!walkOggPages(ogg, &pages, &why)) throw std::runtime_error(why);
  std::mt19937 rng(5);
  for (std::size_t k = std::size_t(double(pages.size()) * fraction); k < pages.size(); ++k) {
    const OggPage& page = pages[k];
    const std::uint8_t* header = ogg.data() + page.offset;
    std::size_t at = page.offset + 27 + header[26];
    bool starts = !(header[5] & 0x01);  // a packet starts here, not continued from before
    for (std::size_t s = 0; s < header[26]; ++s) {
      const std::size_t lace = header[27 + s];
      for (std::size_t i = 0; i < lace; ++i)
        if (!(spareFirstBytes && starts && i == 0)) ogg[at + i] = std::uint8_t(rng());
      at += lace;
      starts = lace < 255;
    }
    fixOggChecksum(ogg, page);
  }
}

// Half a second of mono Ogg Vorbis whose comment header holds `commentBytes` bytes.
inline std::vector<std::uint8_t> oggWithComment(std::size_t commentBytes) {
  std::vector<std::uint8_t> bytes;
  MemoryFile file{{}, &bytes};
  SF_VIRTUAL_IO io = memoryIo();
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SndfilePtr sf(sf_open_virtual(&io, SFM_WRITE, &info, &file));
  if (!sf) throw std::runtime_error("no Ogg Vorbis encoder");
  const std::string comment(commentBytes, 'x');
  sf_set_string(sf.get(), SF_STR_COMMENT, comment.c_str());
  std::vector<float> silence(11025);
  sf_writef_float(sf.get(), silence.data(), sf_count_t(silence.size()));
  sf.reset();
  return bytes;
}

// `second` chained after `first`, as its own logical stream.
inline std::vector<std::uint8_t> chainOgg(std::vector<std::uint8_t> first,
                                          std::vector<std::uint8_t> second) {
  setOggSerial(&second, 0x5eca1);
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace shici
