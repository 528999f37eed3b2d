#include "pack/audio/speech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "pack/audio/time_stretch.h"
#include "pack/source/pinyin.h"

namespace shici::pack {
namespace {

// The engine's Mandarin voice that reads pinyin as pinyin. Everything reaches it as numbered
// pinyin: its dictionary gives a Chinese character one fixed reading whatever word it stands
// in, and reads numbers as quantities.
constexpr const char* kPinyinVoice = "cmn-latn-pinyin";

// espeak-ng is a process-wide engine; this flag lets one Speaker at a time use it.
std::atomic<bool> engineInUse{false};

// What the engine hands back for one utterance: its samples and where each word starts.
struct Capture {
  std::vector<short> wave;
  std::vector<int> wordStartsMs;
};

int collect(short* wav, int count, espeak_EVENT* events) {
  auto* out = events ? static_cast<Capture*>(events->user_data) : nullptr;
  if (!out) return 0;
  for (const espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e)
    if (e->type == espeakEVENT_WORD) out->wordStartsMs.push_back(e->audio_position);
  if (wav && count > 0) out->wave.insert(out->wave.end(), wav, wav + count);
  return 0;
}

// A normalised syllable's tone: its digit, 5 without one.
int toneOf(const std::string& syllable) {
  const char last = syllable.empty() ? '5' : syllable.back();
  return last >= '1' && last <= '5' ? last - '0' : 5;
}

std::vector<std::string> wordsOf(const std::string& utterance) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < utterance.size()) {
    const std::size_t end = std::min(utterance.find(' ', at), utterance.size());
    if (end > at) words.push_back(utterance.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The engine's dictionary spells ü as v.
std::string normaliseSyllable(const std::string& syllable) {
  std::string s = engineSyllable(syllable);
  if (s.empty()) {
    throw std::invalid_argument("speech: \"" + syllable +
                                "\" is not a numbered pinyin syllable (letters, then a tone 1-5)");
  }
  return s;
}

// The engine quietly ignores an unknown variant, which would hide a typo in a preset.
bool variantExists(const std::string& variant) {
  espeak_VOICE query{};
  query.languages = "variant";
  const std::string id = "!v/" + variant;
  for (const espeak_VOICE** v = espeak_ListVoices(&query); v && *v; ++v) {
    if ((*v)->identifier && id == (*v)->identifier) return true;
  }
  return false;
}

}  // namespace

std::vector<int> saidTones(const std::vector<std::string>& tokens) {
  std::vector<int> tones;
  bool pauseBefore = true;
  int previous = 0;
  for (const std::string& token : tokens) {
    if (Speaker::pauseMs(token) > 0) {
      pauseBefore = true;
      continue;
    }
    const int tone = toneOf(token);
    if (!pauseBefore && previous == 3 && tone == 3) tones.back() = 2;
    tones.push_back(tone);
    previous = tone;
    pauseBefore = false;
  }
  return tones;
}

Voice Voice::reading() {
  return {120, 50, 45, ""};
}
Voice Voice::reciteA() {
  return {108, 38, 40, "m3"};
}
// The engine's slowest rate, each syllable said alone, and the verse's last one held long.
Voice Voice::reciteB() {
  return {80, 46, 95, "f3", 2.6};
}
Voice Voice::narration() {
  return {140, 50, 50, ""};
}

std::string Voice::describe() const {
  std::string text = std::string(kPinyinVoice) + (variant.empty() ? "" : "+" + variant) +
                     ", rate " + std::to_string(rate) + ", pitch " + std::to_string(pitch) +
                     ", range " + std::to_string(range);
  if (hold > 0) {
    char held[16];
    std::snprintf(held, sizeof held, "%.1f", hold);
    text += ", chanted: syllable by syllable, the last syllable of every verse held " +
            std::string(held) + " times as long as the others";
  }
  return text;
}

std::string Speaker::dataFolder() {
  espeak_ng_InitializePath(nullptr);
  const char* path = nullptr;
  espeak_Info(&path);
  return path ? path : "";
}

double Speaker::pauseMs(const std::string& token) {
  switch (pauseOf(token)) {
    case Pause::kSentence: return kStopPauseMs;
    case Pause::kClause: return kCommaPauseMs;
    case Pause::kMark: return kMarkPauseMs;
    case Pause::kNone: break;
  }
  return 0;
}

Speaker::Speaker() {
  if (engineInUse.exchange(true)) {
    throw std::logic_error("speech: only one Speaker may exist at a time");
  }
  try {
    start();
  } catch (...) {
    engineInUse = false;
    throw;
  }
}

// The engine hangs if it is initialised again after espeak_Terminate, so it is started once and
// left to the process's end; a Speaker owns the right to use it.
Speaker::~Speaker() {
  engineInUse = false;
}

void Speaker::start() {
  static bool started = false;
  if (!started) {
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    if (espeak_ng_Initialize(&context) != ENS_OK) {
      espeak_ng_ClearErrorContext(&context);
      throw std::runtime_error(
          "speech: the espeak-ng engine could not start (is espeak-ng-data installed?)");
    }
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
      throw std::runtime_error("speech: espeak-ng could not set up synchronous output");
    }
    started = true;
  }
  rate_ = espeak_ng_GetSampleRate();
  espeak_SetSynthCallback(collect);
  if (espeak_ng_SetVoiceByName(kPinyinVoice) != ENS_OK) {
    throw std::runtime_error(std::string("speech: espeak-ng has no voice \"") + kPinyinVoice +
                             "\"");
  }
}

void Speaker::select(const Voice& voice) {
  if (!voice.variant.empty() && !variantExists(voice.variant)) {
    throw std::invalid_argument("speech: unknown voice variant \"" + voice.variant + "\"");
  }
  const std::string name =
      voice.variant.empty() ? kPinyinVoice : std::string(kPinyinVoice) + "+" + voice.variant;
  if (espeak_ng_SetVoiceByName(name.c_str()) != ENS_OK) {
    throw std::invalid_argument("speech: unknown voice variant \"" + voice.variant + "\"");
  }
  // The variant sets its own pitch; ours are applied after it so presets stay comparable.
  espeak_SetParameter(espeakRATE, std::clamp(voice.rate, espeakRATE_MINIMUM, espeakRATE_MAXIMUM),
                      0);
  espeak_SetParameter(espeakPITCH, std::clamp(voice.pitch, 0, 100), 0);
  espeak_SetParameter(espeakRANGE, std::clamp(voice.range, 0, 100), 0);
}

void Speaker::appendSilence(double ms, Pcm& out) const {
  out.samples.insert(out.samples.end(), static_cast<std::size_t>(ms * rate_ / 1000.0), 0.0f);
}

void Speaker::appendSpoken(const std::string& utterance, Pcm& out,
                           std::vector<SyllableSpan>* syllables) {
  Capture capture;
  const espeak_ERROR err = espeak_Synth(utterance.c_str(), utterance.size() + 1, 0, POS_CHARACTER,
                                        0, espeakCHARS_UTF8, nullptr, &capture);
  if (err != EE_OK) {
    throw std::runtime_error("speech: espeak-ng could not speak \"" + utterance + "\"");
  }
  const std::vector<short>& wave = capture.wave;
  // The engine pads utterances with uneven silence; keep a fixed margin instead.
  constexpr short kThreshold = 300;  // about -40 dB
  auto loud = [](short s) { return std::abs(static_cast<int>(s)) > kThreshold; };
  const auto first = std::find_if(wave.begin(), wave.end(), loud);
  if (first == wave.end()) return;
  const auto last = std::find_if(wave.rbegin(), wave.rend(), loud).base();
  appendSilence(kEdgeMs, out);
  const std::size_t start = out.samples.size();
  for (auto it = first; it != last; ++it) out.samples.push_back(*it / 32768.0f);
  const std::size_t end = out.samples.size();
  appendSilence(kEdgeMs, out);
  if (!syllables) return;

  // Each syllable from its word's start to the next one's; evenly shared out if the engine
  // did not mark one word a syllable.
  const std::vector<std::string> words = wordsOf(utterance);
  const std::vector<int> tones = saidTones(words);
  const std::size_t n = words.size(), skipped = static_cast<std::size_t>(first - wave.begin());
  std::vector<std::size_t> starts;
  if (capture.wordStartsMs.size() == n) {
    for (int ms : capture.wordStartsMs) {
      const std::size_t at = static_cast<std::size_t>(std::max(0, ms)) * rate_ / 1000;
      starts.push_back(start + std::min(end - start, at > skipped ? at - skipped : 0));
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) starts.push_back(start + (end - start) * i / n);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t to = i + 1 < n ? std::max(starts[i], starts[i + 1]) : end;
    if (to > starts[i])
      syllables->push_back({double(starts[i]) / rate_, double(to) / rate_, tones[i]});
  }
}

// One syllable as the engine says it alone, trimmed of its silence.
std::vector<float> Speaker::spokenAlone(const std::string& syllable) {
  Pcm one;
  one.rate = rate_;
  appendSpoken(syllable, one);
  const std::size_t edge = static_cast<std::size_t>(kEdgeMs * rate_ / 1000.0);
  if (one.samples.size() <= 2 * edge) return {};
  return {one.samples.begin() + edge, one.samples.end() - edge};
}

// Chanting: every syllable on its own with a short breath between, and the last syllable
// before a pause (the verse's end, where the rhyme falls) held `hold` times as long as the
// median syllable, its start kept as said and the rest drawn out, fading a little as a held
// note does. Said alone at the engine's slowest rate a syllable is already drawn out; the
// others are brought to three quarters of that, so that the held ones stand out.
Pcm Speaker::chant(const std::vector<std::string>& tokens, const Voice& voice,
                   std::vector<SyllableSpan>* syllables) {
  constexpr double kBetweenMs = 70, kKeptStart = 0.3, kOthers = 0.75;
  struct Syllable {
    std::vector<float> wave;
    int tone = 5;
    bool held = false;
    double pauseAfter = 0;
  };
  std::vector<Syllable> line;
  for (const std::string& token : tokens) {
    if (const double ms = pauseMs(token); ms > 0) {
      if (!line.empty()) {
        line.back().held = true;
        line.back().pauseAfter = std::max(line.back().pauseAfter, ms);
      }
      continue;
    }
    line.push_back({spokenAlone(token), toneOf(token), false, 0});
  }
  if (!line.empty()) line.back().held = true;
  for (Syllable& s : line)
    if (!s.held) s.wave = stretched(s.wave, rate_, kOthers);
  std::vector<std::size_t> lengths;
  for (const Syllable& s : line)
    if (!s.held) lengths.push_back(s.wave.size());
  if (lengths.empty())
    for (const Syllable& s : line) lengths.push_back(s.wave.size());
  std::sort(lengths.begin(), lengths.end());
  const double median = lengths.empty() ? 0 : double(lengths[lengths.size() / 2]);

  Pcm out;
  out.rate = rate_;
  appendSilence(kEdgeMs, out);
  for (std::size_t i = 0; i < line.size(); ++i) {
    Syllable& s = line[i];
    if (s.held && s.wave.size() < voice.hold * median) {
      const std::size_t kept = static_cast<std::size_t>(s.wave.size() * kKeptStart);
      const std::vector<float> rest(s.wave.begin() + kept, s.wave.end());
      const double want = voice.hold * median - kept;
      std::vector<float> drawn = stretched(rest, rate_, want / double(rest.size()));
      // Fading a little as a held note does, and to nothing over its last 60 ms.
      const double close = 0.06 * rate_;
      for (std::size_t k = 0; k < drawn.size(); ++k) {
        const double t = double(k) / drawn.size(), left = double(drawn.size() - k);
        drawn[k] *= static_cast<float>((1.0 - 0.35 * t * t) * std::min(1.0, left / close));
      }
      s.wave.resize(kept);
      s.wave.insert(s.wave.end(), drawn.begin(), drawn.end());
    }
    if (syllables && !s.wave.empty())
      syllables->push_back({double(out.samples.size()) / rate_,
                            double(out.samples.size() + s.wave.size()) / rate_, s.tone});
    out.samples.insert(out.samples.end(), s.wave.begin(), s.wave.end());
    if (i + 1 < line.size()) appendSilence(std::max(kBetweenMs, s.pauseAfter), out);
  }
  appendSilence(kEdgeMs, out);
  return out;
}

namespace {

std::vector<std::string> normalised(const std::vector<std::string>& tokens) {
  std::vector<std::string> out;
  for (const std::string& token : tokens)
    out.push_back(Speaker::pauseMs(token) > 0 ? token : normaliseSyllable(token));
  return out;
}

// Speech (not a chant) as the engine is handed it: the syllables between two pauses as one
// utterance, each followed by its pause (the longest of those next to each other); the first
// utterance is empty when the tokens open with a pause.
struct Stretch {
  std::string utterance;
  double pauseMs = 0;
};
std::vector<Stretch> stretches(const std::vector<std::string>& normalised) {
  std::vector<Stretch> out(1);
  for (const std::string& token : normalised) {
    if (const double ms = Speaker::pauseMs(token); ms > 0) {
      out.back().pauseMs = std::max(out.back().pauseMs, ms);
      continue;
    }
    if (out.back().pauseMs > 0) out.emplace_back();
    std::string& u = out.back().utterance;
    u += u.empty() ? token : " " + token;
  }
  return out;
}

}  // namespace

std::vector<std::string> Speaker::handed(const std::vector<std::string>& tokens,
                                         const Voice& voice) {
  const std::vector<std::string> said = normalised(tokens);
  std::vector<std::string> out;
  if (voice.hold > 0) {
    for (const std::string& token : said)
      if (pauseMs(token) == 0) out.push_back(token);
    return out;
  }
  for (const Stretch& s : stretches(said))
    if (!s.utterance.empty()) out.push_back(s.utterance);
  return out;
}

Pcm Speaker::speak(const std::vector<std::string>& tokens, const Voice& voice,
                   std::vector<std::string>* handedOut, std::vector<SyllableSpan>* syllables) {
  const std::vector<std::string> said = normalised(tokens);
  select(voice);
  if (handedOut) {
    const std::vector<std::string> h = handed(tokens, voice);
    handedOut->insert(handedOut->end(), h.begin(), h.end());
  }
  if (voice.hold > 0) return chant(said, voice, syllables);
  Pcm out;
  out.rate = rate_;
  for (const Stretch& s : stretches(said)) {
    if (!s.utterance.empty()) appendSpoken(s.utterance, out, syllables);
    appendSilence(s.pauseMs, out);
  }
  return out;
}

}  // namespace shici::pack
