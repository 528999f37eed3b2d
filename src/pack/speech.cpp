#include "pack/speech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace shici::pack {
namespace {

// The engine's Mandarin voice that reads pinyin as pinyin. Its dictionary also turns Chinese
// characters into pinyin, which it then reads correctly; the plain "cmn" voice reads that
// intermediate pinyin as English words, so it serves for neither.
constexpr const char* kPinyinVoice = "cmn-latn-pinyin";

// espeak-ng is a process-wide engine; this flag lets one Speaker at a time use it.
std::atomic<bool> engineInUse{false};

int collect(short* wav, int count, espeak_EVENT* events) {
  if (wav && count > 0 && events) {
    auto* out = static_cast<std::vector<short>*>(events->user_data);
    if (out) out->insert(out->end(), wav, wav + count);
  }
  return 0;
}

enum class Pause { kNone, kComma, kStop };

Pause pauseToken(const std::string& token) {
  static const char* const kComma[] = {",", "，", "、", ";", "；", ":", "："};
  static const char* const kStop[] = {".", "。", "!", "！", "?", "？"};
  for (const char* c : kComma)
    if (token == c) return Pause::kComma;
  for (const char* s : kStop)
    if (token == s) return Pause::kStop;
  return Pause::kNone;
}

// "lü4", "lu:4", "LV4" -> "lv4": the engine's dictionary spells ü as v.
std::string normaliseSyllable(const std::string& syllable) {
  std::string s;
  for (std::size_t i = 0; i < syllable.size(); ++i) {
    const unsigned char c = syllable[i];
    if (syllable.compare(i, 2, "\xC3\xBC") == 0 || syllable.compare(i, 2, "\xC3\x9C") == 0) {
      s += 'v';
      ++i;
    } else if (c == 'u' && i + 1 < syllable.size() && syllable[i + 1] == ':') {
      s += 'v';
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      s += static_cast<char>(c - 'A' + 'a');
    } else {
      s += static_cast<char>(c);
    }
  }
  std::size_t letters = 0;
  while (letters < s.size() && s[letters] >= 'a' && s[letters] <= 'z') ++letters;
  const bool toneOk =
      letters == s.size() || (letters + 1 == s.size() && s.back() >= '1' && s.back() <= '5');
  if (letters == 0 || letters > 6 || !toneOk) {
    throw std::invalid_argument("speech: \"" + syllable +
                                "\" is not a numbered pinyin syllable (letters, then a tone 1-5)");
  }
  return s;
}

// Splits UTF-8 into code points as strings; throws on malformed input.
std::vector<std::string> codePoints(const std::string& utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    const std::size_t len = c < 0x80           ? 1
                            : (c >> 5) == 0x6  ? 2
                            : (c >> 4) == 0xE  ? 3
                            : (c >> 3) == 0x1E ? 4
                                               : 0;
    if (len == 0 || i + len > utf8.size()) {
      throw std::invalid_argument("speech: text is not valid UTF-8 (at byte " + std::to_string(i) +
                                  ")");
    }
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(utf8[i + k]) >> 6) != 0x2) {
        throw std::invalid_argument("speech: text is not valid UTF-8 (at byte " +
                                    std::to_string(i) + ")");
      }
    }
    out.push_back(utf8.substr(i, len));
    i += len;
  }
  return out;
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

bool isSkipped(const std::string& cp) {
  // Quotation marks and brackets carry no sound.
  static const char* const kSkip[] = {"“",  "”",  "‘", "’", "《", "》", "「", "」", "『", "』",
                                      "（", "）", "(", ")", "\"", "'",  "·",  "—",  "…"};
  for (const char* s : kSkip)
    if (cp == s) return true;
  return false;
}

}  // namespace

Voice Voice::reading() {
  return {120, 50, 45, ""};
}
Voice Voice::reciteA() {
  return {108, 38, 40, "m3"};
}
Voice Voice::reciteB() {
  return {128, 62, 55, "f3"};
}
Voice Voice::narration() {
  return {140, 50, 50, ""};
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

void Speaker::appendSpoken(const std::string& text, Pcm& out) {
  std::vector<short> wave;
  const espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, &wave);
  if (err != EE_OK) throw std::runtime_error("speech: espeak-ng could not speak \"" + text + "\"");
  // The engine pads utterances with uneven silence; keep a fixed margin instead.
  constexpr short kThreshold = 300;  // about -40 dB
  auto loud = [](short s) { return std::abs(static_cast<int>(s)) > kThreshold; };
  const auto first = std::find_if(wave.begin(), wave.end(), loud);
  if (first == wave.end()) return;
  const auto last = std::find_if(wave.rbegin(), wave.rend(), loud).base();
  appendSilence(kEdgeMs, out);
  for (auto it = first; it != last; ++it) out.samples.push_back(*it / 32768.0f);
  appendSilence(kEdgeMs, out);
}

Pcm Speaker::speak(const std::vector<std::string>& numberedSyllables, const Voice& voice) {
  std::vector<std::string> normalised;
  for (const std::string& token : numberedSyllables) {
    normalised.push_back(pauseToken(token) == Pause::kNone ? normaliseSyllable(token) : token);
  }
  select(voice);
  Pcm out;
  out.rate = rate_;
  std::string phrase;
  for (const std::string& token : normalised) {
    const Pause pause = pauseToken(token);
    if (pause == Pause::kNone) {
      phrase += phrase.empty() ? token : " " + token;
      continue;
    }
    if (!phrase.empty()) appendSpoken(phrase, out);
    phrase.clear();
    appendSilence(pause == Pause::kComma ? kCommaPauseMs : kStopPauseMs, out);
  }
  if (!phrase.empty()) appendSpoken(phrase, out);
  return out;
}

Pcm Speaker::speakHanzi(const std::string& utf8, const Voice& voice) {
  std::vector<std::string> tokens;
  std::string phrase;
  for (const std::string& cp : codePoints(utf8)) {
    if (pauseToken(cp) != Pause::kNone) {
      if (!phrase.empty()) tokens.push_back(phrase);
      phrase.clear();
      tokens.push_back(cp);
    } else if (cp == "\n" || cp == "\r" || cp == "\t") {
      phrase += ' ';
    } else if (!isSkipped(cp)) {
      phrase += cp;
    }
  }
  if (!phrase.empty()) tokens.push_back(phrase);
  select(voice);
  Pcm out;
  out.rate = rate_;
  for (const std::string& token : tokens) {
    const Pause pause = pauseToken(token);
    if (pause == Pause::kNone) {
      appendSpoken(token, out);
    } else {
      appendSilence(pause == Pause::kComma ? kCommaPauseMs : kStopPauseMs, out);
    }
  }
  return out;
}

}  // namespace shici::pack
