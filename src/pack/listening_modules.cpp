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
  const double controlsY = kH - 60 - kControlHeight;
  root.put(controlButton(m, fonts, Icon::kPlay, "开始"), kW - 60 - 2 * kControlWidth - 20,
           controlsY, 1, 1, "_Start");
  root.put(controlButton(m, fonts, Icon::kPause, "暂停"), kW - 60 - kControlWidth, controlsY, 1, 1,
           "_Pause");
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
  const int frames = a.narration.movieFrames;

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
    if (scene.movingPath) {
      root.place("moving", 1, frames,
                 {Key{1, scene.movingX, scene.movingY, 1.0, scene.movingFromScale},
                  Key{frames, scene.movingToX, scene.movingToY, scene.movingToAlpha,
                      scene.movingToScale}});
    } else {
      root.place("moving", 1, frames,
                 {Key{1, -double(scene.moving.width()), double(scene.movingY)},
                  Key{frames, kW + 40.0, double(scene.movingY)}});
    }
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

namespace {

// What the appreciation screen shows of each recording, on a paper panel `width` wide: the
// poem itself, centred, or a prose text under its heading, broken by the rules of Chinese
// line breaking.
Surface poemShown(const Fonts& fonts, const Lesson& l, int width) {
  const double titleSize = 64, authorSize = 38;
  double rowSize = 52;
  for (const Row& r : l.rows)
    rowSize = std::min(rowSize, (width - 120) / textWidth(fonts, r.text, 1));
  const int height = static_cast<int>(70 + titleSize * 1.3 + authorSize * 1.7 +
                                      l.rows.size() * rowSize * 1.7 + 40);
  Surface s = paperPanel(width, height);
  cairo_t* cr = cairo_create(s.get());
  double y = 50 + titleSize;
  drawText(cr, fonts, l.title, width / 2.0, y, titleSize, palette::kInk, Align::kCentre);
  y += authorSize * 1.7;
  drawText(cr, fonts, authorLine(l), width / 2.0, y, authorSize, palette::kInk, Align::kCentre);
  y += 20;
  for (const Row& r : l.rows) {
    y += rowSize * 1.7;
    drawText(cr, fonts, r.text, width / 2.0, y, rowSize, palette::kInk, Align::kCentre);
  }
  cairo_destroy(cr);
  return s;
}

Surface proseShown(const Fonts& fonts, const std::string& heading, const std::string& text,
                   int width) {
  const double headingSize = 52, size = 42, pad = 56;
  const std::vector<std::string> lines = wrapText(fonts, text, size, width - 2 * pad);
  const int height =
      static_cast<int>(pad + headingSize * 1.6 + lines.size() * size * 1.6 + pad * 0.8);
  // Two layers of paper: prose runs over the darker parts of the scene too.
  Surface s = paperPanel(width, height);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_surface(cr, paperPanel(width, height).get(), 0, 0);
  cairo_paint(cr);
  drawText(cr, fonts, heading, width / 2.0, pad + headingSize, headingSize, palette::kSealRed,
           Align::kCentre);
  double y = pad + headingSize * 1.6;
  for (const std::string& line : lines) {
    y += size * 1.6;
    drawText(cr, fonts, line, pad, y - size * 0.45, size, palette::kInk);
  }
  cairo_destroy(cr);
  return s;
}

}  // namespace

// The recording buttons down the left, each with its note; Start and Pause under them; the
// scene on the right, and over it the text of what is being heard. The clip `panel`,
// beneath the buttons, shows on frame k + 1 recording k's text and the selected look of its
// button, on frame 1 the poem.
void buildXinshang(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  const Fonts& fonts = *in.art;
  ModuleBuilder m;
  for (int k = 0; k < 3; ++k) m.sound("s" + std::to_string(k + 1), in.audio->appreciation[k]);
  ClipBuilder root(1);
  root.bindClass("xinshang");
  placePaper(m, root, 23, 1, 1);
  // The scene centred in the height, level with the column of buttons.
  constexpr double kSceneX = 600, kSceneScale = 0.655, kSceneY = (kH - kH * kSceneScale) / 2;
  constexpr double kRightCentre = kSceneX + kW * kSceneScale / 2;
  placeSceneAt(m, root, *in.scene, kSceneX, kSceneY, kSceneScale, 1, 1);

  static const struct {
    const char* label;
    const char* note;
  } kRecordings[] = {
      {"配乐朗读", "古琴声里读全诗"}, {"诗意", "用今天的话讲一讲"}, {"赏析", "说说这首诗好在哪里"}};
  constexpr double kButtonX = 110, kButtonW = 380, kButtonH = 120, kFirstY = 150, kGap = 220;

  ClipBuilder panel(4);
  auto poem = poemShown(fonts, l, 900);
  const std::string poemId = m.bitmap("poem", poem.get());
  const double poemY = kSceneY + (kH * kSceneScale - poem.height()) / 2.0;
  panel.put(poemId, kRightCentre - poem.width() / 2.0, std::max(70.0, poemY), 1, 2);
  auto shown = [](const std::vector<Sentence>& sentences) {
    std::string text;
    for (const Sentence& sentence : sentences) text += sentence.text;
    return text;
  };
  const std::string rendering = shown(l.texts.rendering),
                    appreciation = shown(l.texts.appreciation);
  const std::string* texts[] = {nullptr, &rendering, &appreciation};
  for (int k = 1; k <= 3; ++k) {
    if (texts[k - 1]) {
      auto prose = proseShown(fonts, kRecordings[k - 1].label, *texts[k - 1], 1180);
      const double y = std::max(70.0, (kH - prose.height()) / 2.0);
      panel.put(m.bitmap("text" + std::to_string(k), prose.get()),
                kRightCentre - prose.width() / 2.0, y, k + 1, k + 1);
    }
    // Beneath the button, so that the tint under it takes none of its clicks.
    auto ring = selectionRing(static_cast<int>(kButtonW), static_cast<int>(kButtonH), true);
    panel.put(m.bitmap("selected" + std::to_string(k), ring.get()), kButtonX - kSelectionMargin,
              kFirstY + (k - 1) * kGap - kSelectionMargin, k + 1, k + 1);
  }
  m.clip("panel", panel);
  root.put("panel", 0, 0, 1, 1, "panel");

  for (int k = 0; k < 3; ++k) {
    std::string id = choiceButton(m, fonts, "recording" + std::to_string(k + 1),
                                  kRecordings[k].label, kButtonW, kButtonH);
    const double y = kFirstY + k * kGap;
    root.put(id, kButtonX, y, 1, 1, "a" + std::to_string(k + 1));
    auto note = textImage(fonts, kRecordings[k].note, 36, false);
    root.put(m.bitmap("note" + std::to_string(k + 1), note.get()), kButtonX + 10, y + kButtonH + 18,
             1, 1);
  }
  const double controlsY = kFirstY + 3 * kGap + 20;
  root.put(controlButton(m, fonts, Icon::kPlay, "继续"), 150, controlsY, 1, 1, "_Start");
  root.put(controlButton(m, fonts, Icon::kPause, "暂停"), 320, controlsY, 1, 1, "_Pause");
  placeBackControl(m, fonts, root, 1, 1);
  m.root(root);
  m.save((fs::path(in.folder) / "xinshang.screen").string());
}

}  // namespace shici::pack
