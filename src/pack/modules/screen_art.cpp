/*
 * Paints the pictures that several screens share and registers or places them through a
 * ModuleBuilder. A lesson's painting is made once into a LessonScene, whose half-size copy is
 * later blended with paper into a single backdrop. The button functions draw an up, over and down
 * face and join them under an id, which is looked up first so that a module paints each button
 * once. The rings around buttons are all measured outward by kSelectionMargin, and captions wrap
 * their text to the same inner width that the panel drawing later allows.
 */
#include "pack/modules/screen_art.h"

#include <algorithm>
#include <cmath>

#include "pack/art/button_looks.h"
#include "pack/art/ink.h"

namespace shici::pack {

namespace {

void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Pastes `s` onto `cr` at (x, y).
void paste(cairo_t* cr, const Surface& s, double x, double y, double alpha = 1.0) {
  // Leaves `s` as the source of `cr`, so a caller sets its own colour again before it draws
  // anything else.
  cairo_set_source_surface(cr, s.get(), x, y);
  cairo_paint_with_alpha(cr, alpha);
}

// Evens out single-pixel grain, which PNG cannot compress, while keeping the brushwork: a
// 3 x 3 average where neighbours differ little, the pixel itself at edges.
void smoothGrain(Surface& s) {
  // Cairo may hold drawing back, so it is flushed before the bytes are read directly; the
  // mark_dirty at the end tells it that they changed.
  cairo_surface_flush(s.get());
  int w = s.width(), h = s.height(), stride = cairo_image_surface_get_stride(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  // Averages are read from this untouched copy; reading from `data` would feed pixels already
  // smoothed into the next ones and smear the picture rightwards and down. The loops stop one
  // pixel short of each side, so the outermost rim keeps its grain and no neighbour is read
  // outside the image.
  std::vector<unsigned char> src(data, data + static_cast<std::size_t>(stride) * h);
  for (int y = 1; y + 1 < h; ++y) {
    for (int x = 1; x + 1 < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        // Each of a pixel's four bytes is judged alone: with a centre of 100, a neighbour at 124
        // still counts as grain, while one at 125 makes it an edge and the byte stays as it was.
        int centre = src[y * stride + x * 4 + c];
        int sum = 0;
        bool edge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int v = src[(y + dy) * stride + (x + dx) * 4 + c];
            edge |= std::abs(v - centre) > 24;
            sum += v;
          }
        // Adding 4 rounds the ninth to the nearest whole: a sum of 904 gives 100, 905 gives 101.
        if (!edge) data[y * stride + x * 4 + c] = static_cast<unsigned char>((sum + 4) / 9);
      }
    }
  }
  cairo_surface_mark_dirty(s.get());
}

}  // namespace

std::string authorLine(const Lesson& l) {
  return "〔" + l.dynasty + "〕" + l.poet;
}

