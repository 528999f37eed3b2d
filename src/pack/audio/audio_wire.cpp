/*
 * Packs a lesson's audio into one string of bytes and unpacks it again. The format has no field
 * names or tags, so encodeLessonAudio() and decodeLessonAudio() must handle the same fields in the
 * same order, and so must each matching pair of Writer and Reader methods. Lists carry their
 * length in front. Reader remembers its first failure, which lets the decoder read straight
 * through and judge the outcome once at the end.
 */
#include "pack/audio/audio_wire.h"

#include <cstdint>
#include <cstring>

namespace shici::pack {
namespace {

// Numbers are copied as they lie in memory, so the bytes follow the byte order of the machine that
// wrote them. An int is widened to 64 bits, which i32() on the reading side narrows again.
class Writer {
 public:
  void u64(std::uint64_t v) { bytes(&v, sizeof v); }
  void i64(std::int64_t v) { bytes(&v, sizeof v); }
  void f64(double v) { bytes(&v, sizeof v); }
  void text(const std::string& s) {
    u64(s.size());
    bytes(s.data(), s.size());
  }
  void texts(const std::vector<std::string>& v) {
    u64(v.size());
    for (const std::string& s : v) text(s);
  }
  void ints(const std::vector<int>& v) {
    u64(v.size());
    for (int x : v) i64(x);
  }
  void pcm(const Pcm& p) {
    i64(p.rate);
    i64(p.channels);
    // Counts single floats in the vector, not frames, and pcm() in Reader resizes by the same
    // count.
    u64(p.samples.size());
    bytes(p.samples.data(), p.samples.size() * sizeof(float));
  }
  void spans(const std::vector<SyllableSpan>& v) {
    u64(v.size());
    for (const SyllableSpan& s : v) {
      f64(s.start);
      f64(s.end);
      i64(s.tone);
    }
  }
  void sentences(const std::vector<Narration::Sentence>& v) {
    u64(v.size());
    for (const Narration::Sentence& s : v) {
      text(s.text);
      f64(s.startMs);
      f64(s.lengthMs);
    }
  }
  void timeline(const SegmentTimeline& t) {
    ints(t.labels);
    ints(t.cues);
    i64(t.frames);
    pcm(t.track);
    u64(t.syllables.size());
    for (const auto& s : t.syllables) spans(s);
  }
  // Moves the buffer out, so this must be the last call on a Writer.
  std::string take() { return std::move(out_); }

 private:
  void bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string out_;
};

// Every read checks the bytes left first, so a damaged length cannot ask for more memory
// than the bytes themselves hold.
class Reader {
 public:
  // Keeps a reference, so the string must outlive the Reader.
  explicit Reader(const std::string& in) : in_(in) {}
  // Once false it stays false. Later reads then return zeros or empty values and do not advance.
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == in_.size(); }

  std::uint64_t u64() {
    // Starting from zero gives a failed read a defined value, since bytes() leaves its target
    // alone on failure.
    std::uint64_t v = 0;
    bytes(&v, sizeof v);
    return v;
  }
  std::int64_t i64() {
    std::int64_t v = 0;
    bytes(&v, sizeof v);
    return v;
  }
  int i32() { return static_cast<int>(i64()); }
  double f64() {
    double v = 0;
    bytes(&v, sizeof v);
    return v;
  }
  std::string text() {
    const std::uint64_t n = count(1);
    std::string s(n, '\0');
    bytes(s.data(), n);
    return s;
  }
  std::vector<std::string> texts() {
    // Even an empty string takes the 8 bytes of its length, so with 80 bytes left at most 10
    // strings are accepted.
    std::vector<std::string> v(count(sizeof(std::uint64_t)));
    for (std::string& s : v) s = text();
    return v;
  }
  std::vector<int> ints() {
    std::vector<int> v(count(sizeof(std::int64_t)));
    for (int& x : v) x = i32();
    return v;
  }
  std::vector<Narration::Sentence> sentences() {
    std::vector<Narration::Sentence> v;
    // The count is not checked up front. The list grows one sentence at a time and stops at the
    // first failed read, so a huge count reserves nothing; a half-read last sentence is dropped
    // with the whole result by the decoder.
    for (std::uint64_t n = u64(); ok() && n > 0; --n) {
      Narration::Sentence s;
      s.text = text();
      s.startMs = f64();
      s.lengthMs = f64();
      v.push_back(std::move(s));
    }
    return v;
  }
  Pcm pcm() {
    Pcm p;
    p.rate = i32();
    p.channels = i32();
    p.samples.resize(count(sizeof(float)));
    bytes(p.samples.data(), p.samples.size() * sizeof(float));
    return p;
  }
  std::vector<SyllableSpan> spans() {
    // Three 8-byte values are exactly what the writer puts out for one span.
    std::vector<SyllableSpan> v(count(3 * sizeof(double)));
    for (SyllableSpan& s : v) {
      s.start = f64();
      s.end = f64();
      s.tone = i32();
    }
    return v;
  }
  SegmentTimeline timeline() {
    SegmentTimeline t;
    t.labels = ints();
    t.cues = ints();
    t.frames = i32();
    t.track = pcm();
    t.syllables.resize(count(sizeof(std::uint64_t)));
    for (auto& s : t.syllables) s = spans();
    return t;
  }

