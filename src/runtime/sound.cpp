#include "runtime/sound.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <numeric>

namespace shici {
namespace {

// Longer than any narration; a bound on what a small hostile file may make us allocate.
constexpr double kMaxSeconds = 30 * 60;
constexpr std::size_t kMaxFileBytes = 512u << 20;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// --- Ogg page checks -----------------------------------------------------------------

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

std::uint32_t oggCrc(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i)
    crc = (crc << 8) ^ kOggCrcTable[((crc >> 24) ^ data[i]) & 0xff];
  return crc;
}

std::uint32_t readLe32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
void writeLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

struct OggPage {
  std::size_t offset, size;
  std::uint8_t flags;
};

constexpr std::size_t kOggHeader = 27;

// Walks every page: each must be whole with a matching checksum, and the last must close
// the stream. libvorbis would skip a damaged page and play on with a hole.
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
    std::array<std::uint8_t, 4> zero{};
    std::uint32_t crc = oggCrc(p, 22);
    for (std::uint8_t b : zero) crc = (crc << 8) ^ kOggCrcTable[((crc >> 24) ^ b) & 0xff];
    for (std::size_t i = 26; i < size; ++i)
      crc = (crc << 8) ^ kOggCrcTable[((crc >> 24) ^ p[i]) & 0xff];
    if (crc != readLe32(p + 22)) {
      setError(error, "corrupt Ogg page at byte " + std::to_string(at) + " (bad checksum)");
      return false;
    }
    lastFlags = p[5];
    if (pages) pages->push_back({at, size, p[5]});
    at += size;
  }
  if (!(lastFlags & 0x04)) {
    setError(error, "truncated Ogg stream (no end-of-stream page)");
    return false;
  }
  return true;
}

// libsndfile draws the stream serial number at random; a fixed one makes the encoder's
// output reproducible. Each page's checksum covers the serial, so it is recomputed.
void fixOggSerial(std::vector<std::uint8_t>* bytes) {
  std::vector<OggPage> pages;
  if (!walkOggPages(*bytes, &pages, nullptr)) return;
  constexpr std::uint32_t kSerial = 0x5348'4943;
  for (const OggPage& page : pages) {
    std::uint8_t* p = bytes->data() + page.offset;
    writeLe32(p + 14, kSerial);
    writeLe32(p + 22, 0);
    writeLe32(p + 22, oggCrc(p, page.size));
  }
}

// A WAV whose data chunk runs past the end of the file: libsndfile would quietly shorten it.
bool checkWav(std::span<const std::uint8_t> bytes, std::string* error) {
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
    if (size > left) break;
    at += 8 + size + (size & 1);
  }
  setError(error, "corrupt WAV file (no data chunk)");
  return false;
}

bool checkContainer(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    return walkOggPages(bytes, nullptr, error);
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return checkWav(bytes, error);
  return true;
}

// --- libsndfile virtual I/O ------------------------------------------------------------

struct MemoryFile {
  std::span<const std::uint8_t> in;          // reading
  std::vector<std::uint8_t>* out = nullptr;  // writing
  sf_count_t pos = 0;

  sf_count_t size() const { return out ? sf_count_t(out->size()) : sf_count_t(in.size()); }
  const std::uint8_t* data() const { return out ? out->data() : in.data(); }
};

sf_count_t memLength(void* user) {
  return static_cast<MemoryFile*>(user)->size();
}

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size() : 0;
  sf_count_t to = base + offset;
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
  if (end > f->out->size()) f->out->resize(end);
  std::memcpy(f->out->data() + f->pos, ptr, std::size_t(count));
  f->pos += count;
  return count;
}

sf_count_t memTell(void* user) {
  return static_cast<MemoryFile*>(user)->pos;
}

SF_VIRTUAL_IO memoryIo() {
  return {memLength, memSeek, memRead, memWrite, memTell};
}

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// --- channels and rate -----------------------------------------------------------------

