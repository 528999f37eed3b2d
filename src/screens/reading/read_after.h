#pragma once

// Reading after the model into the microphone (跟读), on the reading screen. With the mode
// on, a line button plays its segment as ever (the segment player's own handler); once the
// clip is back at rest the pupil reads the line: a take of the segment's length and 1.5 s
// more, with the level meter `meter`/`meterFill` and the countdown `countdown` showing; then
// the take plays back ("recording"), and the page shows the two voices' pitch over the
// line's characters (pitch_view.h) or a calm message (`msgSlow`, `msgSilent`).
//
// The control `_luyin` shows only when the player has a microphone; `_luyinOn` marks the
// mode on. A take lives in memory only, and goes with the round, the mode or the screen.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/strokes.h"
#include "runtime/module/clip.h"
#include "runtime/sound/microphone.h"
#include "runtime/sound/sound.h"
#include "screens/reading/pitch_view.h"

namespace shici {
class Module;
}

namespace shici::screens {

class SegmentPlayer;

class ReadAfter {
 public:
  enum class Stage { kIdle, kModel, kTake, kPlayback, kFeedback };
  static constexpr double kAfterMs = 1500;  // the take runs this much past the model

  // `root` is the screen's clip, `reading` its reading clip; `lines` the characters of each
  // line, whose cards `c<k>_<j>` give the cells the pitch is drawn in.
  ReadAfter(Clip& root, Clip& reading, SegmentPlayer& player, std::vector<int> lines);

  // Every tick: the microphone's state while unknown, and the round's progress.
  void tick(Module& module);
  void toggle(Module& module);  // `_luyin`
  void lineClicked(int k);      // a line button, after the segment player has run it
  bool available() const { return present_; }
  bool on() const { return on_; }

  // For the robot: "absent", "off" or "on"; the round ("idle", "model 3", "take 3",
  // "playback 3", "feedback 3"); the marked syllables of the last feedback ("2 5", "none").
  std::string modeText() const;
  std::string roundText() const;
  std::string markedText() const;
  std::string verdictText() const { return verdict_; }

 private:
  void reset();  // back to idle: the take, its playback, the meter and the feedback gone
  void startTake(Module& module);
  void endTake(Module& module);
  void showFeedback(Module& module);
  void showInfo(bool take, const char* message);
  double segmentStartMs(int k) const;  // into the "reading" sound
  double segmentMs(int k) const;
  std::vector<Rect> cells(int k) const;  // line k's character cells, in the root's space
  DisplayPtr part(const char* name) const { return root_.instance(name); }

  Clip& root_;
  Clip& reading_;
  SegmentPlayer& player_;
  std::vector<int> lines_;
  bool known_ = false, present_ = false, on_ = false;
  Stage stage_ = Stage::kIdle;
  int line_ = 0;
  int round_ = 0;          // counts the rounds, so that a late timer knows its own
  bool leftRest_ = false;  // the model's segment has started playing
  double takeStart_ = 0, takeMs_ = 0;
  std::unique_ptr<Recording> take_;
  std::vector<float> heard_;  // the finished take, while it plays back and is compared
  std::unique_ptr<Sound> recording_;
  std::shared_ptr<Playback> playback_;
  std::shared_ptr<Strokes> pitch_;
  std::vector<int> marked_;
  std::string verdict_ = "none";
};

}  // namespace shici::screens
