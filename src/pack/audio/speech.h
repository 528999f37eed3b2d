#pragma once

// Synthesized Mandarin speech for readings and narration, through espeak-ng.

#include <string>
#include <vector>

#include "pack/audio/music.h"
#include "runtime/voice/tone_feedback.h"

namespace shici::pack {

// How a voice speaks. `variant` names an espeak-ng voice variant ("f3", "m3"), empty for none.
// A chanting voice (hold > 0) says each syllable on its own, drawn out, and holds the last
// syllable before every pause `hold` times as long as the median of the others.
struct Voice {
  int rate = 120;  // words a minute, 80..450
  int pitch = 50;  // 0..100
  int range = 50;  // 0..100
  std::string variant;
  double hold = 0;  // chanting: how much longer a verse's last syllable is held; 0 for speech

  static Voice reading();    // clear and unhurried
  static Voice reciteA();    // 朗诵, the poem read aloud: lower and slower than the reading
  static Voice reciteB();    // 吟诵, the poem chanted: slow, verse ends held, a wide pitch range
  static Voice narration();  // prose of the introduction and the appreciation

  // The engine voice and settings in words, for the proofreading listing.
  std::string describe() const;
};

// The tones of numbered syllables as the engine says them, one a syllable (pause tokens are
// skipped): 5 for a syllable without a digit, and a third tone before another third tone in
// the same utterance said as a second.
std::vector<int> saidTones(const std::vector<std::string>& tokens);

// espeak-ng keeps one engine per process, so there is at most one Speaker at a time; a second
// throws std::logic_error. The engine starts with the first Speaker and stays loaded until the
// process ends (it cannot be restarted), so later Speakers reuse it. Construction throws
// std::runtime_error if the engine or its Mandarin data cannot be loaded. Output is mono at the
// engine's rate (22050 Hz). The engine carries a little waveform state from one utterance to the
// next, so a repeated call may differ by a few samples; the same sequence of calls in a fresh
// process gives the same samples.
class Speaker {
 public:
  static constexpr double kMarkPauseMs = 150;   // 、 — （ ） 《 》 “ ” ‘ ’ … ·
  static constexpr double kCommaPauseMs = 350;  // ， ； ：
  static constexpr double kStopPauseMs = 700;   // 。 ？ ！
  // Silence kept at each end of every spoken stretch, so measured durations are reliable.
  static constexpr double kEdgeMs = 40;

  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // How long a pause token lasts, by its pauseOf() (pinyin.h): the constants above; 0 for
  // anything else.
  static double pauseMs(const std::string& token);

  // Numbered pinyin syllables ("yue4", "lv4", "nü3", "de5" or "de") and pause tokens. The
  // syllables between two pauses go to the engine as one utterance; pauses next to each other
  // make one pause, the longest of them. Each utterance, exactly as handed to the engine, is
  // appended to *handed when given. *syllables, when given, gets each syllable's stretch of the
  // sound, from the engine's word events, with the tone it is said in: a third tone before
  // another third tone is said, and listed, as a second. Throws std::invalid_argument naming
  // the first malformed syllable.
  Pcm speak(const std::vector<std::string>& tokens, const Voice& voice,
            std::vector<std::string>* handed = nullptr,
            std::vector<SyllableSpan>* syllables = nullptr);

  // The utterances `speak` hands the engine for these tokens, in order, without speaking: the
  // syllables between two pauses as one utterance, or for a chanting voice each syllable
  // alone. Throws std::invalid_argument naming the first malformed syllable.
  static std::vector<std::string> handed(const std::vector<std::string>& tokens,
                                         const Voice& voice);

  // The folder of the engine's voices, phonemes and dictionaries, without starting it.
  static std::string dataFolder();

  int sampleRate() const { return rate_; }

 private:
  void start();
  void select(const Voice& voice);
  void appendSpoken(const std::string& utterance, Pcm& out,
                    std::vector<SyllableSpan>* syllables = nullptr);
  std::vector<float> spokenAlone(const std::string& syllable);
  Pcm chant(const std::vector<std::string>& tokens, const Voice& voice,
            std::vector<SyllableSpan>* syllables);
  void appendSilence(double ms, Pcm& out) const;

  int rate_ = 0;
};

}  // namespace shici::pack