// More than two channels fold into two: even-numbered ones left, odd right, averaged, so
// that a centre channel (where speech sits in surround layouts) is kept and nothing clips.
void appendStereo(const float* in, std::size_t frames, int channels, std::vector<float>* out) {
  std::size_t base = out->size();
  out->resize(base + frames * 2);
  float* o = out->data() + base;
  if (channels == 1) {
    for (std::size_t i = 0; i < frames; ++i) o[2 * i] = o[2 * i + 1] = in[i];
    return;
  }
  if (channels == 2) {
    std::copy(in, in + frames * 2, o);
    return;
  }
  int left = (channels + 1) / 2, right = channels / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    float l = 0, r = 0;
    for (int c = 0; c < channels; ++c) (c % 2 ? r : l) += in[i * channels + c];
    o[2 * i] = l / left;
    o[2 * i + 1] = r / right;
  }
}

double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// Windowed-sinc (Kaiser) resampling of interleaved stereo, done once at decode time. The
// ratio is kept as an exact fraction so that long sounds do not drift; the kernel has one
// phase per distinct output position when there are few, as for every common rate.
std::vector<float> resample(const std::vector<float>& in, int channels, int rate) {
  const int out = SoundData::kRate;
  const std::size_t inFrames = in.size() / channels;
  std::uint64_t g = std::gcd(rate, out);
  std::uint64_t p = rate / g, q = out / g;  // input step per output frame: p / q
  std::size_t outFrames = std::size_t((std::uint64_t(inFrames) * q + p / 2) / p);

  constexpr int kHalfTaps = 16;
  constexpr double kBeta = 7.0;
  double cutoff = 0.9 * std::min(1.0, double(out) / rate);
  int half = int(std::ceil(kHalfTaps / std::min(1.0, double(out) / rate)));
  int width = 2 * half;
  std::uint64_t phases = std::min<std::uint64_t>(q, 2048);

  std::vector<float> kernel(phases * width);
  const double i0Beta = besselI0(kBeta);
  for (std::uint64_t j = 0; j < phases; ++j) {
    double frac = double(j) / phases;
    double sum = 0;
    for (int t = 0; t < width; ++t) {
      double x = frac - (t - half + 1);  // distance from input frame ip + (t - half + 1)
      double s = x == 0 ? 1.0 : std::sin(M_PI * cutoff * x) / (M_PI * cutoff * x);
      double r = x / half;
      double w = std::abs(r) >= 1 ? 0.0 : besselI0(kBeta * std::sqrt(1 - r * r)) / i0Beta;
      kernel[j * width + t] = float(s * w);
      sum += s * w;
    }
    for (int t = 0; t < width; ++t) kernel[j * width + t] = float(kernel[j * width + t] / sum);
  }

  // Zero frames on both sides spare the inner loop any bounds checks.
  std::vector<float> padded(in.size() + std::size_t(half) * 2 * channels + 4 * channels, 0.0f);
  std::copy(in.begin(), in.end(), padded.begin() + half * channels);

  std::vector<float> result(outFrames * channels);
  for (std::size_t n = 0; n < outFrames; ++n) {
    std::uint64_t pos = n * p;
    std::uint64_t ip = pos / q, rem = pos % q;
    std::uint64_t j = phases == q ? rem : (rem * phases + q / 2) / q;
    if (j == phases) ++ip, j = 0;
    const float* k = kernel.data() + j * width;
    // Input frame ip - half + 1 sits at padded frame ip + 1.
    const float* x = padded.data() + (ip + 1) * channels;
    if (channels == 1) {
      float m = 0;
      for (int t = 0; t < width; ++t) m += k[t] * x[t];
      result[n] = m;
      continue;
    }
    float l = 0, r = 0;
    for (int t = 0; t < width; ++t) {
      l += k[t] * x[2 * t];
      r += k[t] * x[2 * t + 1];
    }
    result[2 * n] = l;
    result[2 * n + 1] = r;
  }
  return result;
}

