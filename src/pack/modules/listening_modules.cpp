// yinru.screen (the introduction), ruwen.screen (its narration movie) and xinshang.screen
// (the three appreciation recordings).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "pack/art/art.h"
#include "pack/art/ink.h"
#include "pack/modules/lesson_modules.h"
#include "pack/modules/module_builder.h"
#include "pack/modules/screen_art.h"
#include "pack/modules/scroll_pages.h"
#include "runtime/module_file/stage_format.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

constexpr int kW = kStageWidth, kH = kStageHeight;

}  // namespace

std::vector<PlacedBounds> buildYinru(const LessonInput& in) {
  const Fonts& fonts = *in.art;
  ModuleBuilder m;
  ClipBuilder root(1);
  root.bindClass("yinru", {{"variant", in.lesson->introVariant}});
  // Everything here is drawn over the narration movie, which the screen loads beneath.
  const double controlsY = kH - 60 - kControlHeight;
  const double startX = kW - 60 - 2 * kControlWidth - 20, pauseX = kW - 60 - kControlWidth;
  placePlayLights(m, root, {startX, controlsY}, {pauseX, controlsY}, 1, 1);
  root.put(controlButton(m, fonts, Icon::kPlay, "开始"), startX, controlsY, 1, 1, "_Start");
  root.put(controlButton(m, fonts, Icon::kPause, "暂停"), pauseX, controlsY, 1, 1, "_Pause");
  placeBackControl(m, fonts, root, 1, 1);
  m.root(root);
  m.save((fs::path(in.folder) / "yinru.screen").string());
  std::vector<PlacedBounds> placed = m.placed(root);
  for (PlacedBounds& b : placed) b.path = "yinru/" + b.path;
  return placed;
}

ScreenLayout buildRuwen(const LessonInput& in, const std::vector<PlacedBounds>& controls) {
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
  // A slow push into the painting while mist drifts across it, aimed so that the subject
  // area stays in frame and right of the left column, above the captions.
  root.place("scene", 1, frames, {Key{1, 0, 0, 1, 1.0}, Key{frames, -44, -36, 1, 1.05}});
  root.place("mist", 1, frames,
             {Key{1, -200, scene.mistY, 0.7}, Key{frames, 120, scene.mistY, 1.0}});
  if (scene.moving) {
    m.bitmap("moving", scene.moving.get());
    root.place(
        "moving", 1, frames,
        {Key{1, scene.movingX, scene.movingY, 1.0, scene.movingFromScale},
         Key{frames, scene.movingToX, scene.movingToY, scene.movingToAlpha, scene.movingToScale}});
  }
  // The title for the first five seconds, in the left column under the back control, broken
  // as the lesson menu breaks it.
  auto title = titleCaption(fonts, l.title, 80, 636);
  const double titleX = 60, titleY = 150;
  root.place(m.bitmap("title", title.get()), 1, std::min(frames, 120),
             {Key{1, titleX, titleY, 0.0}, Key{24, titleX, titleY, 1.0},
              Key{96, titleX, titleY, 1.0}, Key{120, titleX, titleY, 0.0}});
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
  ScreenLayout layout = layoutOverPainting(in, "ruwen", m, root, "scene", controls);
  m.root(root);
  m.save((fs::path(in.folder) / "ruwen.screen").string());
  return layout;
}

