#include "pack/lesson_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "pack/pinyin.h"
#include "pack/recordings.h"
#include "pack/syllable_timing.h"
#include "runtime/module_file/stage_format.h"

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

// The melody of the lesson's music, the same under the chant as under the poem read to music.
std::uint32_t musicSeed(const Lesson& lesson) {
  return static_cast<std::uint32_t>(lesson.number * 7919);
}

int framesFor(double ms) {
  return static_cast<int>(std::ceil(ms * kFps / 1000.0));
}

// Where the voice ends: the end of the last 20 ms window within 24 dB of the loudest one, so
// that a recording's room noise does not count as speech.
double voiceEndMs(const Pcm& pcm) {
  const std::size_t window = std::max<std::size_t>(1, pcm.rate / 50);
  std::vector<double> rms;
  for (std::size_t at = 0; at < pcm.frames(); at += window) {
    double sum = 0;
    const std::size_t end = std::min(pcm.frames(), at + window);
    for (std::size_t i = at; i < end; ++i) {
      const float v = pcm.samples[i * pcm.channels];
      sum += double(v) * v;
    }
    rms.push_back(std::sqrt(sum / double(end - at)));
  }
  const double loudest = rms.empty() ? 0 : *std::max_element(rms.begin(), rms.end());
  const double floor = std::max(0.003, loudest * 0.063);
  for (std::size_t k = rms.size(); k-- > 0;) {
    if (rms[k] > floor) return std::min(pcm.durationMs(), (k + 1) * window * 1000.0 / pcm.rate);
  }
  return 0;
}

// Speaks a prose text sentence by sentence, recording what the engine is handed; the sentences
// follow one another with `gapMs` of silence, and *times (when given) gets each one's start
// and length.
Pcm speakProse(const char* field, const std::vector<Sentence>& sentences, double leadMs,
               double gapMs, Speaker& speaker, std::mutex& lock, std::vector<SpokenText>& spoken,
               std::vector<Narration::Sentence>* times) {
  const Voice voice = Voice::narration();
  Pcm all;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    const Sentence& s = sentences[i];
    SpokenText text{std::string(field) + ", sentence " + std::to_string(i + 1),
                    s.text,
                    s.spoken,
                    {"narration: " + voice.describe()},
                    {},
                    s.pinyin};
    Pcm pcm;
    {
      std::lock_guard guard(lock);
      pcm = speaker.speak(spokenSentence(s), voice, &text.handed);
    }
    spoken.push_back(std::move(text));
    if (all.samples.empty()) {
      all.rate = pcm.rate;
      all.channels = pcm.channels;
      all.samples = silenceLike(pcm, leadMs).samples;
    }
    if (times) times->push_back({s.text, all.durationMs(), pcm.durationMs()});
    all.samples.insert(all.samples.end(), pcm.samples.begin(), pcm.samples.end());
    const Pcm gap = silenceLike(pcm, gapMs);
    all.samples.insert(all.samples.end(), gap.samples.begin(), gap.samples.end());
  }
  return all;
}

// A recording in place of a prose text: listed as such, its sentences parted at its pauses.
Pcm recordedProse(const Lesson& lesson, const char* field, const std::string& name,
                  const std::vector<Sentence>& sentences, std::vector<SpokenText>& spoken,
                  std::vector<Narration::Sentence>* times, std::vector<std::string>* notes) {
  Pcm rec;
  recorded(lesson, name, &rec, notes);
  std::vector<double> weights;
  for (const Sentence& s : sentences) weights.push_back(double(hanCharacters(s.spoken).size()));
  const std::vector<double> starts = sentenceStarts(rec, weights);
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    const Sentence& s = sentences[i];
    spoken.push_back({std::string(field) + ", sentence " + std::to_string(i + 1),
                      s.text,
                      s.spoken,
                      {"recorded " + recordingOf(lesson, name)},
                      {},
                      s.pinyin});
    const double end = i + 1 < starts.size() ? starts[i + 1] : rec.durationMs();
    if (times) times->push_back({s.text, starts[i], end - starts[i]});
  }
  return rec;
}

Pcm prose(const Lesson& lesson, const char* field, const std::string& name,
          const std::vector<Sentence>& sentences, Speaker& speaker, std::mutex& lock,
          std::vector<SpokenText>& spoken, std::vector<std::string>* notes,
          std::vector<Narration::Sentence>* times = nullptr, double leadMs = 0, double gapMs = 0) {
  if (!recordingOf(lesson, name).empty()) {
    return recordedProse(lesson, field, name, sentences, spoken, times, notes);
  }
  return speakProse(field, sentences, leadMs, gapMs, speaker, lock, spoken, times);
}

}  // namespace

