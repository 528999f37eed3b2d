#include "runtime/sound/sound_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>

#include <vorbis/vorbisfile.h>

#include "runtime/sound/resampler.h"
#include "runtime/sound/sound.h"
#include "runtime/sound/sound_decoder.h"

namespace shici {

constexpr std::size_t kChunk = 4096;              // frames decoded at a time
constexpr std::size_t kAhead = SoundData::kRate;  // a second decoded ahead

// libvorbisfile over bytes in memory. It seeks by sample exactly (libsndfile's Vorbis seek
// can land a block off).
struct VorbisMemory {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  static std::size_t read(void* ptr, std::size_t size, std::size_t count, void* self) {
    auto* m = static_cast<VorbisMemory*>(self);
    std::size_t want = size * count, left = m->bytes.size() - m->at;
    std::size_t n = std::min(want, left);
    std::memcpy(ptr, m->bytes.data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* m = static_cast<VorbisMemory*>(self);
    ogg_int64_t base = whence == SEEK_CUR   ? ogg_int64_t(m->at)
                       : whence == SEEK_END ? ogg_int64_t(m->bytes.size())
                                            : 0;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(m->bytes.size())) return -1;
    m->at = std::size_t(to);
    return 0;
  }
  static long tell(void* self) { return long(static_cast<VorbisMemory*>(self)->at); }
};

// Decodes a compressed sound from any 48 kHz frame on: seeks the source to the first input
// frame that frame reads, and resamples as it goes, as the whole-sound conversion does. Data
// that turns out damaged (a hole, a stream of other channels or rate, samples far past full
// scale) ends the decoding where it begins.
class StreamDecoder {
 public:
  StreamDecoder(std::shared_ptr<const CompressedSound> sound, int channels, std::size_t length)
      : sound_(std::move(sound)), channels_(channels), length_(length), memory_{*sound_->bytes} {
    ov_callbacks io{&VorbisMemory::read, &VorbisMemory::seek, nullptr, &VorbisMemory::tell};
    open_ = ov_open_callbacks(&memory_, &file_, nullptr, 0, io) == 0;
    if (open_) {
      const vorbis_info* info = ov_info(&file_, -1);
      sourceChannels_ = info ? info->channels : 0;
      open_ =
          sourceChannels_ > 0 && sourceChannels_ == sound_->channels && info->rate == sound_->rate;
    }
    if (!open_) failure_ = "unreadable Ogg Vorbis data";
    chunk_.resize(kChunk * std::max(1, sourceChannels_));
  }
  ~StreamDecoder() {
    if (open_) ov_clear(&file_);
  }
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  void seek(std::size_t frame) {
    next_ = frame;
    ended_ = !open_;
    window_.clear();
    std::int64_t input = sound_->resampler ? sound_->resampler->first(frame) : std::int64_t(frame);
    base_ = input;
    if (input < 0) window_.assign(std::size_t(-input) * channels_, 0.0f);
    if (open_ && failure_.empty() && ov_pcm_seek(&file_, std::max<std::int64_t>(0, input)) != 0)
      ended_ = true;
  }

  // Writes the next `frames` frames: fewer only at the end of the sound, or where its data
  // turned out damaged (failure() then says why).
  std::size_t read(float* out, std::size_t frames) {
    frames = std::min(frames, length_ - std::min(length_, next_));
    const Resampler* r = sound_->resampler.get();
    if (!r) {
      while (inputFrames() < frames)
        if (!more()) frames = inputFrames();
      std::copy_n(window_.begin(), frames * channels_, out);
      window_.erase(window_.begin(), window_.begin() + std::ptrdiff_t(frames * channels_));
      base_ += std::int64_t(frames);
      next_ += frames;
      return frames;
    }
    std::size_t k = 0;
    for (; k < frames; ++k, ++next_) {
      const std::int64_t first = r->first(next_);
      bool whole = true;
      while (whole && base_ + std::int64_t(inputFrames()) < first + r->width()) whole = more();
      if (!whole) break;
      r->frame(next_, window_.data() + (first - base_) * channels_, out + k * channels_);
    }
    // Input no later frame reads any more.
    const std::int64_t keep = std::min(r->first(next_) - base_, std::int64_t(inputFrames()));
    if (keep > std::int64_t(kChunk)) {
      window_.erase(window_.begin(), window_.begin() + std::ptrdiff_t(keep * channels_));
      base_ += keep;
    }
    return k;
  }

  const std::string& failure() const { return failure_; }

 private:
  std::size_t inputFrames() const { return window_.size() / channels_; }

  // One more stretch of input; silence past the end of the source. False once the data has
  // turned out damaged.
  bool more() {
    if (!failure_.empty()) return false;
    float** pcm = nullptr;
    int section = 0;
    long got = ended_ ? 0 : ov_read_float(&file_, &pcm, int(kChunk), &section);
    if (got < 0) return fail("damaged Ogg Vorbis data (a hole in the stream)");
    if (got == 0) {
      ended_ = true;
      window_.resize(window_.size() + kChunk * channels_, 0.0f);
      return true;
    }
    const vorbis_info* info = ov_info(&file_, section);
    if (!info || info->channels != sourceChannels_ || info->rate != sound_->rate)
      return fail("an Ogg stream of other channels or rate follows the first");
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < sourceChannels_; ++c) chunk_[i * sourceChannels_ + c] = pcm[c][i];
    if (std::size_t bad = damagedSample(chunk_.data(), std::size_t(got) * sourceChannels_);
        bad != SIZE_MAX)
      return fail(
          damagedAt(std::size_t(ov_pcm_tell(&file_) - got) + bad / sourceChannels_, sound_->rate));
    std::size_t at = window_.size();
    window_.resize(at + std::size_t(got) * channels_);
    toMixerChannels(chunk_.data(), std::size_t(got), sourceChannels_, window_.data() + at);
    return true;
  }

