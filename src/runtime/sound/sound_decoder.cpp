/*
 * Turns the bytes of a sound file into SoundData, or into null and an error text. The container is
 * checked first, then libsndfile opens the bytes in memory and its reported format is bounded
 * before any sample buffer is sized from it. A long Vorbis sound, when the caller shares ownership
 * of its bytes, is returned still compressed. Anything else is read in chunks, checked for damage,
 * folded to at most two channels and resampled as a whole. The entry points differ in who owns the
 * bytes, and all go through one wrapper that turns exceptions into error texts.
 */
#include "runtime/sound/sound_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "runtime/platform/platform.h"
#include "runtime/sound/ogg_pages.h"
#include "runtime/sound/resampler.h"
#include "runtime/sound/sndfile_memory.h"
#include "runtime/sound/sound_stream.h"
#include "runtime/sound/vorbis_packets.h"

namespace shici {
namespace {

// Longer than any narration; a bound on what a small hostile file may make us allocate.
constexpr double kMaxSeconds = 30 * 60;
// 512 MiB, tested against the file's size before the read buffer is allocated.
constexpr std::size_t kMaxFileBytes = 512u << 20;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::uint32_t readLe32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// A WAV whose data chunk runs past the end of the file: libsndfile would quietly shorten it.
bool checkWav(std::span<const std::uint8_t> bytes, std::string* error) {
  // Starts after the RIFF tag, the size and the WAVE tag, which checkContainer has already
  // matched.
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::uint32_t size = readLe32(bytes.data() + at + 4);
    bool data = std::memcmp(bytes.data() + at, "data", 4) == 0;
    std::size_t left = bytes.size() - at - 8;
    if (data) {
      // 0 and 0xffffffff are what streaming writers leave; let libsndfile judge those.
      if (size != 0 && size != 0xffffffffu && size > left) {
        setError(error, "truncated WAV data (" + std::to_string(left) + " of " +
                            std::to_string(size) + " bytes)");
        return false;
      }
      return true;
    }
    // A chunk before the data that overruns the file leaves no place to look for the next one, so
    // it is reported as a missing data chunk.
    if (size > left) break;
    // Chunks are padded to an even length: one of 5 bytes moves the walk on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  setError(error, "corrupt WAV file (no data chunk)");
  return false;
}

// One logical stream: a chain (or a multiplexed file) may change its channels or its rate
// from one stream to the next, which no decoder here follows.
bool checkOgg(std::span<const std::uint8_t> bytes, std::string* error) {
  std::vector<OggPage> pages;
  if (!walkOggPages(bytes, &pages, error)) return false;
  const auto streams = std::count_if(pages.begin(), pages.end(),
                                     [](const OggPage& p) { return p.flags & kOggFirstPage; });
  // Each logical stream opens with a page flagged as first, so counting those flags counts the
  // streams.
  if (streams > 1) {
    setError(error, "Ogg file of " + std::to_string(streams) +
                        " chained or multiplexed streams (one is supported)");
    return false;
  }
  return checkVorbisPackets(bytes, pages, error);
}

// Goes by the leading bytes alone. Other formats pass unchecked and are left for libsndfile to
// accept or refuse.
bool checkContainer(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return checkOgg(bytes, error);
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return checkWav(bytes, error);
  return true;
}

// Sounds longer than this at their own rate stay compressed, when they are Ogg Vorbis.
constexpr double kStreamSeconds = 8;

// `bytes` is what gets decoded; `keep` is the owner of those same bytes, or null when the caller
// only lent them. Without an owner the result can't refer to them later, so even a long sound is
// decoded whole.
std::shared_ptr<const SoundData> decode(std::span<const std::uint8_t> bytes,
                                        std::shared_ptr<const std::vector<std::uint8_t>> keep,
                                        std::string* error, std::size_t maxBytes) {
  if (bytes.empty()) {
    setError(error, "empty sound data");
    return nullptr;
  }
  if (!checkContainer(bytes, error)) return nullptr;

  // Declared before the handle, so that it outlives it: libsndfile holds its address until
  // sf_close.
  MemoryFile file{bytes};
  SF_VIRTUAL_IO io = memoryIo();
  SF_INFO info{};
  SndfilePtr sf(sf_open_virtual(&io, SFM_READ, &info, &file));
  if (!sf) {
    setError(error, std::string("unreadable sound data (") + sf_strerror(nullptr) + ")");
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 64) {
    setError(error, "unsupported channel count " + std::to_string(info.channels));
    return nullptr;
  }
  if (info.samplerate < 1000 || info.samplerate > 768000) {
    setError(error, "unsupported sample rate " + std::to_string(info.samplerate));
    return nullptr;
  }

  // Frames at the stream's rate: within the length limit, and within `maxBytes` once at
  // 48 kHz.
  const double share = double(maxBytes) / sizeof(float) / (info.channels == 1 ? 1 : 2) *
                       info.samplerate / SoundData::kRate;
  // For example, 3,840,000 bytes allow 480,000 stereo float frames at 48 kHz, which is 10 s; at a
  // source rate of 24 kHz that makes 240,000 frames here.
  const std::size_t maxFrames = std::size_t(std::min(kMaxSeconds * info.samplerate, share));
  auto tooLong = [&]() -> std::shared_ptr<const SoundData> {
    setError(error,
             share < kMaxSeconds * info.samplerate
                 ? "sound decodes to more than its allowance"
                 : "sound longer than " + std::to_string(int(kMaxSeconds / 60)) + " minutes");
    return nullptr;
  };
  // Mono stays mono; anything wider is folded to stereo.
  const int channels = info.channels == 1 ? 1 : 2;
  const bool vorbis = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
  // At 44.1 kHz this takes more than 352,800 frames; exactly 8 s is still decoded whole.
  if (keep && vorbis && info.frames > kStreamSeconds * info.samplerate) {
    // No sample is decoded on this path, so the length is judged by the frame count libsndfile
    // reports.
    if (std::size_t(info.frames) > maxFrames) return tooLong();
    auto compressed = std::make_shared<CompressedSound>();
    compressed->bytes = std::move(keep);
    compressed->rate = info.samplerate;
    compressed->channels = info.channels;
    auto sound = std::make_shared<SoundData>();
    sound->channels = channels;
    if (info.samplerate == SoundData::kRate) {
      sound->compressedFrames = std::size_t(info.frames);
    } else {
      compressed->resampler = std::make_shared<Resampler>(info.samplerate, channels);
      // The length is stored in 48 kHz frames: 441,000 frames at 44.1 kHz become 480,000.
      sound->compressedFrames = compressed->resampler->outputFrames(std::uint64_t(info.frames));
    }
    sound->compressed = std::move(compressed);
    return sound;
  }
  constexpr std::size_t kChunk = 4096;
  std::vector<float> chunk(kChunk * info.channels);
  std::vector<float> samples;
  // The reported count is only a hint for reserving. One beyond the limit reserves nothing, and
  // the loop below enforces the limit on what is really decoded.
  if (info.frames > 0 && std::size_t(info.frames) <= maxFrames)
    samples.reserve(info.frames * channels);
  for (;;) {
    sf_count_t got = sf_readf_float(sf.get(), chunk.data(), kChunk);
    if (got <= 0) break;
    const std::size_t at = samples.size();
    samples.resize(at + std::size_t(got) * channels);
    // Looks at the samples before folding, where averaging could bring a damaged one back under
    // the level.
    if (std::size_t bad = damagedSample(chunk.data(), std::size_t(got) * info.channels);
        bad != SIZE_MAX) {
      // `at` counts folded samples and `bad` source samples, so each is divided by its own channel
      // count to give frames.
      setError(error, damagedAt(at / channels + bad / info.channels, info.samplerate));
      return nullptr;
    }
    toMixerChannels(chunk.data(), std::size_t(got), info.channels, samples.data() + at);
    if (samples.size() / channels > maxFrames) return tooLong();
  }
  // The read loop stops alike at the end and on a failure; only the error code tells them apart.
  if (int code = sf_error(sf.get()); code != SF_ERR_NO_ERROR) {
    setError(error, std::string("corrupt sound data (") + sf_error_number(code) + ")");
    return nullptr;
  }

  auto sound = std::make_shared<SoundData>();
  sound->channels = channels;
  sound->samples = info.samplerate == SoundData::kRate
                       ? std::move(samples)
                       : resample(samples, channels, info.samplerate);
  return sound;
}

// Callers get null and a message where decoding throws, running out of memory included.
std::shared_ptr<const SoundData> decodeCatching(
    std::span<const std::uint8_t> bytes, std::shared_ptr<const std::vector<std::uint8_t>> keep,
    std::string* error, std::size_t maxBytes) {
  try {
    return decode(bytes, std::move(keep), error, maxBytes);
  } catch (const std::bad_alloc&) {
    setError(error, "out of memory while decoding sound");
  } catch (const std::exception& e) {
    setError(error, std::string("sound decoding failed (") + e.what() + ")");
  }
  return nullptr;
}

}  // namespace

// Returns the index of the first bad sample in the interleaved run, or SIZE_MAX when there is
// none, since 0 is a valid index.
std::size_t damagedSample(const float* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!(std::abs(samples[i]) <= kDamagedLevel)) return i;  // also NaN
  return SIZE_MAX;
}

