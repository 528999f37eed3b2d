#include "pack/audio/lesson_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "pack/audio/recordings.h"
#include "pack/audio/syllable_timing.h"
#include "pack/source/pinyin.h"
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

namespace {

Take synthesized(std::vector<std::string> tokens, const Voice& voice, std::size_t listed) {
  return {"", std::move(tokens), voice, listed};
}

// A prose text: one recording for the whole, or each sentence synthesized; listed sentence by
// sentence either way.
AudioPlan::Prose planProse(const Lesson& lesson, const char* field, const std::string& name,
                           const std::vector<Sentence>& sentences, double leadMs, double gapMs,
                           std::vector<SpokenText>& spoken) {
  AudioPlan::Prose prose;
  prose.recording = recordingOf(lesson, name);
  prose.leadMs = leadMs;
  prose.gapMs = gapMs;
  const Voice voice = Voice::narration();
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    const Sentence& s = sentences[i];
    prose.shown.push_back(s.text);
    prose.weights.push_back(double(hanCharacters(s.spoken).size()));
    const std::string voiceLine =
        prose.recording.empty() ? "narration: " + voice.describe() : "recorded " + prose.recording;
    spoken.push_back({std::string(field) + ", sentence " + std::to_string(i + 1),
                      s.text,
                      s.spoken,
                      {voiceLine},
                      {},
                      s.pinyin});
    if (prose.recording.empty())
      prose.sentences.push_back(synthesized(spokenSentence(s), voice, spoken.size() - 1));
  }
  return prose;
}

// Renders what the plan says, in its order: each take from its recording or by the voice.
class Renderer {
 public:
  Renderer(AudioPlan& plan, Speaker& speaker, std::mutex& lock, std::vector<std::string>& notes)
      : plan_(plan), speaker_(speaker), lock_(lock), notes_(notes) {}

  // `syllables`, when given, gets the take's syllables in time.
  Pcm take(const Take& t, std::vector<SyllableSpan>* syllables = nullptr) {
    if (!t.recording.empty()) {
      Pcm rec = recordedFile(t.recording);
      if (syllables) *syllables = syllablesByLoudness(rec, saidTones(t.tokens));
      return rec;
    }
    std::lock_guard guard(lock_);
    return speaker_.speak(t.tokens, t.voice, nullptr, syllables);
  }

  SegmentTimeline segments(const AudioPlan::Segments& family) {
    std::vector<Pcm> pcm;
    std::vector<std::vector<SyllableSpan>> syllables(family.takes.size());
    for (std::size_t k = 0; k < family.takes.size(); ++k)
      pcm.push_back(take(family.takes[k], &syllables[k]));
    SegmentTimeline out = layOut(pcm, family.gap, family.tail);
    out.syllables = std::move(syllables);
    if (family.chanted) out.track = accompanied(out.track, plan_.musicSeed, -20.0);
    return out;
  }

  // The sentences follow one another with the prose's gap, after its lead; *times (when
  // given) gets each one's start and length. A recording is parted at its pauses.
  Pcm prose(const AudioPlan::Prose& prose, std::vector<Narration::Sentence>* times) {
    if (!prose.recording.empty()) {
      Pcm rec = recordedFile(prose.recording);
      const std::vector<double> starts = sentenceStarts(rec, prose.weights);
      for (std::size_t i = 0; times && i < prose.shown.size(); ++i) {
        const double end = i + 1 < starts.size() ? starts[i + 1] : rec.durationMs();
        times->push_back({prose.shown[i], starts[i], end - starts[i]});
      }
      return rec;
    }
    Pcm all;
    for (std::size_t i = 0; i < prose.sentences.size(); ++i) {
      const Pcm pcm = take(prose.sentences[i]);
      if (all.samples.empty()) {
        all.rate = pcm.rate;
        all.channels = pcm.channels;
        all.samples = silenceLike(pcm, prose.leadMs).samples;
      }
      if (times) times->push_back({prose.shown[i], all.durationMs(), pcm.durationMs()});
      all.samples.insert(all.samples.end(), pcm.samples.begin(), pcm.samples.end());
      const Pcm gap = silenceLike(pcm, prose.gapMs);
      all.samples.insert(all.samples.end(), gap.samples.begin(), gap.samples.end());
    }
    return all;
  }

  // The poem read to quiet music: the reading voice once more, whole, over plucked strings;
  // a recording keeps what it holds.
  Pcm poem(const Take& t) {
    if (!t.recording.empty()) return recordedFile(t.recording);
    return readToMusic(take(t), plan_.musicSeed);
  }

 private:
  // A recorded file read, trimmed and levelled; a note is added when it had to be raised a
  // lot, as its room's noise is raised with the voice.
  Pcm recordedFile(const std::string& path) {
    Levelled rec = readRecording(path);
    constexpr double kQuietDb = 20;
    if (rec.gainDb > kQuietDb) {
      char said[64];
      std::snprintf(said, sizeof said, "%.0f dB", rec.gainDb);
      notes_.push_back(path + " is very quiet: raised by " + said +
                       " to the level of the other speech; its noise is raised too, so record "
                       "it again closer to the microphone if it hisses");
    }
    return std::move(rec.pcm);
  }

