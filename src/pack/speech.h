#pragma once

// Synthesized Mandarin speech for readings and narration, through espeak-ng.

#include <string>
#include <vector>

#include "pack/music.h"

namespace shici::pack {

// How a voice speaks. `variant` names an espeak-ng voice variant ("f3", "m3"), empty for none.
struct Voice {
  int rate = 120;  // words a minute, 80..450
  int pitch = 50;  // 0..100
  int range = 50;  // 0..100
  std::string variant;

  static Voice reading();    // clear and unhurried
  static Voice reciteA();    // the first recitation: lower and slower
  static Voice reciteB();    // the second recitation: higher, another timbre, a little quicker
  static Voice narration();  // prose of the introduction and the appreciation
};

// espeak-ng keeps one engine per process, so there is at most one Speaker at a time; a second
// throws std::logic_error. The engine starts with the first Speaker and stays loaded until the
// process ends (it cannot be restarted), so later Speakers reuse it. Construction throws
// std::runtime_error if the engine or its Mandarin data cannot be loaded. Output is mono at the
// engine's rate (22050 Hz). The engine carries a little waveform state from one utterance to the
// next, so a repeated call may differ by a few samples; the same sequence of calls in a fresh
// process gives the same samples.
class Speaker {
 public:
  static constexpr double kCommaPauseMs = 350;
  static constexpr double kStopPauseMs = 700;
  // Silence kept at each end of every spoken stretch, so measured durations are reliable.
  static constexpr double kEdgeMs = 40;

  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Numbered pinyin syllables ("yue4", "lv4", "nü3", "de5" or "de"). The tokens "," and "."
  // (and their full-width forms) are pauses of kCommaPauseMs and kStopPauseMs. Throws
  // std::invalid_argument naming the first malformed syllable.
  Pcm speak(const std::vector<std::string>& numberedSyllables, const Voice& voice);
  // Chinese prose in UTF-8, read character by character from the engine's dictionary, with the
  // same pauses at ，、；： and 。！？. Throws std::invalid_argument on malformed UTF-8.
  Pcm speakHanzi(const std::string& utf8, const Voice& voice);

  int sampleRate() const { return rate_; }

 private:
  void start();
  void select(const Voice& voice);
  void appendSpoken(const std::string& text, Pcm& out);
  void appendSilence(double ms, Pcm& out) const;

  int rate_ = 0;
};

}  // namespace shici::pack