std::vector<std::string> spokenSentence(const Sentence& sentence) {
  std::vector<std::string> out =
      numberedSyllables(sentence.spoken, sentence.pinyin, [](char32_t c) {
        std::string mark = toUtf8(c);
        return Speaker::pauseMs(mark) > 0 ? mark : std::string();
      });
  const auto first = std::find_if(out.begin(), out.end(),
                                  [](const std::string& t) { return Speaker::pauseMs(t) == 0; });
  out.erase(out.begin(), first);
  return out;
}

std::vector<std::string> spokenLine(const std::string& text, const std::string& pinyin) {
  std::vector<std::string> out = numberedSyllables(text, pinyin, [](char32_t c) {
    if (c == U'，' || c == U'、' || c == U'；' || c == U'·') return std::string(",");
    if (c == U'。' || c == U'！' || c == U'？') return std::string(".");
    return std::string();
  });
  while (!out.empty() && (out.back() == "," || out.back() == ".")) out.pop_back();
  return out;
}

std::vector<std::vector<std::string>> spokenSegments(const Lesson& lesson) {
  std::vector<std::vector<std::string>> out;
  out.push_back(spokenLine(lesson.title, lesson.titlePinyin));
  std::vector<std::string> author;
  const std::vector<std::string> syl = splitSyllables(lesson.authorPinyin);
  const std::size_t dyn = hanCharacters(lesson.dynasty).size();
  for (std::size_t i = 0; i < syl.size(); ++i) {
    if (i == dyn && dyn > 0 && !lesson.poet.empty()) author.push_back(",");
    author.push_back(numberedPinyin(syl[i]));
  }
  out.push_back(author);
  for (const Row& r : lesson.rows) out.push_back(spokenLine(r.text, r.pinyin));
  return out;
}

