// yinru.screen (the introduction), ruwen.screen (its narration movie) and xinshang.screen
// (the three appreciation recordings).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "pack/art.h"
#include "pack/lesson_modules.h"
#include "pack/module_builder.h"
#include "pack/screen_art.h"
#include "runtime/stage_format.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

constexpr int kW = kStageWidth, kH = kStageHeight;

}  // namespace

void buildYinru(const LessonInput& in) {
  const Fonts& fonts = *in.art;
  ModuleBuilder m;
  ClipBuilder root(1);
  root.bindClass("yinru", {{"variant", in.lesson->introVariant}});
  // Everything here is drawn over the narration movie, which the screen loads beneath.
  root.put(controlButton(m, fonts, Icon::kPlay, "开始"), kW - 400, kH - 150, 1, 1, "_Start");
  root.put(controlButton(m, fonts, Icon::kPause, "暂停"), kW - 230, kH - 150, 1, 1, "_Pause");
  placeBackControl(m, fonts, root, 1, 1);
  m.root(root);
  m.save((fs::path(in.folder) / "yinru.screen").string());
}

void buildRuwen(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  const LessonAudio& a = *in.audio;
  const Fonts& fonts = *in.art;
  const LessonScene& scene = *in.scene;
  ModuleBuilder m;
  m.sound("sd1", a.narration.pcm);
  const int frames = static_cast<int>(std::ceil(a.narration.pcm.durationMs() * 24 / 1000.0)) + 72;

  m.bitmap("scene", scene.background.get());
  m.bitmap("mist", scene.mist.get());
  ClipBuilder root(frames);
  root.bindClass("ruwen");
  // Under the first variant the narration belongs to the movie's frames.
  if (l.introVariant == 1) {
    m.sound("narration", a.narration.pcm);
    root.sound("narration", 1);
  }
  // A slow push into the painting while mist drifts across it.
  root.place("scene", 1, frames, {Key{1, 0, 0, 1, 1.0}, Key{frames, -96, -54, 1, 1.1}});
  root.place("mist", 1, frames,
             {Key{1, -200, scene.mistY, 0.7}, Key{frames, 120, scene.mistY, 1.0}});
  if (scene.moving) {
    m.bitmap("moving", scene.moving.get());
    root.place("moving", 1, frames,
               {Key{1, -double(scene.moving.width()), double(scene.movingY)},
                Key{frames, kW + 40.0, double(scene.movingY)}});
  }
  auto title = textImage(fonts, l.title, 96, true);
  root.place(
      m.bitmap("title", title.get()), 1, std::min(frames, 120),
      {Key{1, (kW - title.width()) / 2.0, 120, 0.0}, Key{24, (kW - title.width()) / 2.0, 120, 1.0},
       Key{96, (kW - title.width()) / 2.0, 120, 1.0},
       Key{120, (kW - title.width()) / 2.0, 120, 0.0}});
  // The sentence being spoken stands as a caption along the bottom, inside the stage's 60 px
  // margins and clear of 开始 and 暂停 at the right.
  const double bandLeft = 60, bandWidth = kW - 460 - bandLeft;
  int k = 0;
  for (const auto& s : a.narration.sentences) {
    int from = 1 + static_cast<int>(s.startMs * 24 / 1000.0);
    int to = std::min(frames, 1 + static_cast<int>((s.startMs + s.lengthMs) * 24 / 1000.0));
    if (to < from) continue;
    auto cap = captionImage(fonts, s.text, 44, static_cast<int>(bandWidth));
    std::string id = m.bitmap("sentence" + std::to_string(++k), cap.get());
    root.put(id, bandLeft + (bandWidth - cap.width()) / 2.0, kH - 70 - cap.height(), from, to);
  }
  m.root(root);
  m.save((fs::path(in.folder) / "ruwen.screen").string());
}

void buildXinshang(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  const Fonts& fonts = *in.art;
  ModuleBuilder m;
  for (int k = 0; k < 3; ++k) m.sound("s" + std::to_string(k + 1), in.audio->appreciation[k]);
  ClipBuilder root(1);
  root.bindClass("xinshang");
  placePaper(m, root, 23, 1, 1);
  // The scene on the right, framed, with the poem over it on a paper panel.
  placeHalfScene(m, root, *in.scene, 620, 140, 0.62, 1.0, 1, 1);
  auto poem = poemPanel(fonts, l, 560);
  root.put(m.bitmap("poem", poem.get()), 620 + (1190 - poem.width()) / 2.0,
           140 + (670 - poem.height()) / 2.0, 1, 1);
  static const struct {
    const char* label;
    const char* note;
  } kRecordings[] = {
      {"配乐朗读", "古琴声里读全诗"}, {"诗意", "用今天的话讲一讲"}, {"赏析", "说说这首诗好在哪里"}};
  for (int k = 0; k < 3; ++k) {
    std::string id =
        choiceButton(m, fonts, "recording" + std::to_string(k + 1), kRecordings[k].label, 380, 120);
    root.put(id, 110, 170 + k * 180, 1, 1, "a" + std::to_string(k + 1));
    auto note = textImage(fonts, kRecordings[k].note, 28, false);
    root.put(m.bitmap("note" + std::to_string(k + 1), note.get()), 120, 170 + k * 180 + 124, 1, 1);
  }
  root.put(controlButton(m, fonts, Icon::kPlay, "继续"), 150, 740, 1, 1, "_Start");
  root.put(controlButton(m, fonts, Icon::kPause, "暂停"), 320, 740, 1, 1, "_Pause");
  placeBackControl(m, fonts, root, 1, 1);
  m.root(root);
  m.save((fs::path(in.folder) / "xinshang.screen").string());
}

}  // namespace shici::pack
