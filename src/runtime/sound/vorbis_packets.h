#pragma once

// Ogg Vorbis packets checked against their pages before anything is decoded: damage that
// the pages' checksums let through (packets rewritten and the checksums made right again)
// shows as packets that are not audio, or whose block sizes do not add up to the sample
// positions their pages state. Reads the packets' framing and first byte only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/sound/ogg_pages.h"

namespace shici {

// The largest Vorbis comment header taken: tags only, never pictures.
inline constexpr std::size_t kMaxVorbisComments = 64u << 10;

// `pages` are those of `bytes`, each whole and of one logical stream. True for a stream that
// is not Vorbis (another decoder judges it). False with `error` set on the first fault.
bool checkVorbisPackets(std::span<const std::uint8_t> bytes, const std::vector<OggPage>& pages,
                        std::string* error);

}  // namespace shici