std::shared_ptr<const SoundData> decode(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    setError(error, "empty sound data");
    return nullptr;
  }
  if (!checkContainer(bytes, error)) return nullptr;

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

  const std::size_t maxFrames = std::size_t(kMaxSeconds * info.samplerate);
  constexpr std::size_t kChunk = 4096;
  std::vector<float> chunk(kChunk * info.channels);
  // Mono stays mono; anything wider is folded to stereo.
  const int channels = info.channels == 1 ? 1 : 2;
  std::vector<float> stereo;
  if (info.frames > 0 && std::size_t(info.frames) <= maxFrames)
    stereo.reserve(info.frames * channels);
  for (;;) {
    sf_count_t got = sf_readf_float(sf.get(), chunk.data(), kChunk);
    if (got <= 0) break;
    if (channels == 1)
      stereo.insert(stereo.end(), chunk.begin(), chunk.begin() + got);
    else
      appendStereo(chunk.data(), std::size_t(got), info.channels, &stereo);
    if (stereo.size() / channels > maxFrames) {
      setError(error, "sound longer than " + std::to_string(int(kMaxSeconds / 60)) + " minutes");
      return nullptr;
    }
  }
  if (int code = sf_error(sf.get()); code != SF_ERR_NO_ERROR) {
    setError(error, std::string("corrupt sound data (") + sf_error_number(code) + ")");
    return nullptr;
  }

  auto sound = std::make_shared<SoundData>();
  sound->channels = channels;
  sound->samples = info.samplerate == SoundData::kRate
                       ? std::move(stereo)
                       : resample(stereo, channels, info.samplerate);
  return sound;
}

bool encode(std::span<const float> samples, int channels, int rate, std::vector<std::uint8_t>* out,
            std::string* error, double quality) {
  if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
    setError(error, "unsupported channel count or rate for Ogg Vorbis");
    return false;
  }
  const std::size_t frames = samples.size() / channels;
  std::vector<std::uint8_t> bytes;
  MemoryFile file{{}, &bytes};
  SF_VIRTUAL_IO io = memoryIo();
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* raw = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (!raw) {
    setError(error,
             std::string("cannot start the Ogg Vorbis encoder (") + sf_strerror(nullptr) + ")");
    return false;
  }
  SndfilePtr sf(raw);
  double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 0.4;
  sf_command(sf.get(), SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof q);

  // Vorbis is lossy float; anything outside [-1, 1] would only grow on the way back.
  constexpr std::size_t kChunk = 4096;
  std::vector<float> chunk(kChunk * channels);
  for (std::size_t at = 0; at < frames; at += kChunk) {
    std::size_t n = std::min(kChunk, frames - at);
    for (std::size_t i = 0; i < n * channels; ++i) {
      float v = samples[at * channels + i];
      chunk[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    if (sf_writef_float(sf.get(), chunk.data(), sf_count_t(n)) != sf_count_t(n)) {
      setError(error, std::string("Ogg Vorbis encoding failed (") + sf_strerror(sf.get()) + ")");
      return false;
    }
  }
  if (sf_close(sf.release()) != 0) {
    setError(error, "Ogg Vorbis encoding failed when closing the stream");
    return false;
  }
  fixOggSerial(&bytes);
  *out = std::move(bytes);
  return true;
}

}  // namespace

std::shared_ptr<const SoundData> decodeSound(std::span<const std::uint8_t> bytes,
                                             std::string* error) {
  try {
    return decode(bytes, error);
  } catch (const std::bad_alloc&) {
    setError(error, "out of memory while decoding sound");
  } catch (const std::exception& e) {
    setError(error, std::string("sound decoding failed (") + e.what() + ")");
  }
  return nullptr;
}

bool encodeOggVorbis(const SoundData& sound, std::vector<std::uint8_t>* out, std::string* error,
                     double quality) {
  if (!out) return false;
  try {
    return encode(sound.samples, sound.channels, SoundData::kRate, out, error, quality);
  } catch (const std::exception& e) {
    setError(error, std::string("Ogg Vorbis encoding failed (") + e.what() + ")");
  }
  return false;
}

bool encodeOggVorbis(std::span<const float> samples, int channels, int rate,
                     std::vector<std::uint8_t>* out, std::string* error, double quality) {
  if (!out) return false;
  try {
    return encode(samples, channels, rate, out, error, quality);
  } catch (const std::exception& e) {
    setError(error, std::string("Ogg Vorbis encoding failed (") + e.what() + ")");
  }
  return false;
}

std::shared_ptr<const SoundData> readSoundFile(const std::string& path, std::string* error) {
  try {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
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
    auto sound = decodeSound(bytes, &why);
    if (!sound) setError(error, path + ": " + why);
    return sound;
  } catch (const std::exception& e) {
    setError(error, path + ": " + e.what());
  }
  return nullptr;
}

}  // namespace shici