SegmentTimeline layOut(const std::vector<Pcm>& segments, int gapFrames, int tailFrames) {
  // A short rest after the voice before the cue stops it, so the cue falls in the silence.
  constexpr int kRestFrames = 3;
  // Between segments the silence is at least a stop inside a row (both hold the margins of the
  // voices on either side), so a listener hears where one line ends and the next begins.
  const int leastGap = framesFor(Speaker::kStopPauseMs) - kRestFrames - 1;
  gapFrames = std::max(gapFrames, leastGap);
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
    int cue = start + length + kRestFrames;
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

void fitNarrationMovie(Narration& n) {
  // A short rest after the last word, then the last frame; the sound outlasts it a little.
  constexpr double kRestMs = 250;
  n.voiceEndMs = voiceEndMs(n.pcm);
  n.movieFrames = std::max(1, framesFor(n.voiceEndMs + kRestMs));
  const double soundMs = n.movieFrames * 1000.0 / kFps + kNarrationTailMs;
  const std::size_t frames = static_cast<std::size_t>(std::ceil(soundMs * n.pcm.rate / 1000.0));
  n.pcm.samples.resize(frames * n.pcm.channels, 0.f);
}

std::string recordingOf(const Lesson& lesson, const std::string& name) {
  const auto it = lesson.recordings.find(name);
  return it == lesson.recordings.end() ? "" : it->second;
}

bool recorded(const Lesson& lesson, const std::string& name, Pcm* out,
              std::vector<std::string>* notes) {
  const std::string path = recordingOf(lesson, name);
  if (path.empty()) return false;
  Levelled rec = readRecording(path);
  // Raised this much, the room's noise is raised with the voice.
  constexpr double kQuietDb = 20;
  if (rec.gainDb > kQuietDb && notes) {
    char said[64];
    std::snprintf(said, sizeof said, "%.0f dB", rec.gainDb);
    notes->push_back(path + " is very quiet: raised by " + said +
                     " to the level of the other speech; its noise is raised too, so record it "
                     "again closer to the microphone if it hisses");
  }
  *out = std::move(rec.pcm);
  return true;
}

LessonAudio makeLessonAudio(const Lesson& lesson, Speaker& speaker, std::mutex& lock) {
  LessonAudio a;
  const auto segments = spokenSegments(lesson);
  // What each segment shows, for the listing: the title, the author line, the rows.
  std::vector<SpokenText> lines;
  lines.push_back({"title", lesson.title, lesson.title, {}, {}, lesson.titlePinyin});
  const std::string author = lesson.dynasty + (lesson.poet.empty() ? "" : " " + lesson.poet);
  lines.push_back({"author line", author, author, {}, {}, lesson.authorPinyin});
  for (std::size_t r = 0; r < lesson.rows.size(); ++r) {
    const Row& row = lesson.rows[r];
    lines.push_back({"row " + std::to_string(r + 1), row.text, row.text, {}, {}, row.pinyin});
  }
  struct Family {
    const char* prefix;
    const char* name;
    Voice voice;
    SegmentTimeline* out;
    int gap, tail;
  } families[] = {{"reading-", "reading", Voice::reading(), &a.reading, 10, 0},
                  {"recite-a-", "朗诵 (read aloud)", Voice::reciteA(), &a.reciteA, 14, 24},
                  {"recite-b-", "吟诵 (chanted)", Voice::reciteB(), &a.reciteB, 8, 24}};
  for (auto& f : families) {
    std::vector<Pcm> pcm;
    std::vector<std::vector<SyllableSpan>> syllables(segments.size());
    bool allSynthesized = true;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const std::string name = f.prefix + std::to_string(k + 1);
      SpokenText& line = lines[k];
      Pcm rec;
      if (recorded(lesson, name, &rec, &a.notes)) {
        line.voices.push_back(std::string(f.name) + ": recorded " + recordingOf(lesson, name));
        syllables[k] = syllablesByLoudness(rec, saidTones(segments[k]));
        pcm.push_back(std::move(rec));
        allSynthesized = false;
        continue;
      }
      line.voices.push_back(std::string(f.name) + ": " + f.voice.describe());
      // The three voices are handed the same syllables; the listing shows them once.
      std::vector<std::string> handed;
      std::lock_guard guard(lock);
      pcm.push_back(speaker.speak(segments[k], f.voice, &handed, &syllables[k]));
      if (line.handed.empty()) line.handed = std::move(handed);
    }
    *f.out = layOut(pcm, f.gap, f.tail);
    f.out->syllables = std::move(syllables);
    // The chant goes over the lesson's quiet plucked strings, the melody of its poem read to
    // music; a teacher's recordings keep what they hold.
    if (f.voice.hold > 0 && allSynthesized) {
      f.out->track = accompanied(f.out->track, musicSeed(lesson), -20.0);
      for (std::size_t k = 0; k < segments.size(); ++k)
        lines[k].voices.back() += ", over quiet plucked strings";
    }
  }
  a.spoken = std::move(lines);

  Narration& n = a.narration;
  // The narration opens after a short lead, with a rest between sentences for the captions.
  n.pcm = prose(lesson, "narration", "narration", lesson.texts.narration, speaker, lock, a.spoken,
                &a.notes, &n.sentences, 600, 450);
  fitNarrationMovie(n);

  // The poem read to quiet music: the reading voice once more, whole, over plucked strings.
  std::string poemPinyin = lesson.titlePinyin + " | " + lesson.authorPinyin;
  for (const Row& r : lesson.rows) poemPinyin += " | " + r.pinyin;
  Pcm whole;
  if (recorded(lesson, "appreciation-1", &whole, &a.notes)) {
    a.spoken.push_back({"the poem read to music",
                        lesson.title,
                        lesson.title,
                        {"recorded " + recordingOf(lesson, "appreciation-1")},
                        {},
                        poemPinyin});
  } else {
    std::vector<std::string> all;
    for (auto& s : segments) {
      all.insert(all.end(), s.begin(), s.end());
      all.push_back(".");
    }
    SpokenText text{"the poem read to music",
                    lesson.title,
                    lesson.title,
                    {"reading: " + Voice::reading().describe()},
                    {},
                    poemPinyin};
    Pcm voice;
    {
      std::lock_guard guard(lock);
      voice = speaker.speak(all, Voice::reading(), &text.handed);
    }
    a.spoken.push_back(std::move(text));
    Pcm music = pentatonicMusic(voice.durationMs() / 1000.0 + 3.0, musicSeed(lesson));
    Pcm lead = silenceLike(voice, 1500);
    lead.samples.insert(lead.samples.end(), voice.samples.begin(), voice.samples.end());
    whole = mixUnder(lead, music, -18.0);
  }
  a.appreciation[0] = whole;
  a.appreciation[1] = prose(lesson, "rendering", "appreciation-2", lesson.texts.rendering, speaker,
                            lock, a.spoken, &a.notes);
  a.appreciation[2] = prose(lesson, "appreciation", "appreciation-3", lesson.texts.appreciation,
                            speaker, lock, a.spoken, &a.notes);
  return a;
}

}  // namespace shici::pack