  bool fail(std::string why) {
    failure_ = std::move(why);
    return false;
  }

  const std::shared_ptr<const CompressedSound> sound_;  // kept while the stream lives
  const int channels_;
  const std::size_t length_;
  VorbisMemory memory_;
  OggVorbis_File file_{};
  bool open_ = false;
  int sourceChannels_ = 0;
  std::vector<float> chunk_;
  std::vector<float> window_;  // input frames in the mixer's channels, from input frame base_
  std::int64_t base_ = 0;
  std::size_t next_ = 0;
  bool ended_ = false;
  std::string failure_;
};

SoundStream::SoundStream(const SoundData& data, std::size_t from)
    : channels_(data.channels),
      length_(data.frames()),
      capacity_(kAhead),
      decoder_(std::make_unique<StreamDecoder>(data.compressed, data.channels, length_)),
      scratch_(kChunk * data.channels),
      stopsAt_(SIZE_MAX),
      ring_(kAhead * data.channels),
      head_(from) {
  decoder_->seek(from);
  decoded_ = from;
  fill();  // the first samples now, so that the start is heard at once
}

SoundStream::~SoundStream() = default;

std::string SoundStream::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void SoundStream::moveTo(std::size_t at) {
  if (at < head_ || at > head_ + ready_) {
    head_ = at;  // moved elsewhere: the decoder starts again from here
    ready_ = 0;
  } else {
    ready_ -= at - head_;
    head_ = at;
  }
}

std::size_t SoundStream::take(std::size_t at, float* out, std::size_t frames) {
  bool wake = false;
  std::size_t n;
  {
    std::lock_guard lock(mutex_);
    moveTo(at);
    n = std::min(frames, ready_);
    for (std::size_t done = 0; done < n;) {
      const std::size_t slot = (head_ + done) % capacity_;
      const std::size_t run = std::min(n - done, capacity_ - slot);
      std::memcpy(out + done * channels_, ring_.data() + slot * channels_,
                  run * channels_ * sizeof(float));
      done += run;
    }
    head_ += n;
    ready_ -= n;
    // Half of what was ready has been played: the decoder thread makes up the rest.
    if (!hungry_ && ready_ <= capacity_ / 2) wake = hungry_ = true;
  }
  if (wake && streamer_) streamer_->wake();
  return n;
}

void SoundStream::decodeNow(std::size_t at, std::size_t frames) {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      moveTo(at);
      if (ready_ >= frames) return;
    }
    if (!fill()) return;
  }
}

bool SoundStream::fill() {
  std::size_t from, space;
  {
    std::lock_guard lock(mutex_);
    from = head_ + ready_;
    space = capacity_ - ready_;
    if (space == 0) hungry_ = false;
  }
  if (from >= std::min(length_, stopsAt()) || space == 0) return false;
  if (from != decoded_) decoder_->seek(from);
  const std::size_t want = std::min({space, kChunk, length_ - from});
  const std::size_t got = decoder_->read(scratch_.data(), want);
  decoded_ = from + got;
  std::lock_guard lock(mutex_);
  if (got < want && !decoder_->failure().empty()) {
    failure_ = decoder_->failure();
    stopsAt_.store(from + got, std::memory_order_release);
  }
  if (head_ + ready_ != from) return true;  // the output moved meanwhile: decoded again later
  for (std::size_t done = 0; done < got;) {
    const std::size_t slot = (from + done) % capacity_;
    const std::size_t run = std::min(got - done, capacity_ - slot);
    std::memcpy(ring_.data() + slot * channels_, scratch_.data() + done * channels_,
                run * channels_ * sizeof(float));
    done += run;
  }
  ready_ += got;
  if (ready_ == capacity_) hungry_ = false;
  return got > 0;
}

Streamer::~Streamer() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void Streamer::add(const std::shared_ptr<SoundStream>& stream) {
  stream->streamer_ = this;
  bool start = false;
  {
    std::lock_guard lock(mutex_);
    streams_.push_back(stream);
    pending_ = true;
    start = !running_;
    running_ = true;
  }
  if (!start) {
    wake_.notify_one();
    return;
  }
  if (thread_.joinable()) thread_.join();  // it has ended, or is about to
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void Streamer::wake() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  wake_.notify_one();
}

bool Streamer::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void Streamer::run(std::stop_token stop) {
  std::vector<std::shared_ptr<SoundStream>> live;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return pending_; })) return;
      pending_ = false;
      std::erase_if(streams_, [](const auto& s) { return s.expired(); });
      if (streams_.empty()) {
        running_ = false;
        return;
      }
      for (const auto& s : streams_)
        if (auto stream = s.lock()) live.push_back(std::move(stream));
    }
    for (const auto& s : live)
      while (!stop.stop_requested() && s->fill()) {
      }
    live.clear();  // a stream whose playback is gone ends here
  }
}

}  // namespace shici