namespace {

// The appreciation's texts hang on a scroll in the left column, beside the painting: paper
// mounted on pale silk, a roller at the head and the foot. kScrollWidth x kScrollHeight, the
// text inside the mounting's inset on every side.
constexpr int kScrollWidth = 620, kScrollHeight = 700, kScrollInset = 30;

Surface mountedScroll() {
  const int w = kScrollWidth, h = kScrollHeight, in = kScrollInset, roller = 14;
  Surface s(w, h);
  cairo_t* cr = cairo_create(s.get());
  using art::roundedRect;
  using art::setColour;
  const Colour silk = palette::kCeladon.mix(palette::kPaper, 0.55);
  // The silk mounting, a shade darker at its edge, with a shadow under it.
  roundedRect(cr, 4, roller / 2.0 + 3, w - 6, h - roller - 2, 4);
  setColour(cr, palette::kInk.withAlpha(0.18));
  cairo_fill(cr);
  cairo_rectangle(cr, 8, roller / 2.0, w - 16, h - roller);
  setColour(cr, silk);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setColour(cr, silk.mix(palette::kInk, 0.35));
  cairo_stroke(cr);
  // The paper, framed by a thin ink line as a mounter frames it.
  cairo_rectangle(cr, in, in, w - 2 * in, h - 2 * in);
  setColour(cr, palette::kPaper.mix(palette::kWhite, 0.2));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  setColour(cr, silk.mix(palette::kInk, 0.5));
  cairo_stroke(cr);
  // The rollers: dark wood with rounded ends, a little wider than the silk.
  for (double y : {0.0, double(h - roller)}) {
    roundedRect(cr, 0, y, w, roller, roller / 2.0);
    setColour(cr, palette::kInk.mix(palette::kGoldOchre, 0.25));
    cairo_fill(cr);
    cairo_rectangle(cr, roller, y + 3, w - 2 * roller, 2);
    setColour(cr, palette::kPaper.withAlpha(0.25));
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return s;
}

// The inside of the scroll's paper, where its text stands.
constexpr double kTextLeft = kScrollInset + 36, kTextWidth = kScrollWidth - 2 * kTextLeft;
constexpr double kTextTop = kScrollInset + 30, kTextHeight = kScrollHeight - 2 * kTextTop;

// The poem on the scroll: title, author line and rows, centred in the paper; drawn clear, to
// lie over the mounting.
Surface poemShown(const Fonts& fonts, const Lesson& l) {
  const double titleSize = 60, authorSize = 36;
  double rowSize = 50;
  for (const Row& r : l.rows) rowSize = std::min(rowSize, kTextWidth / textWidth(fonts, r.text, 1));
  const double rowPitch = std::min(rowSize * 1.7, (kTextHeight - titleSize * 2.2) / l.rows.size());
  const double height = titleSize * 1.3 + authorSize * 1.7 + l.rows.size() * rowPitch;
  Surface s(kScrollWidth, kScrollHeight);
  cairo_t* cr = cairo_create(s.get());
  const double centre = kScrollWidth / 2.0;
  double y = kTextTop + (kTextHeight - height) / 2 + titleSize;
  drawText(cr, fonts, l.title, centre, y,
           std::min(titleSize, kTextWidth / textWidth(fonts, l.title, 1)), palette::kInk,
           Align::kCentre);
  y += authorSize * 1.7;
  drawText(cr, fonts, authorLine(l), centre, y, authorSize, palette::kInk, Align::kCentre);
  y += 10;
  for (const Row& r : l.rows) {
    y += rowPitch;
    drawText(cr, fonts, r.text, centre, y, rowSize, palette::kInk, Align::kCentre);
  }
  cairo_destroy(cr);
  return s;
}

// Prose on the scroll at one size, read from the back of the room as the notes under the
// buttons are (42 px, 38 px of ink), under its heading; what the paper cannot hold goes on
// further pages, which the screen turns as the recording comes to them.
constexpr double kHeadingSize = 46, kProseSize = 42, kProsePitch = kProseSize * 1.55;
constexpr double kHeadingPitch = kHeadingSize * 1.8;
constexpr PageMeasure kScrollPage{kProseSize, kTextWidth,
                                  static_cast<int>((kTextHeight - kHeadingPitch) / kProsePitch)};

// One page, drawn clear; `lines` is the most that any page of its text holds, so that the
// heading stands in one place on all of them.
Surface pageShown(const Fonts& fonts, const std::string& heading, const ScrollPage& page,
                  std::size_t lines) {
  Surface s(kScrollWidth, kScrollHeight);
  cairo_t* cr = cairo_create(s.get());
  const double height = kHeadingPitch + lines * kProsePitch;
  double y = kTextTop + std::max(0.0, (kTextHeight - height) / 2);
  drawText(cr, fonts, heading, kScrollWidth / 2.0, y + kHeadingSize, kHeadingSize,
           palette::kSealRed, Align::kCentre);
  y += kHeadingPitch;
  for (const std::string& line : page.lines) {
    y += kProsePitch;
    drawText(cr, fonts, line, kTextLeft, y - kProseSize * 0.45, kProseSize, palette::kInk);
  }
  cairo_destroy(cr);
  return s;
}

// Which page of how many is showing: a row of rings at the foot of the paper, the page shown
// filled.
constexpr double kMarkRadius = 7, kMarkPitch = 28, kMarkY = kScrollHeight - kScrollInset - 16;

Surface pageRings(std::size_t count) {
  Surface s(static_cast<int>(count * kMarkPitch), static_cast<int>(kMarkPitch));
  cairo_t* cr = cairo_create(s.get());
  cairo_set_line_width(cr, 2);
  art::setColour(cr, palette::kPaleInk);
  for (std::size_t i = 0; i < count; ++i) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, (i + 0.5) * kMarkPitch, kMarkPitch / 2, kMarkRadius, 0, 2 * art::kPi);
  }
  cairo_stroke(cr);
  cairo_destroy(cr);
  return s;
}

