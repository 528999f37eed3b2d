#include "pack/lesson_audio.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "runtime/sound_decoder.h"
#include "runtime/stage_format.h"

namespace shici::pack {

namespace {

constexpr int kFps = kStageFps;

Pcm silenceLike(const Pcm& like, double ms) {
  Pcm p;
  p.rate = like.rate;
  p.channels = like.channels;
  p.samples.assign(static_cast<std::size_t>(ms * like.rate / 1000.0) * like.channels, 0.f);
  return p;
}

Pcm mono(const Pcm& in) {
  if (in.channels == 1) return in;
  Pcm out;
  out.rate = in.rate;
  out.channels = 1;
  out.samples.resize(in.frames());
  for (std::size_t i = 0; i < in.frames(); ++i) {
    float sum = 0;
    for (int c = 0; c < in.channels; ++c) sum += in.samples[i * in.channels + c];
    out.samples[i] = sum / in.channels;
  }
  return out;
}

// Every part of a track must share one rate; recordings arrive at 48 kHz, speech at the
// engine's rate.
Pcm resampled(const Pcm& in, int rate) {
  if (in.rate == rate || in.samples.empty()) return in;
  Pcm m = mono(in);
  Pcm out;
  out.rate = rate;
  out.channels = 1;
  std::size_t n = static_cast<std::size_t>(double(m.frames()) * rate / m.rate);
  out.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    double src = double(i) * m.rate / rate;
    std::size_t a = static_cast<std::size_t>(src);
    double t = src - a;
    float x = m.samples[std::min(a, m.frames() - 1)];
    float y = m.samples[std::min(a + 1, m.frames() - 1)];
    out.samples[i] = static_cast<float>(x + (y - x) * t);
  }
  return out;
}

int framesFor(double ms) {
  return static_cast<int>(std::ceil(ms * kFps / 1000.0));
}

Pcm speakOrRecorded(const Lesson& lesson, const std::string& name, Speaker& speaker,
                    std::mutex& lock, const std::vector<std::string>& syllables, const Voice& v) {
  Pcm rec;
  if (recorded(lesson, name, &rec)) return rec;
  std::lock_guard guard(lock);
  return speaker.speak(syllables, v);
}

Pcm prose(const Lesson& lesson, const std::string& name, Speaker& speaker, std::mutex& lock,
          const std::string& text) {
  Pcm rec;
  if (recorded(lesson, name, &rec)) return rec;
  std::lock_guard guard(lock);
  return speaker.speakHanzi(text, Voice::narration());
}

Narration narrate(const Lesson& lesson, Speaker& speaker, std::mutex& lock) {
  Narration n;
  auto sentences = sentencesOf(lesson.texts.narration);
  Pcm rec;
  if (recorded(lesson, "narration", &rec)) {
    // A recording has no sentence times: spread the captions by their length.
    n.pcm = rec;
    std::size_t total = 0;
    for (auto& s : sentences) total += codePoints(s).size();
    double at = 0;
    for (auto& s : sentences) {
      double len = total ? rec.durationMs() * codePoints(s).size() / total : 0;
      n.sentences.push_back({s, at, len});
      at += len;
    }
    return n;
  }
  Pcm all;
  for (auto& s : sentences) {
    Pcm spoken;
    {
      std::lock_guard guard(lock);
      spoken = speaker.speakHanzi(s, Voice::narration());
    }
    if (all.samples.empty()) {
      all.rate = spoken.rate;
      all.channels = spoken.channels;
      Pcm lead = silenceLike(spoken, 600);
      all.samples = lead.samples;
    }
    double start = all.durationMs();
    all.samples.insert(all.samples.end(), spoken.samples.begin(), spoken.samples.end());
    n.sentences.push_back({s, start, spoken.durationMs()});
    Pcm gap = silenceLike(spoken, 450);
    all.samples.insert(all.samples.end(), gap.samples.begin(), gap.samples.end());
  }
  n.pcm = all;
  return n;
}

}  // namespace

