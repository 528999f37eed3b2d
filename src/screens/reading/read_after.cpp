/*
 * Runs a round of reading one line aloud: the model's segment plays, a take is recorded and played
 * back, and its pitch is then drawn against the model's. A round opens in lineClicked, tick
 * carries it from model to take and on to playback, and the playback's watch callback brings the
 * feedback. The current step is in stage_, and reset drops whatever the steps hold and returns to
 * idle. No round opens until toggle has switched the mode on, which needs a microphone found by
 * tick.
 */
#include "screens/reading/read_after.h"

#include <algorithm>
#include <cmath>

#include "runtime/module/module.h"
#include "runtime/module_file/module_data.h"
#include "runtime/module_file/stage_format.h"
#include "runtime/voice/tone_feedback.h"
#include "screens/reading/segment_player.h"
#include "screens/reading/segment_syllables.h"

namespace shici::screens {

namespace {

// The reading's sound starts at frame 2 of the reading clip.
constexpr int kSoundFrame = 2;
constexpr int kLongestCountdown = 30;  // the countdown clip's last frame shows 30
constexpr double kGraceMs = 2000;

double frameMs(int frames) {
  return frames * 1000.0 / kStageFps;
}

}  // namespace

ReadAfter::ReadAfter(Clip& root, Clip& reading, SegmentPlayer& player, std::vector<int> lines)
    : root_(root), reading_(reading), player_(player), lines_(std::move(lines)) {
  // Added to the root once; later rounds only replace its lines.
  pitch_ = std::make_shared<Strokes>();
  root_.addChild(pitch_);
}

void ReadAfter::tick(Module& module) {
  // Asks on each tick until the state is known, then keeps that answer.
  if (!known_) {
    const Microphone::State s = module.microphoneState();
    if (s != Microphone::State::kUnknown) {
      known_ = true;
      present_ = s == Microphone::State::kPresent;
      part("_luyin")->setVisible(present_);
    }
  }
  switch (stage_) {
    case Stage::kModel: {
      // The segment plays from its label; the round goes on once the clip is back at rest.
      // A whole reading started meanwhile (播放) ends the round.
      const bool resting = !reading_.playing() && reading_.currentFrame() == 1;
      // The clip may still stand on frame 1 just after the click, so being at rest ends the
      // segment only once the clip has been seen away from rest.
      if (!resting) leftRest_ = true;
      if (!player_.isgendu && !resting) {
        reset();
      } else if (leftRest_ && resting) {
        startTake(module);
      }
      break;
    }
    case Stage::kTake: {
      // Time is counted in samples received, so the countdown stands still while the device
      // delivers none.
      const double heardMs = take_->frames() * 1000.0 / SoundData::kRate;
      const double leftMs = std::max(0.0, takeMs_ - heardMs);
      // The meter's fill grows with the voice's level, louder quickly, on a root scale so
      // that a quiet voice still moves it.
      const float level = take_->level();
      // A level of 0.04 gives a factor of 0.2; under 0.0004 it stays at 0.02, so a sliver remains.
      part("meterFill")
          ->setPlacement(part("meterFill")->position().x, part("meterFill")->position().y,
                         std::max(0.02, std::sqrt(static_cast<double>(level))), 1, 0, 1);
      // Frame 1 stands for 0 seconds: 4200 ms left rounds up to 5 and shows frame 6, and more than
      // 30 seconds stays on frame 31.
      root_.instanceAs<Clip>("countdown")
          ->gotoAndStop(std::min(kLongestCountdown, static_cast<int>(std::ceil(leftMs / 1000))) +
                        1);
      if (leftMs <= 0) endTake(module);
      break;
    }
    // The other stages need no tick: playback moves on by its callback, and feedback stays until
    // the next reset.
    default:
      break;
  }
}

void ReadAfter::toggle(Module& module) {
  if (!present_) return;
  on_ = !on_;
  // Runs in both directions, so switching off also ends a round under way.
  reset();
  part("_luyinOn")->setVisible(on_);
}

void ReadAfter::lineClicked(int k) {
  if (!on_) return;
  reset();
  // Gives the round its own number, by which the timer of an earlier take can tell that it is out
  // of date.
  ++round_;
  line_ = k;
  stage_ = Stage::kModel;
  leftRest_ = reading_.playing() || reading_.currentFrame() != 1;
}

// Leaves the mode, the line and the round number as they are. The playback is stopped before the
// sound it came from is let go.
void ReadAfter::reset() {
  take_.reset();
  heard_.clear();
  heard_.shrink_to_fit();
  if (playback_) playback_->stop();
  playback_.reset();
  recording_.reset();
  marked_.clear();
  verdict_ = "none";
  if (pitch_) pitch_->setLines({});
  showInfo(false, nullptr);
  stage_ = Stage::kIdle;
}

void ReadAfter::startTake(Module& module) {
  // The pupil gets the length of the model's segment and kAfterMs more.
  takeMs_ = segmentMs(line_) + kAfterMs;
  take_ = module.record(takeMs_);
  // Without a take the round ends here, back at idle.
  if (!take_) {
    reset();
    return;
  }
  stage_ = Stage::kTake;
  showInfo(true, nullptr);
  // A device that stops giving samples must not hold the round: the take ends a little
  // after its time whatever it has heard.
  module.startTimer(takeMs_ + kGraceMs, [this, &module, round = round_] {
    // Both tests are needed: this take may have ended in time, or a newer round may be in a take
    // of its own.
    if (stage_ == Stage::kTake && round_ == round) endTake(module);
  });
}

void ReadAfter::endTake(Module& module) {
  // The samples are fetched before the take is released, and stay in heard_ for the comparison
  // after the playback.
  heard_ = take_->samples();
  take_.reset();  // the device closes here
  showInfo(false, nullptr);
  stage_ = Stage::kPlayback;
  recording_ = module.soundOf(heard_, "recording");
  playback_ = recording_->start(0);
  playback_->watch([this, &module] { showFeedback(module); });
}

// A null message hides both notices, and a name shows just the one it matches.
void ReadAfter::showInfo(bool take, const char* message) {
  part("meter")->setVisible(take);
  part("meterFill")->setVisible(take);
  part("countdown")->setVisible(take);
  const std::string shown = message ? message : "";
  part("msgSlow")->setVisible(shown == "msgSlow");
  part("msgSilent")->setVisible(shown == "msgSilent");
}

void ReadAfter::showFeedback(Module& module) {
  stage_ = Stage::kFeedback;
  playback_.reset();
  const double from = segmentStartMs(line_);
  const std::vector<float> model = module.soundExcerpt("reading", from, from + segmentMs(line_));
  const std::vector<SyllableSpan> syllables = segmentSyllables(reading_.params(), line_);
  const ToneFeedback feedback =
      compareReadings(model, SoundData::kRate, syllables, heard_, SoundData::kRate);
  heard_.clear();
  // Clearing alone would keep the vector's capacity; this asks for the memory back.
  heard_.shrink_to_fit();
  // Every verdict but Compared returns early, leaving the pitch lines and marked_ empty as reset
  // made them.
  switch (feedback.verdict) {
    case ReadingVerdict::Silent:
      verdict_ = "silent";
      return showInfo(false, "msgSilent");
    case ReadingVerdict::TooFast:
      verdict_ = "too fast";
      return showInfo(false, "msgSlow");
    case ReadingVerdict::CutShort:
      verdict_ = "cut short";
      return showInfo(false, "msgSlow");
    case ReadingVerdict::Compared:
      break;
  }
  verdict_ = "compared";
  std::vector<SyllablePitch> view;
  for (std::size_t i = 0; i < feedback.syllables.size(); ++i) {
    const SyllableFeedback& s = feedback.syllables[i];
    // The three curves may differ in length, since each is spread over the cell by itself.
    view.push_back({s.model.semitones, s.pupil.semitones, toneShape(s.tone, 16), s.marked});
    if (s.marked) marked_.push_back(static_cast<int>(i) + 1);
  }
  pitch_->setLines(pitchLines(cells(line_), view));
}

std::vector<Rect> ReadAfter::cells(int k) const {
  std::vector<Rect> out;
  // A line number out of range gives no cells, and then nothing is drawn.
  const int count = k >= 1 && k <= static_cast<int>(lines_.size()) ? lines_[k - 1] : 0;
  for (int j = 1; j <= count; ++j) {
    DisplayPtr card = root_.instance("c" + std::to_string(k) + "_" + std::to_string(j));
    const Rect b = card->localBounds();
    // The card's bounds are in its own coordinates, so its position is added to place the cell.
    out.push_back({card->position().x + b.x, card->position().y + b.y, b.w, b.h});
  }
  return out;
}

double ReadAfter::segmentStartMs(int k) const {
  const int label = reading_.symbol().labelFrame("f" + std::to_string(k));
  // A label on frame 14 starts 12 frames into the sound; one on frame 2 starts at 0 ms.
  return frameMs(label - kSoundFrame);
}

double ReadAfter::segmentMs(int k) const {
  const int label = reading_.symbol().labelFrame("f" + std::to_string(k));
  const auto& cues = reading_.params().at("cues");
  const int cue = cues.at(k - 1).get<int>();
  // The cue frame belongs to the segment: label 10 and cue 21 make 12 frames. Cues are stored from
  // index 0, lines count from 1.
  return frameMs(cue - label + 1);
}

std::string ReadAfter::modeText() const {
  return !present_ ? "absent" : on_ ? "on" : "off";
}

std::string ReadAfter::roundText() const {
  // Indexed by the stage's number, so the names must keep the order of Stage.
  static const char* const kNames[] = {"idle", "model", "take", "playback", "feedback"};
  const char* name = kNames[static_cast<int>(stage_)];
  return stage_ == Stage::kIdle ? name : std::string(name) + " " + std::to_string(line_);
}

std::string ReadAfter::markedText() const {
  std::string out;
  for (int m : marked_) out += (out.empty() ? "" : " ") + std::to_string(m);
  return out.empty() ? "none" : out;
}

}  // namespace shici::screens