Surface pageDot() {
  Surface s(static_cast<int>(kMarkPitch), static_cast<int>(kMarkPitch));
  cairo_t* cr = cairo_create(s.get());
  cairo_arc(cr, kMarkPitch / 2, kMarkPitch / 2, kMarkRadius + 1, 0, 2 * art::kPi);
  art::setColour(cr, palette::kSealRed);
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

}  // namespace

// The painting at full strength; beside it, in the left column, the text of what is being
// heard on a hanging scroll with 继续 and 暂停 under it; the three recording buttons, each
// with its note, along the foot. The clip `panel` shows on frame 1 the poem, then each
// recording's text page by page with the selected look of its button; the class parameter
// `pages` says when in its recording each page begins.
ScreenLayout buildXinshang(const LessonInput& in) {
  const Lesson& l = *in.lesson;
  const Fonts& fonts = *in.art;
  ModuleBuilder m;
  for (int k = 0; k < 3; ++k) m.sound("s" + std::to_string(k + 1), in.audio->appreciation[k]);
  ClipBuilder root(1);
  m.bitmap("scene", in.scene->background.get());
  root.put("scene", 0, 0, 1, 1);

  static const struct {
    const char* label;
    const char* note;
  } kRecordings[] = {
      {"配乐朗读", "古琴声里读全诗"}, {"诗意", "用今天的话讲一讲"}, {"赏析", "这首诗好在哪里"}};
  constexpr double kButtonW = 340, kButtonH = 100, kGap = 60, kFirstX = 720, kButtonY = 780;
  constexpr double kScrollX = 60, kScrollY = 150;

  // The text of each recording on its pages, and the frames of `panel` that show them:
  // frame 1 before any choice, then recording 1's pages, recording 2's, recording 3's.
  const std::vector<Narration::Sentence>* heard[] = {nullptr, &in.audio->appreciationSentences[1],
                                                     &in.audio->appreciationSentences[2]};
  std::vector<ScrollPage> pages[3];
  nlohmann::json starts = nlohmann::json::array();
  int firstFrame[3], frames = 1;
  for (int k = 0; k < 3; ++k) {
    if (heard[k]) pages[k] = scrollPages(fonts, *heard[k], kScrollPage);
    if (heard[k] && pages[k].empty())
      throw std::logic_error(std::string("no timed sentences for ") + kRecordings[k].label);
    nlohmann::json list = nlohmann::json::array();
    for (const ScrollPage& page : pages[k]) list.push_back(std::lround(page.startMs));
    if (pages[k].empty()) list.push_back(0);  // the poem, on one page
    starts.push_back(list);
    firstFrame[k] = frames + 1;
    frames += static_cast<int>(list.size());
  }
  root.bindClass("xinshang", {{"pages", starts}});

  ClipBuilder panel(frames);
  panel.put(m.bitmap("scroll", mountedScroll().get()), kScrollX, kScrollY, 1, frames);
  panel.put(m.bitmap("poem", poemShown(fonts, l).get()), kScrollX, kScrollY, 1, 2);
  std::string dot;
  for (int k = 0; k < 3; ++k) {
    const int first = firstFrame[k], last = first + std::max<int>(1, pages[k].size()) - 1;
    std::size_t most = 0;
    for (const ScrollPage& page : pages[k]) most = std::max(most, page.lines.size());
    for (std::size_t p = 0; p < pages[k].size(); ++p) {
      const int frame = first + static_cast<int>(p);
      auto shown = pageShown(fonts, kRecordings[k].label, pages[k][p], most);
      panel.put(m.bitmap("text" + std::to_string(k + 1) + "-" + std::to_string(p + 1), shown.get()),
                kScrollX, kScrollY, frame, frame);
    }
    if (pages[k].size() > 1) {
      const double ringsX = kScrollX + (kScrollWidth - pages[k].size() * kMarkPitch) / 2.0,
                   ringsY = kScrollY + kMarkY - kMarkPitch / 2;
      panel.put(m.bitmap("pages" + std::to_string(k + 1), pageRings(pages[k].size()).get()), ringsX,
                ringsY, first, last);
      if (dot.empty()) dot = m.bitmap("page", pageDot().get());
      for (std::size_t p = 0; p < pages[k].size(); ++p)
        panel.put(dot, ringsX + p * kMarkPitch, ringsY, first + static_cast<int>(p),
                  first + static_cast<int>(p));
    }
    // Beneath the button, so that the tint under it takes none of its clicks.
    auto ring = selectionRing(static_cast<int>(kButtonW), static_cast<int>(kButtonH), true);
    panel.put(m.bitmap("selected" + std::to_string(k + 1), ring.get()),
              kFirstX + k * (kButtonW + kGap) - kSelectionMargin, kButtonY - kSelectionMargin,
              first, last);
  }
  m.clip("panel", panel);
  root.put("panel", 0, 0, 1, 1, "panel");

  for (int k = 0; k < 3; ++k) {
    std::string id = choiceButton(m, fonts, "recording" + std::to_string(k + 1),
                                  kRecordings[k].label, kButtonW, kButtonH);
    const double x = kFirstX + k * (kButtonW + kGap);
    root.put(id, x, kButtonY, 1, 1, "a" + std::to_string(k + 1));
    // 42 px, 38 px of ink: read from the back of the room, as the recitation's list is.
    auto note = textImage(fonts, kRecordings[k].note, 42, true);
    root.put(m.bitmap("note" + std::to_string(k + 1), note.get()),
             x + (kButtonW - note.width()) / 2.0, kButtonY + kButtonH + 20, 1, 1);
  }
  const double controlsY = kH - 60 - kControlHeight;
  const double startX = kScrollX + 100, pauseX = kScrollX + 120 + kControlWidth;
  placePlayLights(m, root, {startX, controlsY}, {pauseX, controlsY}, 1, 1);
  root.put(controlButton(m, fonts, Icon::kPlay, "继续"), startX, controlsY, 1, 1, "_Start");
  root.put(controlButton(m, fonts, Icon::kPause, "暂停"), pauseX, controlsY, 1, 1, "_Pause");
  placeBackControl(m, fonts, root, 1, 1);
  ScreenLayout layout = layoutOverPainting(in, "xinshang", m, root);
  m.root(root);
  m.save((fs::path(in.folder) / "xinshang.screen").string());
  return layout;
}

}  // namespace shici::pack