std::vector<std::string> sentencesOf(const std::string& prose) {
  std::vector<std::string> out;
  std::u32string current;
  for (char32_t c : codePoints(prose)) {
    if (c == U'\n' || c == U'\r') continue;
    if (current.empty() && (c == U' ' || c == U'\u3000')) continue;
    current.push_back(c);
    if (c == U'。' || c == U'！' || c == U'？') {
      out.push_back(toUtf8(current));
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(toUtf8(current));
  return out;
}

std::vector<std::string> spokenLine(const std::string& text, const std::string& pinyin) {
  std::vector<std::string> syllables = splitSyllables(pinyin);
  std::vector<std::string> out;
  std::size_t next = 0;
  for (char32_t c : codePoints(text)) {
    if (isHanCharacter(c)) {
      if (next < syllables.size()) out.push_back(numberedPinyin(syllables[next++]));
    } else if (c == U'，' || c == U'、' || c == U'；' || c == U'·') {
      out.push_back(",");
    } else if (c == U'。' || c == U'！' || c == U'？') {
      out.push_back(".");
    }
  }
  while (!out.empty() && (out.back() == "," || out.back() == ".")) out.pop_back();
  return out;
}

std::vector<std::vector<std::string>> spokenSegments(const Lesson& lesson) {
  std::vector<std::vector<std::string>> out;
  out.push_back(spokenLine(lesson.title, lesson.titlePinyin));
  std::vector<std::string> author = spokenLine(lesson.dynasty, "");
  auto syl = splitSyllables(lesson.authorPinyin);
  author.clear();
  std::size_t dyn = hanCharacters(lesson.dynasty).size();
  for (std::size_t i = 0; i < syl.size(); ++i) {
    if (i == dyn && dyn > 0 && !lesson.poet.empty()) author.push_back(",");
    author.push_back(numberedPinyin(syl[i]));
  }
  out.push_back(author);
  for (const Row& r : lesson.rows) out.push_back(spokenLine(r.text, r.pinyin));
  return out;
}

SegmentTimeline layOut(const std::vector<Pcm>& segments, int gapFrames, int tailFrames) {
  SegmentTimeline t;
  if (segments.empty()) return t;
  int rate = segments.front().rate;
  Pcm track;
  track.rate = rate;
  track.channels = 1;
  int start = 2;
  for (const Pcm& seg0 : segments) {
    Pcm seg = resampled(mono(seg0), rate);
    int length = std::max(1, framesFor(seg.durationMs()));
    int cue = start + length + 3;  // a short rest after the voice before the cue stops it
    std::size_t at = static_cast<std::size_t>(double(start - 2) * rate / kFps);
    if (track.samples.size() < at) track.samples.resize(at, 0.f);
    track.samples.resize(at);
    track.samples.insert(track.samples.end(), seg.samples.begin(), seg.samples.end());
    t.labels.push_back(start);
    t.cues.push_back(cue);
    start = cue + 1 + gapFrames;
  }
  t.frames = t.cues.back() + tailFrames;
  std::size_t end = static_cast<std::size_t>(double(t.frames - 1) * rate / kFps);
  if (track.samples.size() < end) track.samples.resize(end, 0.f);
  t.track = std::move(track);
  return t;
}

bool recorded(const Lesson& lesson, const std::string& name, Pcm* out) {
  for (const char* ext : {".wav", ".ogg", ".flac"}) {
    std::filesystem::path p = std::filesystem::path(lesson.folder) / "audio" / (name + ext);
    if (!std::filesystem::exists(p)) continue;
    std::string error;
    auto data = readSoundFile(p.string(), &error);
    if (!data) throw std::runtime_error(p.string() + ": " + error);
    out->rate = SoundData::kRate;
    out->channels = data->channels;
    out->samples = data->samples;
    *out = mono(*out);
    return true;
  }
  return false;
}

LessonAudio makeLessonAudio(const Lesson& lesson, Speaker& speaker, std::mutex& lock) {
  LessonAudio a;
  auto segments = spokenSegments(lesson);
  struct Family {
    const char* prefix;
    Voice voice;
    SegmentTimeline* out;
    int gap, tail;
  } families[] = {{"reading-", Voice::reading(), &a.reading, 10, 0},
                  {"recite-a-", Voice::reciteA(), &a.reciteA, 14, 24},
                  {"recite-b-", Voice::reciteB(), &a.reciteB, 8, 24}};
  for (auto& f : families) {
    std::vector<Pcm> pcm;
    for (std::size_t k = 0; k < segments.size(); ++k)
      pcm.push_back(speakOrRecorded(lesson, f.prefix + std::to_string(k + 1), speaker, lock,
                                    segments[k], f.voice));
    *f.out = layOut(pcm, f.gap, f.tail);
  }
  a.narration = narrate(lesson, speaker, lock);

  // The poem read to quiet music: the reading voice once more, whole, over plucked strings.
  Pcm whole;
  if (!recorded(lesson, "appreciation-1", &whole)) {
    std::vector<std::string> all;
    for (auto& s : segments) {
      all.insert(all.end(), s.begin(), s.end());
      all.push_back(".");
    }
    Pcm voice;
    {
      std::lock_guard guard(lock);
      voice = speaker.speak(all, Voice::reading());
    }
    Pcm music = pentatonicMusic(voice.durationMs() / 1000.0 + 3.0,
                                static_cast<std::uint32_t>(lesson.number * 7919));
    Pcm lead = silenceLike(voice, 1500);
    lead.samples.insert(lead.samples.end(), voice.samples.begin(), voice.samples.end());
    whole = mixUnder(lead, music, -18.0);
  }
  a.appreciation[0] = whole;
  a.appreciation[1] = prose(lesson, "appreciation-2", speaker, lock, lesson.texts.rendering);
  a.appreciation[2] = prose(lesson, "appreciation-3", speaker, lock, lesson.texts.appreciation);
  return a;
}

}  // namespace shici::pack