LessonScene paintScene(const Lesson& l) {
  Painting p = painting(l.number);
  PaintingLayers& layers = p.layers;
  LessonScene out;
  out.hero = p.hero;
  // Smoothed before the half-size copy is drawn, so that the copy is made from the evened pixels
  // too. The mist and the moving sprite are handed on as painted.
  smoothGrain(layers.background);
  smoothGrain(layers.withoutBodies);
  // The faint copy, at half size: the screens that show it enlarge it over the stage.
  out.faintHalf = Surface(layers.withoutBodies.width() / 2, layers.withoutBodies.height() / 2);
  {
    cairo_t* cr = cairo_create(out.faintHalf.get());
    cairo_scale(cr, 0.5, 0.5);
    cairo_set_source_surface(cr, layers.withoutBodies.get(), 0, 0);
    // The filter belongs to the pattern that set_source_surface has just made, so it can only be
    // set after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  // The full-size layers are moved out, not copied, and `layers` must not be used for them
  // afterwards. The layer without bodies stays behind and goes with `p`, as only its half-size
  // copy is kept.
  out.background = std::move(layers.background);
  out.mist = std::move(layers.mist);
  out.moving = std::move(layers.moving);
  out.mistY = layers.mistY;
  out.movingX = layers.movingX;
  out.movingY = layers.movingY;
  out.movingFromScale = layers.movingFromScale;
  out.movingToX = layers.movingToX;
  out.movingToY = layers.movingToY;
  out.movingToScale = layers.movingToScale;
  out.movingToAlpha = layers.movingToAlpha;
  return out;
}

void placePaper(ModuleBuilder& m, ClipBuilder& clip, std::uint32_t seed, int from, int to) {
  // 480 x 270 placed at scale 4 covers 1920 x 1080.
  auto sheet = paper(480, 270, seed);
  std::string id = m.bitmap("paper", sheet.get());
  clip.place(id, from, to, {Key{from, 0, 0, 1, 4.0}});
}

void placeFaintScene(ModuleBuilder& m, ClipBuilder& clip, const LessonScene& scene,
                     std::uint32_t seed, double alpha, int from, int to) {
  const int w = scene.faintHalf.width(), h = scene.faintHalf.height();
  // Half of the half-size scene, enlarged twice here and twice again on the stage, so the paper's
  // texture comes out as coarse as placePaper's: 960 x 540 takes a 480 x 270 sheet.
  auto sheet = paper(w / 2, h / 2, seed);
  Surface flat(w, h);
  cairo_t* cr = cairo_create(flat.get());
  cairo_scale(cr, 2, 2);
  cairo_set_source_surface(cr, sheet.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // Without padding, the bilinear filter would mix the outermost pixels with transparency and the
  // picture would not be opaque at its rim. It also fills the last pixel when `w` or `h` is odd.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  // The doubling was for the sheet alone; the scene already has the size of `flat`. The matrix is
  // reset before the source is set, because a source is fixed to the matrix in force at that
  // moment.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, scene.faintHalf.get(), 0, 0);
  cairo_paint_with_alpha(cr, alpha);
  cairo_destroy(cr);
  std::string id = m.bitmap("scene-on-paper", flat.get());
  clip.place(id, from, to, {Key{from, 0, 0, 1, 2.0}});
}

std::string controlButton(ModuleBuilder& m, const Fonts& fonts, Icon icon,
                          const std::string& label) {
  // The id holds the label but not the icon, so within one module a label has to keep to one icon:
  // a second call gets the clip made first.
  std::string id = "control-" + label;
  if (m.has(id)) return id;
  auto up = labelledButton(fonts, icon, label, ButtonLook::kUp, kControlWidth, kControlHeight);
  auto over = labelledButton(fonts, icon, label, ButtonLook::kOver, kControlWidth, kControlHeight);
  auto down = labelledButton(fonts, icon, label, ButtonLook::kDown, kControlWidth, kControlHeight);
  return m.buttonClip(id, up.get(), over.get(), down.get());
}

std::string lineButton(ModuleBuilder& m) {
  if (m.has("line")) return "line";
  // The speaker fills most of the seal: about 30 px across in a 64 px button.
  const double icon = 0.95;
  auto up = sealButton(Icon::kSpeaker, ButtonLook::kUp, kLineButtonSize, icon);
  auto over = sealButton(Icon::kSpeaker, ButtonLook::kOver, kLineButtonSize, icon);
  auto down = sealButton(Icon::kSpeaker, ButtonLook::kDown, kLineButtonSize, icon);
  return m.buttonClip("line", up.get(), over.get(), down.get());
}

namespace {
std::string wideButton(ModuleBuilder& m, const Fonts& fonts, const std::string& id, Icon icon,
                       const std::string& label) {
  // The id is separate from the label here, and callers must pick one that no other symbol of the
  // module uses.
  if (m.has(id)) return id;
  auto up = labelledButton(fonts, icon, label, ButtonLook::kUp, kBackWidth, kBackHeight);
  auto over = labelledButton(fonts, icon, label, ButtonLook::kOver, kBackWidth, kBackHeight);
  auto down = labelledButton(fonts, icon, label, ButtonLook::kDown, kBackWidth, kBackHeight);
  return m.buttonClip(id, up.get(), over.get(), down.get());
}
}  // namespace

std::string backButton(ModuleBuilder& m, const Fonts& fonts) {
  return wideButton(m, fonts, "back", Icon::kBack, "返回");
}
std::string quitButton(ModuleBuilder& m, const Fonts& fonts) {
  return wideButton(m, fonts, "quit", Icon::kQuit, "退出");
}

std::string choiceButton(ModuleBuilder& m, const Fonts& fonts, const std::string& id,
                         const std::string& label, int width, int height) {
  // Only the id is compared. A later call with the same id but another label or size gets the
  // first button back, so each distinct choice needs its own id.
  if (m.has(id)) return id;
  auto up = labelledButton(fonts, Icon::kNone, label, ButtonLook::kUp, width, height);
  auto over = labelledButton(fonts, Icon::kNone, label, ButtonLook::kOver, width, height);
  auto down = labelledButton(fonts, Icon::kNone, label, ButtonLook::kDown, width, height);
  return m.buttonClip(id, up.get(), over.get(), down.get());
}

Surface selectionRing(int width, int height, bool tinted) {
  const double m = kSelectionMargin;
  // The picture is larger than the button by the margin on each side, 174 x 164 for a 150 x 140
  // control, so it has to be placed kSelectionMargin left of and above the button.
  Surface s(static_cast<int>(width + 2 * m), static_cast<int>(height + 2 * m));
  cairo_t* cr = cairo_create(s.get());
  // Concentric with the button's rounded face (drawn 3 px in, with a radius of 16 % of its
  // shorter side), so that the ring follows its corners at an even distance.
  const double r = std::min(width, height) * 0.16 + m;
  // The path runs 3 px in and is stroked 6 px wide, so the ring fills the outer 6 px exactly and
  // leaves 6 px clear before the button.
  art::roundedRect(cr, 3, 3, width + 2 * m - 6, height + 2 * m - 6, r);
  if (tinted) {
    setColour(cr, palette::kSealRed.withAlpha(0.14));
    // Keeps the path for the stroke below, which a plain fill would clear. The tint goes first so
    // that the ring is drawn over it.
    cairo_fill_preserve(cr);
  }
  setColour(cr, palette::kSealRed);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return s;
}

void placePlayLights(ModuleBuilder& m, ClipBuilder& clip, Point start, Point pause, int from,
                     int to) {
  const double g = kSelectionMargin;
  Surface playing = selectionRing(kControlWidth, kControlHeight, true);
  {
    // Lit: the tint a little deeper than a selected choice's.
    cairo_t* cr = cairo_create(playing.get());
    // Starts at the ring's inner edge, 6 px in, with the radius 3 px less than that of the ring's
    // path, so the second tint follows the corners and leaves the ring's own colour alone.
    art::roundedRect(cr, 6, 6, kControlWidth + 2 * g - 12, kControlHeight + 2 * g - 12,
                     std::min(kControlWidth, kControlHeight) * 0.16 + g - 3);
    // Over the 0.14 already there, this makes about 0.24 in all: 1 - 0.86 x 0.88.
    setColour(cr, palette::kSealRed.withAlpha(0.12));
    cairo_fill(cr);
    cairo_destroy(cr);
  }
  Surface paused(static_cast<int>(kControlWidth + 2 * g), static_cast<int>(kControlHeight + 2 * g));
  {
    cairo_t* cr = cairo_create(paused.get());
    art::roundedRect(cr, 3, 3, kControlWidth + 2 * g - 6, kControlHeight + 2 * g - 6,
                     std::min(kControlWidth, kControlHeight) * 0.16 + g);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, 5);
    const double dash[] = {14, 8};
    // Dashes of 14 px with gaps of 8 px, so the paused look differs from the playing one in shape
    // as well as colour.
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_destroy(cr);
  }
  clip.put(m.bitmap("lit-playing", playing.get()), start.x - g, start.y - g, from, to, "_playing",
           false);
  clip.put(m.bitmap("lit-paused", paused.get()), pause.x - g, pause.y - g, from, to, "_paused",
           false);
}

Surface textImage(const Fonts& fonts, const std::string& text, double size, bool panel) {
  double w = textWidth(fonts, text, size);
  // Without a panel, 4 px of room remain around the glyphs. The text is neither wrapped nor
  // shrunk, so the image grows as wide as it needs. At size 30 on a panel the pad is 15, the
  // height 41 + 30 = 71 and the baseline lies at 46.5.
  int pad = panel ? static_cast<int>(size * 0.5) : 4;
  int width = static_cast<int>(std::ceil(w)) + 2 * pad;
  int height = static_cast<int>(std::ceil(size * 1.35)) + 2 * pad;
  Surface s(width, height);
  cairo_t* cr = cairo_create(s.get());
  if (panel) paste(cr, paperPanel(width, height), 0, 0);
  drawText(cr, fonts, text, pad, pad + size * 1.05, size, palette::kInk);
  cairo_destroy(cr);
  return s;
}

namespace {

int captionPad(double size) {
  // Shared by the wrapping and the drawing of captions; if the two used different pads, lines
  // wrapped to fit would be shrunk or the panel would outgrow its limit.
  return static_cast<int>(size * 0.6);
}

// Lines on a paper panel, centred, each shrunk as far as it must to keep within `maxWidth`.
Surface linesOnPanel(const Fonts& fonts, const std::vector<std::string>& lines, double size,
                     int maxWidth) {
  const int pad = captionPad(size);
  // The spare pixel keeps the rounded-up panel within the limit: for 600 px at size 30 the pad is
  // 18 and the room 563, so the widest panel is 599.
  const double room = maxWidth - 2.0 * pad - 1;
  double widest = 0;
  // A line wider than the room counts as the room, since it is shrunk to that when drawn. Shorter
  // text gets a narrower panel.
  for (auto& l : lines) widest = std::max(widest, std::min(room, textWidth(fonts, l, size)));
  int width = static_cast<int>(std::ceil(widest)) + 2 * pad;
  int height = static_cast<int>(lines.size() * size * 1.45) + 2 * pad;
  Surface s(width, height);
  cairo_t* cr = cairo_create(s.get());
  paste(cr, paperPanel(width, height), 0, 0);
  // Baselines step by the full size even for a shrunk line: at size 30 they lie at 51 and 94.5 on
  // a panel 123 px high.
  for (std::size_t i = 0; i < lines.size(); ++i)
    drawText(cr, fonts, lines[i], width / 2.0, pad + size * 1.1 + i * size * 1.45,
             art::fitSize(fonts, lines[i], size, room), palette::kInk, Align::kCentre);
  cairo_destroy(cr);
  return s;
}

}  // namespace

Surface captionImage(const Fonts& fonts, const std::string& text, double size, int maxWidth,
                     text::LineFill fill) {
  // The same room as linesOnPanel works out, so only a line that the wrapping still leaves too
  // wide is shrunk.
  const double room = maxWidth - 2.0 * captionPad(size) - 1;
  return linesOnPanel(fonts, wrapText(fonts, text, size, room, fill), size, maxWidth);
}

Surface titleCaption(const Fonts& fonts, const std::string& title, double size, int maxWidth) {
  const double room = maxWidth - 2.0 * captionPad(size) - 1;
  return linesOnPanel(fonts, titleLines(fonts, title, size, size, room), size, maxWidth);
}

}  // namespace shici::pack