// `frame` counts at `rate`, the source's own: frame 66,150 at 44,100 Hz reads "1.50".
std::string damagedAt(std::size_t frame, int rate) {
  char at[32];
  std::snprintf(at, sizeof at, "%.2f", double(frame) / rate);
  return std::string("damaged sound data at ") + at + " s (samples far past full scale)";
}

// More than two channels fold into two: even-numbered ones left, odd right, averaged, so
// that a centre channel (where speech sits in surround layouts) is kept and nothing clips.
void toMixerChannels(const float* in, std::size_t frames, int channels, float* o) {
  if (channels <= 2) {
    std::copy(in, in + frames * channels, o);
    return;
  }
  // Five channels give three on the left (0, 2, 4) and two on the right (1, 3), so each side has
  // its own divisor.
  int left = (channels + 1) / 2, right = channels / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    float l = 0, r = 0;
    for (int c = 0; c < channels; ++c) (c % 2 ? r : l) += in[i * channels + c];
    o[2 * i] = l / left;
    o[2 * i + 1] = r / right;
  }
}

std::shared_ptr<const SoundData> decodeSound(std::span<const std::uint8_t> bytes,
                                             std::string* error, std::size_t maxBytes) {
  return decodeCatching(bytes, nullptr, error, maxBytes);
}

