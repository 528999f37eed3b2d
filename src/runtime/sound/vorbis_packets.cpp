#include "runtime/sound/vorbis_packets.h"

#include <vorbis/codec.h>

#include <cstring>
#include <memory>

namespace shici {
namespace {

constexpr std::size_t kOggHeader = 27;
constexpr std::size_t kMaxSetupHeader = 1u << 20;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::int64_t granuleOf(const std::uint8_t* page) {
  std::int64_t g = 0;
  std::memcpy(&g, page + 6, 8);  // little-endian on every machine this runs on
  return g;
}

// libvorbis's header state, cleared however the check ends.
struct VorbisHeaders {
  vorbis_info info;
  vorbis_comment comment;
  VorbisHeaders() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~VorbisHeaders() {
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  VorbisHeaders(const VorbisHeaders&) = delete;
  VorbisHeaders& operator=(const VorbisHeaders&) = delete;
};

}  // namespace

bool checkVorbisPackets(std::span<const std::uint8_t> bytes, const std::vector<OggPage>& pages,
                        std::string* error) {
  if (pages.empty()) return true;
  VorbisHeaders headers;
  std::vector<std::uint8_t> packet;  // a header packet, gathered whole
  std::size_t index = 0;             // of the packet under way
  std::size_t size = 0;              // its bytes so far
  std::uint8_t first[2] = {0, 0};    // an audio packet's first bytes: its type and mode
  long previousBlock = 0;
  std::int64_t samples = 0;  // decoded by the end of the last whole packet
  std::int64_t offset = 0;   // the stream's first stated position less what its packets gave
  bool positioned = false;
  for (const OggPage& page : pages) {
    const std::uint8_t* p = bytes.data() + page.offset;
    const std::uint8_t* body = p + kOggHeader + p[26];
    bool ended = false;  // a packet ended on this page
    for (std::size_t s = 0; s < p[26]; ++s) {
      const std::size_t lace = p[kOggHeader + s];
      if (index < 3) {
        if (size + lace > (index == 1 ? kMaxVorbisComments : kMaxSetupHeader)) {
          setError(error, index == 1 ? "Vorbis comment header past " +
                                           std::to_string(kMaxVorbisComments >> 10) + " KiB"
                                     : "Vorbis setup header past 1 MiB");
          return false;
        }
        packet.insert(packet.end(), body, body + lace);
      } else {
        for (std::size_t k = 0; k < lace && size + k < 2; ++k) first[size + k] = body[k];
      }
      body += lace;
      size += lace;
      if (lace == 255) continue;
      // A whole packet.
      if (index < 3) {
        if (index == 0 && (packet.size() < 7 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0))
          return true;  // not Vorbis
        ogg_packet op{};
        op.packet = packet.data();
        op.bytes = long(packet.size());
        op.b_o_s = index == 0;
        op.packetno = ogg_int64_t(index);
        if (vorbis_synthesis_headerin(&headers.info, &headers.comment, &op) != 0) {
          setError(error, "damaged Vorbis header at byte " + std::to_string(page.offset));
          return false;
        }
        packet.clear();
      } else if (size > 0) {
        ogg_packet op{};
        op.packet = first;
        op.bytes = long(std::min<std::size_t>(size, 2));
        const long block = vorbis_packet_blocksize(&headers.info, &op);
        if (block <= 0) {
          setError(error, "damaged Vorbis audio at byte " + std::to_string(page.offset) +
                              " (a packet that is not audio)");
          return false;
        }
        if (previousBlock) samples += previousBlock / 4 + block / 4;
        previousBlock = block;
        ended = true;
      }
      ++index;
      size = 0;
    }
    const std::int64_t granule = granuleOf(p);
    if (!ended || granule < 0 || index <= 3 || (page.flags & kOggLastPage)) continue;
    // The first stated position may start the stream late (a cut from a longer one); every
    // later one is what the packets add up to. The last page may state less (trimmed).
    if (!positioned) {
      offset = granule - samples;
      positioned = true;
    } else if (granule != samples + offset) {
      setError(error, "damaged Vorbis audio at byte " + std::to_string(page.offset) +
                          " (its packets do not add up to the page's position)");
      return false;
    }
  }
  return true;
}

}  // namespace shici