  AudioPlan& plan_;
  Speaker& speaker_;
  std::mutex& lock_;
  std::vector<std::string>& notes_;
};

}  // namespace

AudioPlan planLessonAudio(const Lesson& lesson) {
  AudioPlan plan;
  plan.musicSeed = musicSeed(lesson);
  const auto segments = spokenSegments(lesson);
  // What each segment shows, for the listing: the title, the author line, the rows.
  std::vector<SpokenText>& lines = plan.spoken;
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
    AudioPlan::Segments* out;
    int gap, tail;
  } families[] = {{"reading-", "reading", Voice::reading(), &plan.reading, 10, 0},
                  {"recite-a-", "朗诵 (read aloud)", Voice::reciteA(), &plan.reciteA, 14, 24},
                  {"recite-b-", "吟诵 (chanted)", Voice::reciteB(), &plan.reciteB, 8, 24}};
  for (auto& f : families) {
    f.out->gap = f.gap;
    f.out->tail = f.tail;
    bool allSynthesized = true;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const std::string file = recordingOf(lesson, f.prefix + std::to_string(k + 1));
      if (!file.empty()) {
        lines[k].voices.push_back(std::string(f.name) + ": recorded " + file);
        f.out->takes.push_back({file, segments[k], f.voice, k});
        allSynthesized = false;
      } else {
        lines[k].voices.push_back(std::string(f.name) + ": " + f.voice.describe());
        f.out->takes.push_back(synthesized(segments[k], f.voice, k));
      }
    }
    // The chant goes over the lesson's quiet plucked strings, the melody of its poem read to
    // music; a teacher's recordings keep what they hold.
    f.out->chanted = f.voice.hold > 0 && allSynthesized;
    if (f.out->chanted)
      for (std::size_t k = 0; k < segments.size(); ++k)
        lines[k].voices.back() += ", over quiet plucked strings";
  }

  // The narration opens after a short lead, with a rest between sentences for the captions.
  plan.narration =
      planProse(lesson, "narration", "narration", lesson.texts.narration, 600, 450, plan.spoken);

  std::string poemPinyin = lesson.titlePinyin + " | " + lesson.authorPinyin;
  for (const Row& r : lesson.rows) poemPinyin += " | " + r.pinyin;
  const std::string poemFile = recordingOf(lesson, "appreciation-1");
  plan.spoken.push_back(
      {"the poem read to music",
       lesson.title,
       lesson.title,
       {poemFile.empty() ? "reading: " + Voice::reading().describe() : "recorded " + poemFile},
       {},
       poemPinyin});
  if (!poemFile.empty()) {
    plan.poem = {poemFile, {}, Voice::reading(), plan.spoken.size() - 1};
  } else {
    std::vector<std::string> all;
    for (auto& s : segments) {
      all.insert(all.end(), s.begin(), s.end());
      all.push_back(".");
    }
    plan.poem = synthesized(std::move(all), Voice::reading(), plan.spoken.size() - 1);
  }
  plan.rendering =
      planProse(lesson, "rendering", "appreciation-2", lesson.texts.rendering, 0, 0, plan.spoken);
  plan.appreciation = planProse(lesson, "appreciation", "appreciation-3", lesson.texts.appreciation,
                                0, 0, plan.spoken);

  // What each text is handed, from the first voice that speaks it in the order of rendering:
  // the three voices of the segments are handed the same syllables, and the listing shows
  // them once.
  auto list = [&](const Take& t) {
    std::vector<std::string>& listed = plan.spoken[t.listed].handed;
    if (t.recording.empty() && listed.empty()) listed = Speaker::handed(t.tokens, t.voice);
  };
  for (const AudioPlan::Segments* family : {&plan.reading, &plan.reciteA, &plan.reciteB})
    for (const Take& t : family->takes) list(t);
  for (const Take& t : plan.narration.sentences) list(t);
  list(plan.poem);
  for (const Take& t : plan.rendering.sentences) list(t);
  for (const Take& t : plan.appreciation.sentences) list(t);
  return plan;
}

LessonAudio renderLessonAudio(AudioPlan plan, Speaker& speaker, std::mutex& lock) {
  LessonAudio a;
  Renderer render(plan, speaker, lock, a.notes);
  a.reading = render.segments(plan.reading);
  a.reciteA = render.segments(plan.reciteA);
  a.reciteB = render.segments(plan.reciteB);
  a.narration.pcm = render.prose(plan.narration, &a.narration.sentences);
  fitNarrationMovie(a.narration);
  a.appreciation[0] = render.poem(plan.poem);
  a.appreciation[1] = render.prose(plan.rendering, &a.appreciationSentences[1]);
  a.appreciation[2] = render.prose(plan.appreciation, &a.appreciationSentences[2]);
  a.spoken = std::move(plan.spoken);
  return a;
}

LessonAudio makeLessonAudio(const Lesson& lesson, Speaker& speaker, std::mutex& lock) {
  return renderLessonAudio(planLessonAudio(lesson), speaker, lock);
}

}  // namespace shici::pack