std::shared_ptr<const SoundData> decodeSound(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                             std::string* error, std::size_t maxBytes) {
  if (!bytes) {
    setError(error, "empty sound data");
    return nullptr;
  }
  // The view is taken before the pointer is moved from; it stays valid because the vector itself
  // does not move.
  std::span<const std::uint8_t> view(*bytes);
  return decodeCatching(view, std::move(bytes), error, maxBytes);
}

std::shared_ptr<const SoundData> readSoundFile(const std::string& path, std::string* error) {
  try {
    // Opened at the end, so that tellg() gives the size; the seek back to 0 must come before the
    // read.
    std::ifstream in(platform::fromUtf8(path), std::ios::binary | std::ios::ate);
    if (!in) {
      setError(error, path + ": cannot open");
      return nullptr;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > kMaxFileBytes) {
      setError(error, path + ": too large or unreadable");
      return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
      setError(error, path + ": read failed");
      return nullptr;
    }
    std::string why;
    // The vector is local and only lent, so a file's sound is decoded whole whatever its length.
    auto sound = decodeSound(bytes, &why);
    if (!sound) setError(error, path + ": " + why);
    return sound;
  } catch (const std::exception& e) {
    setError(error, path + ": " + e.what());
  }
  return nullptr;
}

}  // namespace shici