 private:
  // A count of items of at least `each` bytes: 0, and the reader failed, when they cannot
  // all be there.
  std::size_t count(std::size_t each) {
    const std::uint64_t n = u64();
    // Divides instead of multiplying, because n * each could wrap: 2^61 items of 8 bytes would
    // come to 0 and pass. With 30 bytes left and 8 per item, at most 3 are accepted.
    if (!ok_ || n > (in_.size() - at_) / each) {
      ok_ = false;
      return 0;
    }
    return static_cast<std::size_t>(n);
  }
  void bytes(void* p, std::size_t n) {
    // All or nothing: a read that does not fit copies no bytes. at_ never passes the size, so the
    // subtraction cannot wrap.
    if (!ok_ || n > in_.size() - at_) {
      ok_ = false;
      return;
    }
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (n) std::memcpy(p, in_.data() + at_, n);
    at_ += n;
  }

  const std::string& in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

constexpr std::uint64_t kMagic = 0x32616977'64756121ull;  // "!audwia2"

}  // namespace

std::string encodeLessonAudio(const LessonAudio& a) {
  Writer w;
  w.u64(kMagic);
  w.timeline(a.reading);
  w.timeline(a.reciteA);
  w.timeline(a.reciteB);
  w.pcm(a.narration.pcm);
  w.sentences(a.narration.sentences);
  w.f64(a.narration.voiceEndMs);
  w.i64(a.narration.movieFrames);
  // No count precedes these two runs, so both sides must loop over the same number of elements.
  for (const Pcm& p : a.appreciation) w.pcm(p);
  for (const auto& heard : a.appreciationSentences) w.sentences(heard);
  w.u64(a.spoken.size());
  for (const SpokenText& t : a.spoken) {
    w.text(t.what);
    w.text(t.shown);
    w.text(t.spoken);
    w.texts(t.voices);
    w.texts(t.handed);
    w.text(t.pinyin);
  }
  w.texts(a.notes);
  return w.take();
}

bool decodeLessonAudio(const std::string& bytes, LessonAudio* a, std::string* why) {
  Reader r(bytes);
  // An input shorter than 8 bytes reads as 0 and is refused here as well.
  if (r.u64() != kMagic) {
    *why = "not a lesson's audio";
    return false;
  }
  LessonAudio out;
  out.reading = r.timeline();
  out.reciteA = r.timeline();
  out.reciteB = r.timeline();
  out.narration.pcm = r.pcm();
  out.narration.sentences = r.sentences();
  out.narration.voiceEndMs = r.f64();
  out.narration.movieFrames = r.i32();
  for (Pcm& p : out.appreciation) p = r.pcm();
  for (auto& heard : out.appreciationSentences) heard = r.sentences();
  // Testing r.ok() on each round ends the loop at the first failure, however large the count read.
  for (std::uint64_t n = r.u64(); r.ok() && n > 0; --n) {
    SpokenText t;
    t.what = r.text();
    t.shown = r.text();
    t.spoken = r.text();
    t.voices = r.texts();
    t.handed = r.texts();
    t.pinyin = r.text();
    out.spoken.push_back(std::move(t));
  }
  out.notes = r.texts();
  // Success needs every read to have fitted and no byte to be left over. Until then the fields sit
  // in a local, so a failure leaves *a untouched and only sets *why, which must not be null.
  if (!r.ok() || !r.atEnd()) {
    *why = r.ok() ? "runs on past its end" : "cut short";
    return false;
  }
  *a = std::move(out);
  return true;
}

}  // namespace shici::pack
