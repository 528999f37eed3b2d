#pragma once

// Pack-time drawing: the courseware's backgrounds, scenes, buttons and marks, drawn with cairo
// into ARGB32 image surfaces in the palette of palette.h. Every function is deterministic: the
// same arguments give the same pixels. Bad arguments throw std::invalid_argument.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pack/palette.h"

namespace shici::pack {

// An owned cairo image surface (ARGB32, premultiplied). Move-only.
class Surface {
 public:
  Surface() = default;
  // A transparent surface of the given size.
  Surface(int width, int height);
  // Takes ownership of `adopted`.
  explicit Surface(cairo_surface_t* adopted) : surface_(adopted) {}
  ~Surface();
  Surface(Surface&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  cairo_surface_t* get() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }
  int width() const;
  int height() const;
  // The pixel at (x, y) as 0xAARRGGBB, premultiplied.
  std::uint32_t pixel(int x, int y) const;

 private:
  cairo_surface_t* surface_ = nullptr;
};

// PNG encoding of the surface; the same pixels always give the same bytes.
std::vector<std::uint8_t> pngBytes(const Surface& surface);

// ---- Text -----------------------------------------------------------------------------------

// Where the courseware's two fonts live on a Debian system; the only place that names them.
struct FontFiles {
  std::string character;  // LXGW WenKai, a Kai style
  std::string pinyin;     // Andika
  static FontFiles debian();
};

enum class FontRole { kCharacter, kPinyin };
enum class Align { kLeft, kCentre, kRight };

// The two fonts, loaded once with FreeType for cairo. Throws std::runtime_error naming the file
// that cannot be loaded. Surfaces drawn with it do not refer to it afterwards.
class Fonts {
 public:
  explicit Fonts(const FontFiles& files = FontFiles::debian());
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  cairo_font_face_t* face(FontRole role) const;

 private:
  cairo_font_face_t* character_ = nullptr;
  cairo_font_face_t* pinyin_ = nullptr;
};

// Draws one line of text with its baseline at y; x is the left edge, centre or right edge.
void drawText(cairo_t* cr, const Fonts& fonts, const std::string& utf8, double x, double y,
              double size, Colour colour, Align align = Align::kLeft,
              FontRole role = FontRole::kCharacter);
double textWidth(const Fonts& fonts, const std::string& utf8, double size,
                 FontRole role = FontRole::kCharacter);

// ---- Backgrounds and panels -----------------------------------------------------------------

// Rice paper with a faint fibre texture (luminance within 4 % of the paper colour).
Surface paper(int width, int height, std::uint32_t seed);
// An 85 % paper panel with soft, slightly irregular edges, for text over a scene.
Surface paperPanel(int width, int height);
// A pale band with a soft seal-red underline: the row being read.
Surface highlightBand(int width, int height);

// ---- Scenes ---------------------------------------------------------------------------------

// A lesson's painting. time: "day", "dawn", "dusk" or "night"; season: "spring", "summer",
// "autumn" or "winter"; water: "none", "river", "lake" or "sea". mountains: 0 to 6 layers;
// mountainHeight: 0 to 1, the tallest peak's rise as a share of the stage height.
struct ScenePlan {
  std::string time = "day";
  std::string season = "spring";
  std::string water = "none";
  int mountains = 2;
  double mountainHeight = 0.3;
  bool moon = false, sun = false, sail = false, boat = false, town = false, tower = false,
       bridge = false, temple = false, maple = false, willow = false, flowers = false, snow = false,
       rain = false, desert = false, birds = false;
  std::uint32_t seed = 1;
};

// Layers, back to front: background (opaque), mist (a transparent band that fades out at both
// ends, meant to drift sideways), near (the transparent foreground: near bank, trees, snow or
// rain), and moving, a small transparent sprite for slow motion.
struct SceneLayers {
  Surface background;  // w x h
  Surface mist;        // w x about h/4
  Surface near;        // w x h
  Surface moving;
  std::string movingKind;  // "sail" or "boat" (drift across), "leaf" or "petal" (fall),
                           // "bird" (fly across), "cloud" (drift)
  double mistY = 0;        // suggested top of the mist band on the stage
  double movingX = 0;      // suggested top-left of the sprite on the stage
  double movingY = 0;
};

SceneLayers scene(const ScenePlan& plan, int width = 1920, int height = 1080);

// ---- Buttons --------------------------------------------------------------------------------

enum class Icon {
  kNone,
  kIntro,
  kReading,
  kRecite,
  kAppreciate,
  kActivity,
  kPlay,
  kPause,
  kReplay,
  kHint,
  kSpeaker,
  kBack,
  kQuit,
  kRight,
  kWrong,
};
enum class ButtonLook { kUp, kOver, kDown };

// A round celadon seal with a brushed icon (transparent outside the circle). Over is lighter
// with a 4 px seal-red ring; down is darker and pressed 2 px.
Surface sealButton(Icon icon, ButtonLook look, int diameter = 180);
// A seal button with its label on a small paper tag beneath (the lesson menu's activities):
// diameter wide, diameter + 0.36 * diameter high.
Surface activityButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int diameter = 180);
// A paper tile with a celadon border. Layout by shape: a wide tile puts the icon left of the
// label (back 返回, quit 退出: 120 x 72), a squarer tile puts it over the label (the control
// bar), kNone centres the label alone as large as fits (recitation choices, a single character
// tile). Throws std::invalid_argument for sizes under 24 px or over 1920 x 1080.
Surface labelledButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int width, int height);

// ---- Shell screens ----------------------------------------------------------------------------

// 1920 x 1080: paper, the title 古诗词诵读 centred at 160 px, a red seal beside it.
Surface startupScreen(const Fonts& fonts);
// The stroke that draws itself under the start-up title, drawn up to progress (0..1) on a
// transparent kStrokeWidth x kStrokeHeight surface whose top-left belongs at kStrokeX, kStrokeY.
inline constexpr int kStrokeWidth = 1000, kStrokeHeight = 120, kStrokeX = 460, kStrokeY = 600;
Surface brushStroke(double progress);
// 380 x 190: the lesson number in a red seal, the title (shrunk to fit on one line), the poet
// beneath. Throws std::invalid_argument for numbers outside 1..99 or an empty title.
Surface lessonCard(const Fonts& fonts, int number, const std::string& title,
                   const std::string& poet, ButtonLook look);
// 1920 x 1080: paper with the title band 古诗词诵读 · 选择课文 and faint hills at the foot.
Surface mainMenuBackground(const Fonts& fonts);
// 640 x 200, transparent: title and poet in the character font, revealed left to right up to
// progress (0..1) with a soft brush edge.
Surface titleBrush(const Fonts& fonts, const std::string& title, const std::string& poet,
                   double progress);

// ---- The fifth activity ---------------------------------------------------------------------

// 160 x 160, transparent: a seal-red tick and an ink cross.
Surface markRight();
Surface markWrong();
// 720 x 360: "答对 4 题（共 5 题）" over a row of seal marks, one per question. Throws
// std::invalid_argument unless 1 <= total <= 20 and 0 <= score <= total.
Surface resultPanel(const Fonts& fonts, int score, int total);

}  // namespace shici::pack
