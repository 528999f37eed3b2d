#pragma once

// The segment player: a poem clip that plays a whole reading, or one segment alone from its
// label "f<k>" to its cue frame, and sounds a hint. One class serves the reading clip of
// `zhengdu` (family "reading": also the replay button and the poem page) and the two
// recitation clips of `yinsong` (family "recitation"). Class parameters: "family", "cues"
// (K rising cue frames) and, for the reading clip, "blocks" and "syllables"
// (segment_syllables.h).

#include <memory>
#include <string>
#include <vector>

#include "runtime/module/script.h"
#include "runtime/sound/sound.h"
#include "screens/play_lights.h"

namespace shici {
class ContractCheck;
}

namespace shici::screens {

// The poem page's two font families; the first is the one the reading clip looks up.
inline constexpr char kPinyinFont[] = "GB Pinyinok-B";
inline constexpr char kCharacterFont[] = "方正楷体_GBK";

class SegmentPlayer : public Script {
 public:
  bool isgendu = false;          // follow-read mode: on while a clicked segment is under way
  std::unique_ptr<Sound> s1;     // the hint sound, made anew by every frame-1 action
  std::shared_ptr<Playback> sc;  // the hint started last; once kept, never cleared
  int i = 0;                     // counter of the wiring loop
  int n = 0;                     // the line button clicked last

  explicit SegmentPlayer(Clip& clip);

  // Everything this class's code looks up in its content (content_contract.h).
  static void contract(ContractCheck& check);
  // For the screens that place one: `name` is a segment player of `family`.
  static void placed(ContractCheck& check, const std::string& name, const char* family);

  void frame1();
  void bofangF(const Click& click);
  void zantingF(const Click& click);
  void aFun(const Click& click);
  void genduStop();
  void chongboF(const Click& click);
  void tishiF(const Click& click);

 private:
  void fontCheck();
  void createBlocks();
  // 播放 lit while the clip plays, 暂停 while it stands past frame 1.
  void showState();

  bool reading_ = false;  // the reading clip, rather than a recitation clip
  std::vector<int> cues_;
  int segments_ = 0;  // K
  bool fontsRegistered_ = false;
  PlayLights lights_;
};

}  // namespace shici::screens
