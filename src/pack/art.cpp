#include "pack/art.h"
#include "pack/random.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace shici::pack {
namespace {

using palette::kCeladon;
using palette::kGoldOchre;
using palette::kIndigo;
using palette::kInk;
using palette::kPaleInk;
using palette::kPaper;
using palette::kSealPaste;
using palette::kSealRed;
using palette::kWhite;

constexpr double kPi = std::numbers::pi;

// Seeds are spread first so that neighbouring seeds give unrelated pictures.
struct Rng : Random {
  explicit Rng(std::uint64_t seed) : Random(seed * 0x2545F4914F6CDD1Dull + 0x1234567ull) {}
};

struct Pt {
  double x = 0, y = 0;
};

// A cairo context on a surface, destroyed with its scope.
class Pen {
 public:
  explicit Pen(const Surface& s) : cr_(cairo_create(s.get())) {}
  ~Pen() { cairo_destroy(cr_); }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void paintSurface(cairo_t* cr, const Surface& s, double x, double y, double alpha = 1.0) {
  cairo_set_source_surface(cr, s.get(), x, y);
  cairo_paint_with_alpha(cr, alpha);
}

void checkSize(int w, int h, const char* what) {
  if (w < 1 || h < 1 || w > 8192 || h > 8192) {
    throw std::invalid_argument(std::string(what) + ": size " + std::to_string(w) + " x " +
                                std::to_string(h) + " is out of range");
  }
}

// Three box blurs approximate a gaussian; this is what makes washes bleed like ink on paper.
// Rows outside [rowFrom, rowTo) must be transparent and stay so; limiting the rows saves time.
void blur(Surface& s, int radius, int rowFrom = 0, int rowTo = 1 << 30) {
  if (radius < 1) return;
  cairo_surface_flush(s.get());
  const int w = s.width();
  rowFrom = std::clamp(rowFrom, 0, s.height());
  const int h = std::clamp(rowTo, rowFrom, s.height()) - rowFrom;
  if (h == 0) return;
  const int stride = cairo_image_surface_get_stride(s.get()) / 4;
  auto* data =
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get())) + rowFrom * stride;
  std::vector<std::uint32_t> line(std::max(w, h));
  auto pass = [&](int count, int step, auto at) {
    const int r = radius;
    const int window = 2 * r + 1;
    for (int i = 0; i < count; ++i) line[i] = *at(i);
    std::array<int, 4> sum{};
    auto channel = [&](int i, int c) {
      return static_cast<int>((line[std::clamp(i, 0, count - 1)] >> (8 * c)) & 0xFF);
    };
    for (int c = 0; c < 4; ++c) {
      for (int k = -r; k <= r; ++k) sum[c] += channel(k, c);
    }
    for (int i = 0; i < count; ++i) {
      std::uint32_t v = 0;
      for (int c = 0; c < 4; ++c) {
        v |= static_cast<std::uint32_t>(sum[c] / window) << (8 * c);
        sum[c] += channel(i + r + 1, c) - channel(i - r, c);
      }
      *at(i) = v;
    }
    (void)step;
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < h; ++y) pass(w, 1, [&](int i) { return data + y * stride + i; });
    for (int x = 0; x < w; ++x) pass(h, stride, [&](int i) { return data + i * stride + x; });
  }
  cairo_surface_mark_dirty(s.get());
}

// Catmull-Rom through the control points, sampled evenly enough for brush outlines.
std::vector<Pt> smooth(const std::vector<Pt>& c, int steps = 14) {
  if (c.size() < 3) return c;
  std::vector<Pt> out;
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    const Pt p0 = c[i == 0 ? 0 : i - 1], p1 = c[i], p2 = c[i + 1];
    const Pt p3 = c[std::min(i + 2, c.size() - 1)];
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double cc, double d) {
        return 0.5 * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 +
                      (-a + 3 * b - 3 * cc + d) * t3);
      };
      out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  out.push_back(c.back());
  return out;
}

// kBranch keeps its width at the start and narrows to the width its forks begin with.
enum class Tip { kTaper, kBlunt, kBranch };

// A brush stroke: pressed at the start, tapering (or blunt) at the end, with the faint streaks
// of a drying brush. The polygon is built from offsets along the path's normals.
void brush(cairo_t* cr, const std::vector<Pt>& controls, double width, Colour colour,
           Tip tip = Tip::kTaper, double dryness = 0.0, std::uint32_t seed = 1) {
  const std::vector<Pt> p = smooth(controls);
  const std::size_t n = p.size();
  if (n < 2) return;
  std::vector<double> len(n, 0);
  for (std::size_t i = 1; i < n; ++i) {
    len[i] = len[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  }
  const double total = std::max(len.back(), 1e-6);
  std::vector<Pt> left, right;
  for (std::size_t i = 0; i < n; ++i) {
    const Pt a = p[i == 0 ? 0 : i - 1], b = p[std::min(i + 1, n - 1)];
    double dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::max(std::hypot(dx, dy), 1e-9);
    dx /= d;
    dy /= d;
    const double t = len[i] / total;
    double profile = tip == Tip::kBranch ? 1.0 - 0.38 * t
                                         : 0.55 + 0.45 * std::sin(std::min(1.0, t * 6) * kPi / 2);
    if (tip == Tip::kTaper && t > 0.6) profile *= 1.0 - 0.85 * std::pow((t - 0.6) / 0.4, 1.5);
    if (tip == Tip::kBlunt && t > 0.9) profile *= 1.0 - 0.4 * (t - 0.9) / 0.1;
    const double half = width * profile / 2;
    left.push_back({p[i].x - dy * half, p[i].y + dx * half});
    right.push_back({p[i].x + dy * half, p[i].y - dx * half});
  }
  cairo_push_group(cr);
  cairo_move_to(cr, left[0].x, left[0].y);
  for (const Pt& q : left) cairo_line_to(cr, q.x, q.y);
  for (auto it = right.rbegin(); it != right.rend(); ++it) cairo_line_to(cr, it->x, it->y);
  cairo_close_path(cr);
  setColour(cr, colour.withAlpha(1));
  cairo_fill(cr);
  // Round the pressed start like a brush tip set down.
  cairo_arc(cr, p[0].x, p[0].y, width * (tip == Tip::kBranch ? 1.0 : 0.55) / 2, 0, 2 * kPi);
  cairo_fill(cr);
  if (dryness > 0) {
    Rng rng(seed);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    const int bristles = 3 + static_cast<int>(dryness * 6);
    for (int k = 0; k < bristles; ++k) {
      const double off = rng.uniform(-0.4, 0.4);
      const double from = rng.uniform(0.2, 0.7);
      cairo_new_path(cr);
      for (std::size_t i = 0; i < n; ++i) {
        if (len[i] / total < from) continue;
        const Pt q{left[i].x + (right[i].x - left[i].x) * (0.5 + off),
                   left[i].y + (right[i].y - left[i].y) * (0.5 + off)};
        cairo_line_to(cr, q.x, q.y);
      }
      cairo_set_line_width(cr, std::max(0.6, width * rng.uniform(0.04, 0.1)));
      cairo_set_source_rgba(cr, 0, 0, 0, dryness * rng.uniform(0.5, 1.0));
      cairo_stroke(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, colour.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A circle whose edge wavers a little, like a seal pressed by hand.
void wobblyCircle(cairo_t* cr, double cx, double cy, double r, std::uint32_t seed, double wobble) {
  Rng rng(seed);
  std::array<double, 4> phase{}, amp{};
  for (int k = 0; k < 4; ++k) {
    phase[k] = rng.uniform(0, 2 * kPi);
    amp[k] = rng.uniform(0.3, 1.0) * wobble / (k + 1);
  }
  for (int i = 0; i <= 96; ++i) {
    const double a = 2 * kPi * i / 96;
    double rr = r;
    for (int k = 0; k < 4; ++k) rr += amp[k] * std::sin((k + 2) * a + phase[k]);
    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Smooth 1-D value noise in [-1, 1], for ridges and dunes.
class Noise1 {
 public:
  Noise1(Rng& rng, int size = 256) : values_(size) {
    for (double& v : values_) v = rng.uniform(-1, 1);
  }
  double at(double x) const {
    const double f = std::floor(x);
    const double t = x - f;
    const int n = static_cast<int>(values_.size());
    const int i = ((static_cast<long>(f) % n) + n) % n;
    const double s = t * t * (3 - 2 * t);
    return values_[i] * (1 - s) + values_[(i + 1) % n] * s;
  }
  double fractal(double x, int octaves) const {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      sum += amp * at(x * (1 << o) + o * 17.3);
      norm += amp;
      amp *= 0.5;
    }
    return sum / norm;
  }

 private:
  std::vector<double> values_;
};

}  // namespace

// ---- Surface ----------------------------------------------------------------------------------

Surface::Surface(int width, int height) {
  checkSize(width, height, "surface");
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

Surface::~Surface() {
  if (surface_) cairo_surface_destroy(surface_);
}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = other.surface_;
    other.surface_ = nullptr;
  }
  return *this;
}

int Surface::width() const {
  return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Surface::height() const {
  return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

std::uint32_t Surface::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) {
    throw std::invalid_argument("surface: pixel out of range");
  }
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

std::vector<std::uint8_t> pngBytes(const Surface& surface) {
  if (!surface) throw std::invalid_argument("png: empty surface");
  std::vector<std::uint8_t> out;
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(surface.get(), write, &out) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("png: cairo could not encode the surface");
  }
  return out;
}

// ---- Text -------------------------------------------------------------------------------------

FontFiles FontFiles::debian() {
  return {"/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf",
          "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"};
}

namespace {

// Each face owns its own FreeType library, released when cairo lets go of the face; cairo may
// keep faces in its caches after the Fonts object is gone.
struct FtFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

const cairo_user_data_key_t kFtKey{};

cairo_font_face_t* loadFace(const std::string& path) {
  auto* ft = new FtFace;
  if (FT_Init_FreeType(&ft->library) != 0) {
    delete ft;
    throw std::runtime_error("fonts: FreeType could not start");
  }
  if (FT_New_Face(ft->library, path.c_str(), 0, &ft->face) != 0) {
    FT_Done_FreeType(ft->library);
    delete ft;
    throw std::runtime_error("fonts: cannot load font file " + path);
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft->face, 0);
  const auto release = [](void* p) {
    auto* f = static_cast<FtFace*>(p);
    FT_Done_Face(f->face);
    FT_Done_FreeType(f->library);
    delete f;
  };
  if (cairo_font_face_set_user_data(face, &kFtKey, ft, release) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    release(ft);
    throw std::runtime_error("fonts: cairo could not take the font " + path);
  }
  return face;
}

void useFont(cairo_t* cr, const Fonts& fonts, FontRole role, double size) {
  cairo_set_font_face(cr, fonts.face(role));
  cairo_set_font_size(cr, size);
  // Fixed hinting and antialiasing options keep the output the same everywhere.
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

}  // namespace

Fonts::Fonts(const FontFiles& files) {
  character_ = loadFace(files.character);
  try {
    pinyin_ = loadFace(files.pinyin);
  } catch (...) {
    cairo_font_face_destroy(character_);
    throw;
  }
}

Fonts::~Fonts() {
  cairo_font_face_destroy(character_);
  cairo_font_face_destroy(pinyin_);
}

cairo_font_face_t* Fonts::face(FontRole role) const {
  return role == FontRole::kCharacter ? character_ : pinyin_;
}

double textWidth(const Fonts& fonts, const std::string& utf8, double size, FontRole role) {
  Surface scratch(1, 1);
  Pen cr(scratch);
  useFont(cr, fonts, role, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  return e.x_advance;
}

void drawText(cairo_t* cr, const Fonts& fonts, const std::string& utf8, double x, double y,
              double size, Colour colour, Align align, FontRole role) {
  cairo_save(cr);
  useFont(cr, fonts, role, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  const double left = align == Align::kLeft     ? x
                      : align == Align::kCentre ? x - e.x_advance / 2
                                                : x - e.x_advance;
  cairo_move_to(cr, left, y);
  setColour(cr, colour);
  cairo_show_text(cr, utf8.c_str());
  cairo_restore(cr);
}

// ---- Backgrounds and panels ---------------------------------------------------------------------

Surface paper(int width, int height, std::uint32_t seed) {
  checkSize(width, height, "paper");
  Surface s(width, height);
  Rng rng(seed ^ 0xA11CE);
  {
    Pen cr(s);
    setColour(cr, kPaper);
    cairo_paint(cr);
    // Fibres: short, faint, slightly curved threads, a few darker and a few lighter.
    const int fibres = width * height / 2500;
    for (int i = 0; i < fibres; ++i) {
      const double x = rng.uniform(0, width), y = rng.uniform(0, height);
      const double a = rng.uniform(0, kPi), l = rng.uniform(6, 28);
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + l * 0.3 * std::cos(a) + rng.uniform(-3, 3),
                     y + l * 0.3 * std::sin(a) + rng.uniform(-3, 3), x + l * 0.7 * std::cos(a),
                     y + l * 0.7 * std::sin(a), x + l * std::cos(a), y + l * std::sin(a));
      cairo_set_line_width(cr, rng.uniform(0.4, 1.0));
      if (rng.chance(0.6))
        setColour(cr, kPaleInk.withAlpha(rng.uniform(0.01, 0.02)));
      else
        setColour(cr, kWhite.withAlpha(rng.uniform(0.05, 0.1)));
      cairo_stroke(cr);
    }
  }
  // Grain: per-pixel noise under 1 %, over slow blotches; luminance moves about twice as much.
  cairo_surface_flush(s.get());
  auto* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  Noise1 blotch(rng);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    const double by = blotch.fractal(y * 0.01, 3);
    for (int x = 0; x < width; ++x) {
      const double b = 0.8 * blotch.fractal(x * 0.007 + by * 3.1 + 40, 3);
      const int d = static_cast<int>(std::lround(b + rng.uniform(-1.0, 1.0)));
      std::uint32_t p = row[x];
      std::uint32_t out = p & 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        const int v = std::clamp(static_cast<int>((p >> (8 * c)) & 0xFF) + d, 0, 255);
        out |= static_cast<std::uint32_t>(v) << (8 * c);
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

Surface paperPanel(int width, int height) {
  checkSize(width, height, "paper panel");
  Surface panel(width, height);
  const int soft = std::max(2, std::min({width, height}) / 16);
  {
    Pen cr(panel);
    roundedRect(cr, soft, soft, width - 2 * soft, height - 2 * soft, soft);
    setColour(cr, kPaper.withAlpha(0.85));
    cairo_fill(cr);
  }
  blur(panel, std::max(1, soft / 3));
  {
    // The blur thins the middle too; restore the 85 % body inside the soft rim.
    Pen cr(panel);
    roundedRect(cr, 1.6 * soft, 1.6 * soft, width - 3.2 * soft, height - 3.2 * soft, soft);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setColour(cr, kPaper.withAlpha(0.85));
    cairo_fill(cr);
  }
  return panel;
}

Surface highlightBand(int width, int height) {
  checkSize(width, height, "highlight band");
  Surface band(width, height);
  {
    Pen cr(band);
    const double r = std::min(width, height) * 0.3;
    roundedRect(cr, r * 0.5, r * 0.3, width - r, height - r * 0.6, r);
    setColour(cr, kGoldOchre.mix(kPaper, 0.4).withAlpha(0.22));
    cairo_fill(cr);
  }
  blur(band, std::max(1, std::min(width, height) / 20));
  {
    Pen cr(band);
    const double y = height * 0.9;
    brush(cr, {{width * 0.04, y}, {width * 0.5, y - height * 0.02}, {width * 0.96, y}},
          std::max(2.0, height * 0.06), kSealRed.withAlpha(0.75), Tip::kTaper, 0.3, 5);
  }
  return band;
}

// ---- Scenes -------------------------------------------------------------------------------------

namespace {

struct SceneFrame {
  int w, h;
  double s;        // scale: stage height / 1080
  double horizon;  // where far water or plain meets the hills
  bool nearLeft;   // which side the near bank stands on
};

Colour hillColour(const ScenePlan& p, double nearness) {
  Colour c = kPaleInk.mix(kInk, nearness * 0.7);
  if (p.season == "spring") c = c.mix(kCeladon, 0.30);
  if (p.season == "summer") c = c.mix(kCeladon.mix(kIndigo, 0.2), 0.40);
  if (p.season == "autumn") c = c.mix(kGoldOchre, 0.22);
  if (p.season == "winter") c = c.mix(kPaleInk, 0.3);
  if (p.time == "night") c = c.mix(kIndigo, 0.45);
  if (p.time == "dusk") c = c.mix(kSealRed, 0.06);
  return c;
}

void skyWash(cairo_t* cr, const ScenePlan& p, const SceneFrame& f) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, f.horizon);
  auto stop = [&](double at, Colour c) {
    cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, c.a);
  };
  if (p.time == "night") {
    stop(0, kIndigo.withAlpha(0.72));
    stop(0.7, kIndigo.withAlpha(0.45));
    stop(1, kIndigo.mix(kPaleInk, 0.3).withAlpha(0.32));
  } else if (p.time == "dusk") {
    stop(0, kPaleInk.withAlpha(0.10));
    stop(0.55, kGoldOchre.withAlpha(0.16));
    stop(1, kGoldOchre.mix(kSealRed, 0.35).withAlpha(0.32));
  } else if (p.time == "dawn") {
    stop(0, kCeladon.withAlpha(0.08));
    stop(1, kGoldOchre.mix(kSealRed, 0.2).withAlpha(0.16));
  } else {
    stop(0, kPaleInk.withAlpha(p.snow || p.rain ? 0.22 : 0.08));
    stop(1, kPaleInk.withAlpha(0.0));
  }
  cairo_rectangle(cr, 0, 0, f.w, f.horizon + 2);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void cloudWisps(cairo_t* cr, const SceneFrame& f, Rng& rng, Colour c, int count) {
  for (int i = 0; i < count; ++i) {
    const double y = rng.uniform(0.08, 0.35) * f.h;
    const double x = rng.uniform(0.05, 0.8) * f.w, l = rng.uniform(0.12, 0.3) * f.w;
    brush(cr, {{x, y}, {x + l * 0.4, y - 6 * f.s}, {x + l, y + 4 * f.s}}, rng.uniform(8, 18) * f.s,
          c, Tip::kTaper, 0.6, rng.below(1000));
  }
}

void orb(cairo_t* cr, double x, double y, double r, Colour body, double halo) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.8, x, y, r * 3.2);
  cairo_pattern_add_color_stop_rgba(g, 0, body.r, body.g, body.b, halo);
  cairo_pattern_add_color_stop_rgba(g, 1, body.r, body.g, body.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, r * 3.2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  g = cairo_pattern_create_radial(x - r * 0.25, y - r * 0.25, r * 0.1, x, y, r);
  const Colour light = body.mix(kPaper, 0.35);
  cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, body.a);
  cairo_pattern_add_color_stop_rgba(g, 1, body.r, body.g, body.b, body.a);
  cairo_set_source(cr, g);
  wobblyCircle(cr, x, y, r, 3, r * 0.02);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A skyline of peaks: the tallest of a few shaped bumps at each x, roughened by noise.
std::vector<double> ridgeLine(Rng& rng, const SceneFrame& f, double base, double height,
                              double sharp) {
  const int peaks = 2 + rng.below(3);
  struct Peak {
    double x, h, w;
  };
  std::vector<Peak> ps;
  for (int i = 0; i < peaks; ++i) {
    ps.push_back({rng.uniform(-0.05, 1.05) * f.w, rng.uniform(0.45, 1.0) * height,
                  rng.uniform(0.1, 0.24) * f.w * (1.2 - 0.5 * sharp)});
  }
  ps[0].h = height;
  Noise1 noise(rng);
  const double roll = rng.uniform(0, 100);
  std::vector<double> y(f.w / 4 + 2);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double x = i * 4.0;
    double top = height * 0.12 * (0.6 + 0.4 * std::sin(x / f.w * 5 + roll));
    for (const Peak& p : ps) {
      const double u = std::abs(x - p.x) / p.w;
      const double soft = std::exp(-u * u * 1.6);
      const double pointed = std::pow(std::max(0.0, 1 - u * 0.7), 2.2);
      top = std::max(top, p.h * (soft * (1 - sharp) + pointed * sharp));
    }
    top += height * (0.06 + 0.05 * sharp) * noise.fractal(x / (f.w * 0.05) + roll, 4);
    y[i] = base - std::max(0.0, top);
  }
  return y;
}

void ridgePath(cairo_t* cr, const std::vector<double>& y, double bottom) {
  cairo_move_to(cr, 0, bottom);
  for (std::size_t i = 0; i < y.size(); ++i) cairo_line_to(cr, i * 4.0, y[i]);
  cairo_line_to(cr, (y.size() - 1) * 4.0, bottom);
  cairo_close_path(cr);
}

// One layer of hills: a wash darkest at the ridge and fading into mist at the foot, with a
// darker ridge line, then blurred by distance.
Surface hillLayer(const SceneFrame& f, const std::vector<double>& ridge, double base, double height,
                  Colour c, double alpha, int blurRadius, bool snowy, std::uint32_t seed) {
  Surface layer(f.w, f.h);
  {
    Pen cr(layer);
    const double top = base - height;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, base + 10 * f.s);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, alpha * 0.08);
    ridgePath(cr, ridge, base + 12 * f.s);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Texture strokes (cun) running down from the ridge, sparse and faint.
    Rng rng(seed);
    for (int i = 0; i < 34; ++i) {
      const std::size_t at = rng.below(static_cast<int>(ridge.size()));
      const double x = at * 4.0, y0 = ridge[at] + rng.uniform(2, 10) * f.s;
      if (y0 > base - 10 * f.s) continue;
      const double l = rng.uniform(0.15, 0.45) * (base - y0);
      const double lean = rng.uniform(-0.4, 0.4) * l;
      brush(cr, {{x, y0}, {x + lean * 0.5, y0 + l * 0.5}, {x + lean, y0 + l}},
            rng.uniform(2, 5) * f.s, c.withAlpha(alpha * 0.5), Tip::kTaper, 0.4, rng.below(1000));
    }
    // The ridge line, a touch darker, as the brush would trace it.
    cairo_move_to(cr, 0, ridge[0]);
    for (std::size_t i = 1; i < ridge.size(); ++i) cairo_line_to(cr, i * 4.0, ridge[i]);
    cairo_set_line_width(cr, 2.2 * f.s);
    setColour(cr, c.mix(kInk, 0.3).withAlpha(alpha * 0.8));
    cairo_stroke(cr);
    if (snowy) {
      // Snow lies on the ridges and in streaks down the gullies.
      cairo_move_to(cr, 0, ridge[0] + 3 * f.s);
      for (std::size_t i = 1; i < ridge.size(); ++i) cairo_line_to(cr, i * 4.0, ridge[i] + 3 * f.s);
      cairo_set_line_width(cr, 7 * f.s);
      setColour(cr, kWhite.withAlpha(0.8));
      cairo_stroke(cr);
      for (int i = 0; i < 40; ++i) {
        const std::size_t at = rng.below(static_cast<int>(ridge.size()));
        const double x = at * 4.0, y0 = ridge[at] + 3 * f.s;
        if (y0 > base - 20 * f.s) continue;
        const double l = rng.uniform(0.1, 0.3) * (base - y0);
        brush(cr, {{x, y0}, {x + rng.uniform(-0.2, 0.2) * l, y0 + l * 0.5}, {x, y0 + l}},
              rng.uniform(4, 9) * f.s, kWhite.withAlpha(0.7), Tip::kTaper);
      }
    }
  }
  const int margin = 3 * blurRadius + 4;
  blur(layer, blurRadius, static_cast<int>(base - height - 0.2 * height) - margin,
       static_cast<int>(base + 12 * f.s) + margin);
  return layer;
}

void waterWash(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const bool night = p.time == "night";
  cairo_pattern_t* g = cairo_pattern_create_linear(0, f.horizon, 0, f.h);
  const double a0 = night ? 0.35 : 0.10, a1 = night ? 0.62 : 0.34;
  cairo_pattern_add_color_stop_rgba(g, 0, kIndigo.r, kIndigo.g, kIndigo.b, a0);
  cairo_pattern_add_color_stop_rgba(g, 1, kIndigo.r, kIndigo.g, kIndigo.b, a1);
  cairo_rectangle(cr, 0, f.horizon, f.w, f.h - f.horizon);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Long horizontal washes, the brush laid flat.
  for (int i = 0; i < 14; ++i) {
    const double y = rng.uniform(f.horizon + 10 * f.s, f.h);
    const double x = rng.uniform(-0.2, 0.8) * f.w, l = rng.uniform(0.25, 0.6) * f.w;
    brush(cr, {{x, y}, {x + l / 2, y + rng.uniform(-3, 3) * f.s}, {x + l, y}},
          rng.uniform(6, 16) * f.s, kIndigo.withAlpha(rng.uniform(0.04, 0.10)), Tip::kTaper, 0.5,
          rng.below(1000));
  }
  // A few light ripples, longer and wider apart towards the viewer.
  for (int i = 0; i < 26; ++i) {
    const double t = rng.uniform();
    const double y = f.horizon + (f.h - f.horizon) * (0.05 + 0.9 * t * t);
    const double x = rng.uniform(0.02, 0.95) * f.w;
    const double l = (20 + 110 * t) * f.s * rng.uniform(0.6, 1.2);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + l * 0.3, y - 2.5 * f.s, x + l * 0.7, y + 2.5 * f.s, x + l, y);
    cairo_set_line_width(cr, (1.0 + 1.4 * t) * f.s);
    setColour(cr, kPaper.mix(kWhite, 0.4).withAlpha(night ? 0.35 : 0.55));
    cairo_stroke(cr);
  }
}

void reflection(cairo_t* cr, const SceneFrame& f, double x, double halfWidth, Colour c) {
  Rng rng(static_cast<std::uint64_t>(x));
  for (int i = 0; i < 9; ++i) {
    const double y = f.horizon + (8 + i * 16) * f.s;
    const double hw = halfWidth * (1 - i * 0.06) * rng.uniform(0.6, 1.1);
    brush(cr, {{x - hw, y}, {x, y + 1}, {x + hw, y}}, 4 * f.s, c.withAlpha(c.a * (1 - i / 10.0)),
          Tip::kTaper);
  }
}

// A roof with upturned eaves, its ridge at y, eaves reaching half-width w.
void roof(cairo_t* cr, double cx, double y, double w, double h, Colour c) {
  cairo_move_to(cr, cx - w * 0.55, y);
  cairo_line_to(cr, cx + w * 0.55, y);
  cairo_curve_to(cr, cx + w * 0.75, y + h * 0.7, cx + w * 0.9, y + h * 0.85, cx + w * 1.08,
                 y + h * 0.6);
  cairo_curve_to(cr, cx + w * 0.9, y + h * 1.05, cx + w * 0.6, y + h, cx, y + h);
  cairo_curve_to(cr, cx - w * 0.6, y + h, cx - w * 0.9, y + h * 1.05, cx - w * 1.08, y + h * 0.6);
  cairo_curve_to(cr, cx - w * 0.9, y + h * 0.85, cx - w * 0.75, y + h * 0.7, cx - w * 0.55, y);
  cairo_close_path(cr);
  setColour(cr, c);
  cairo_fill(cr);
}

// A storeyed pavilion tower standing on (cx, groundY).
void tower(cairo_t* cr, double cx, double groundY, double height, Colour c) {
  const int storeys = 3;
  const double storeyH = height / (storeys + 0.6);
  double y = groundY;
  // Terrace.
  cairo_rectangle(cr, cx - height * 0.26, y - storeyH * 0.25, height * 0.52, storeyH * 0.25);
  setColour(cr, c.withAlpha(c.a * 0.8));
  cairo_fill(cr);
  y -= storeyH * 0.25;
  for (int k = 0; k < storeys; ++k) {
    const double bw = height * (0.17 - k * 0.03);
    const double bodyH = storeyH * 0.62;
    // Walls with columns; the windows left as paper.
    cairo_rectangle(cr, cx - bw, y - bodyH, 2 * bw, bodyH);
    setColour(cr, c.withAlpha(c.a * 0.55));
    cairo_fill(cr);
    for (int col = 0; col <= 4; ++col) {
      const double x = cx - bw + col * bw / 2;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y - bodyH);
    }
    cairo_set_line_width(cr, std::max(1.0, height * 0.008));
    setColour(cr, kSealRed.mix(c, 0.45).withAlpha(c.a));
    cairo_stroke(cr);
    y -= bodyH;
    roof(cr, cx, y - storeyH * 0.32, bw * 1.25, storeyH * 0.38, c);
    y -= storeyH * 0.32;
  }
  // Finial.
  cairo_move_to(cr, cx, y);
  cairo_line_to(cr, cx, y - storeyH * 0.3);
  cairo_set_line_width(cr, std::max(1.0, height * 0.01));
  setColour(cr, c);
  cairo_stroke(cr);
}

void cityWall(cairo_t* cr, const SceneFrame& f, double x0, double x1, double groundY, Colour c) {
  const double wallH = 34 * f.s;
  // Roofs of the town peeping over the wall.
  Rng rng(static_cast<std::uint64_t>(x0 * 7 + x1));
  for (double x = x0 + 20 * f.s; x < x1 - 30 * f.s; x += rng.uniform(28, 56) * f.s) {
    roof(cr, x, groundY - wallH - rng.uniform(10, 22) * f.s, rng.uniform(10, 18) * f.s, 8 * f.s,
         c.withAlpha(c.a * 0.55));
  }
  cairo_rectangle(cr, x0, groundY - wallH, x1 - x0, wallH);
  setColour(cr, c.withAlpha(c.a * 0.7));
  cairo_fill(cr);
  // Crenellations.
  for (double x = x0; x < x1 - 6 * f.s; x += 14 * f.s) {
    cairo_rectangle(cr, x, groundY - wallH - 6 * f.s, 7 * f.s, 6 * f.s);
  }
  setColour(cr, c.withAlpha(c.a * 0.7));
  cairo_fill(cr);
  // The gate and its tower.
  const double gx = (x0 + x1) / 2;
  cairo_arc(cr, gx, groundY - 8 * f.s, 9 * f.s, kPi, 2 * kPi);
  cairo_rectangle(cr, gx - 9 * f.s, groundY - 8 * f.s, 18 * f.s, 8 * f.s);
  setColour(cr, kPaper.withAlpha(0.5));
  cairo_fill(cr);
  cairo_rectangle(cr, gx - 24 * f.s, groundY - wallH - 20 * f.s, 48 * f.s, 20 * f.s);
  setColour(cr, c.withAlpha(c.a * 0.6));
  cairo_fill(cr);
  roof(cr, gx, groundY - wallH - 34 * f.s, 34 * f.s, 14 * f.s, c);
}

void archBridge(cairo_t* cr, const SceneFrame& f, double cx, double y, double span, Colour c) {
  const double rise = span * 0.28;
  // Deck: a hump over the arch.
  cairo_move_to(cr, cx - span * 0.75, y);
  cairo_curve_to(cr, cx - span * 0.35, y - rise * 1.25, cx + span * 0.35, y - rise * 1.25,
                 cx + span * 0.75, y);
  cairo_line_to(cr, cx + span * 0.75, y + 6 * f.s);
  cairo_line_to(cr, cx - span * 0.75, y + 6 * f.s);
  cairo_close_path(cr);
  // The arch opening, cut out.
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, y + 6 * f.s);
  cairo_scale(cr, span * 0.36, rise * 0.95);
  cairo_arc_negative(cr, 0, 0, 1, 0, kPi);
  cairo_restore(cr);
  cairo_close_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColour(cr, c.mix(kPaper, 0.35).withAlpha(0.9));
  cairo_fill_preserve(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(cr, 2.2 * f.s);
  setColour(cr, c);
  cairo_stroke(cr);
  // Railing.
  cairo_move_to(cr, cx - span * 0.7, y - 10 * f.s);
  cairo_curve_to(cr, cx - span * 0.35, y - rise * 1.25 - 10 * f.s, cx + span * 0.35,
                 y - rise * 1.25 - 10 * f.s, cx + span * 0.7, y - 10 * f.s);
  cairo_set_line_width(cr, 1.6 * f.s);
  cairo_stroke(cr);
  // Its reflection completes the circle of the arch.
  cairo_save(cr);
  cairo_translate(cr, cx, y + 8 * f.s);
  cairo_scale(cr, span * 0.36, rise * 0.8);
  cairo_arc(cr, 0, 0, 1, 0.1, kPi - 0.1);
  cairo_restore(cr);
  cairo_set_line_width(cr, 3 * f.s);
  setColour(cr, c.withAlpha(0.3));
  cairo_stroke(cr);
}

void temple(cairo_t* cr, const SceneFrame& f, double cx, double groundY, Colour c) {
  // A pagoda beside a hall, with a small bell hanging in its frame.
  const double s = f.s;
  double y = groundY;
  for (int k = 0; k < 7; ++k) {
    const double bw = (16 - k * 1.5) * s;
    cairo_rectangle(cr, cx + 70 * s - bw * 0.6, y - 11 * s, bw * 1.2, 11 * s);
    setColour(cr, c.withAlpha(c.a * 0.6));
    cairo_fill(cr);
    roof(cr, cx + 70 * s, y - 16 * s, bw, 6 * s, c);
    y -= 16 * s;
  }
  cairo_rectangle(cr, cx - 46 * s, groundY - 30 * s, 92 * s, 30 * s);
  setColour(cr, c.withAlpha(c.a * 0.55));
  cairo_fill(cr);
  roof(cr, cx, groundY - 50 * s, 62 * s, 22 * s, c);
  // Bell frame and bell.
  const double bx = cx - 90 * s;
  cairo_move_to(cr, bx - 16 * s, groundY);
  cairo_line_to(cr, bx - 16 * s, groundY - 40 * s);
  cairo_line_to(cr, bx + 16 * s, groundY - 40 * s);
  cairo_line_to(cr, bx + 16 * s, groundY);
  cairo_set_line_width(cr, 2.4 * s);
  setColour(cr, c);
  cairo_stroke(cr);
  roof(cr, bx, groundY - 50 * s, 22 * s, 10 * s, c);
  cairo_move_to(cr, bx - 7 * s, groundY - 14 * s);
  cairo_curve_to(cr, bx - 7 * s, groundY - 36 * s, bx + 7 * s, groundY - 36 * s, bx + 7 * s,
                 groundY - 14 * s);
  cairo_close_path(cr);
  setColour(cr, kGoldOchre.mix(c, 0.4).withAlpha(c.a));
  cairo_fill(cr);
}

// A branching trunk; `tips` receives the ends of the twigs for leaves or blossoms.
void branch(cairo_t* cr, Rng& rng, Pt from, double angle, double length, double width, int depth,
            Colour c, std::vector<Pt>& tips) {
  const Pt mid{from.x + std::cos(angle) * length * 0.5 + rng.uniform(-0.08, 0.08) * length,
               from.y + std::sin(angle) * length * 0.5};
  const Pt to{from.x + std::cos(angle) * length, from.y + std::sin(angle) * length};
  brush(cr, {from, mid, to}, width, c, depth == 0 ? Tip::kTaper : Tip::kBranch, 0.25,
        rng.below(1000));
  if (depth == 0) {
    tips.push_back(to);
    return;
  }
  const int forks = 2 + (rng.chance(0.3) ? 1 : 0);
  for (int k = 0; k < forks; ++k) {
    const double a = angle + rng.uniform(-0.75, 0.75);
    branch(cr, rng, to, a, length * rng.uniform(0.55, 0.78), width * 0.62, depth - 1, c, tips);
  }
}

void leafDaubs(cairo_t* cr, Rng& rng, const std::vector<Pt>& tips, double s,
               std::vector<Colour> colours, double size, int perTip) {
  for (const Pt& t : tips) {
    for (int k = 0; k < perTip; ++k) {
      const double x = t.x + rng.uniform(-1, 1) * size * 3.2;
      const double y = t.y + rng.uniform(-1, 1) * size * 2.4;
      const double r = size * rng.uniform(0.5, 1.1) * s;
      const Colour c = colours[rng.below(static_cast<int>(colours.size()))];
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, rng.uniform(0, kPi));
      cairo_scale(cr, 1.0, rng.uniform(0.55, 0.9));
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      cairo_restore(cr);
      setColour(cr, c.withAlpha(c.a * rng.uniform(0.55, 1.0)));
      cairo_fill(cr);
    }
  }
}

void willowStrands(cairo_t* cr, Rng& rng, const std::vector<Pt>& tips, double s, double drop,
                   Colour c) {
  for (const Pt& t : tips) {
    for (int k = 0; k < 3; ++k) {
      const double x = t.x + rng.uniform(-14, 14) * s;
      const double l = drop * rng.uniform(0.5, 1.0);
      const double sway = rng.uniform(-0.12, 0.12) * l;
      cairo_move_to(cr, x, t.y);
      cairo_curve_to(cr, x + 6 * s, t.y + l * 0.2, x + sway, t.y + l * 0.6, x + sway * 1.4,
                     t.y + l);
      cairo_set_line_width(cr, rng.uniform(0.9, 1.8) * s);
      setColour(cr, c.withAlpha(rng.uniform(0.35, 0.7)));
      cairo_stroke(cr);
    }
  }
}

void birdMark(cairo_t* cr, double x, double y, double size, Colour c) {
  brush(cr, {{x - size, y - size * 0.1}, {x - size * 0.45, y - size * 0.45}, {x, y}}, size * 0.22,
        c);
  brush(cr, {{x, y}, {x + size * 0.45, y - size * 0.5}, {x + size * 1.05, y - size * 0.25}},
        size * 0.22, c);
}

void boatShape(cairo_t* cr, double x, double y, double len, bool night, bool sail) {
  // Hull: a crescent with a flat deck.
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + len * 0.2, y + len * 0.14, x + len * 0.8, y + len * 0.14, x + len,
                 y - len * 0.04);
  cairo_curve_to(cr, x + len * 0.7, y + len * 0.03, x + len * 0.3, y + len * 0.03, x, y);
  cairo_close_path(cr);
  setColour(cr, kInk.withAlpha(0.85));
  cairo_fill(cr);
  if (sail) {
    const double mx = x + len * 0.48, top = y - len * 1.05;
    cairo_move_to(cr, mx, y);
    cairo_line_to(cr, mx, top);
    cairo_set_line_width(cr, len * 0.018);
    setColour(cr, kInk.withAlpha(0.8));
    cairo_stroke(cr);
    // A battened junk sail in pale ochre.
    cairo_move_to(cr, mx + len * 0.02, top + len * 0.04);
    cairo_curve_to(cr, mx + len * 0.3, top + len * 0.1, mx + len * 0.4, top + len * 0.5,
                   mx + len * 0.36, y - len * 0.12);
    cairo_line_to(cr, mx + len * 0.02, y - len * 0.12);
    cairo_close_path(cr);
    setColour(cr, kGoldOchre.mix(kPaper, 0.55).withAlpha(0.95));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, len * 0.012);
    setColour(cr, kInk.withAlpha(0.7));
    cairo_stroke(cr);
    for (int k = 1; k < 6; ++k) {
      const double by = top + (y - top) * k / 6.5;
      cairo_move_to(cr, mx + len * 0.02, by);
      cairo_line_to(cr, mx + len * (0.2 + 0.03 * k), by + len * 0.02);
    }
    cairo_set_line_width(cr, len * 0.008);
    cairo_stroke(cr);
  } else {
    // The woven canopy.
    const double cx = x + len * 0.5;
    cairo_move_to(cr, cx - len * 0.2, y + len * 0.02);
    cairo_curve_to(cr, cx - len * 0.2, y - len * 0.2, cx + len * 0.2, y - len * 0.2, cx + len * 0.2,
                   y + len * 0.02);
    cairo_close_path(cr);
    setColour(cr, kPaleInk.mix(kInk, 0.4).withAlpha(0.85));
    cairo_fill(cr);
    for (int k = 1; k < 5; ++k) {
      const double lx = cx - len * 0.2 + k * len * 0.08;
      cairo_move_to(cr, lx, y);
      cairo_line_to(cr, lx, y - len * 0.13);
    }
    cairo_set_line_width(cr, len * 0.006);
    setColour(cr, kPaper.withAlpha(0.35));
    cairo_stroke(cr);
    // The fisherman's pole.
    cairo_move_to(cr, x + len * 0.86, y - len * 0.02);
    cairo_line_to(cr, x + len * 1.08, y - len * 0.42);
    cairo_set_line_width(cr, len * 0.01);
    setColour(cr, kInk.withAlpha(0.7));
    cairo_stroke(cr);
  }
  if (night) {
    // The fishing lamp and its glow on the water.
    const double lx = x + len * 0.12, ly = y - len * 0.12;
    orb(cr, lx, ly, len * 0.025, kGoldOchre, 0.5);
    for (int k = 0; k < 5; ++k) {
      const double ry = y + len * (0.1 + k * 0.06), hw = len * (0.05 - k * 0.007);
      cairo_move_to(cr, lx - hw, ry);
      cairo_line_to(cr, lx + hw, ry);
    }
    cairo_set_line_width(cr, len * 0.012);
    setColour(cr, kGoldOchre.withAlpha(0.55));
    cairo_stroke(cr);
  }
}

void mapleLeaf(cairo_t* cr, double cx, double cy, double r, Colour c) {
  for (int i = 0; i <= 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5;
    const double rr = (i % 2 == 0) ? r : r * 0.45;
    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  setColour(cr, c);
  cairo_fill(cr);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.15, cy + r * 1.1);
  cairo_set_line_width(cr, std::max(1.0, r * 0.08));
  setColour(cr, c.mix(kInk, 0.5));
  cairo_stroke(cr);
}

void validate(const ScenePlan& p, int w, int h) {
  checkSize(w, h, "scene");
  auto oneOf = [](const std::string& v, std::initializer_list<const char*> allowed,
                  const char* field) {
    std::string list;
    for (const char* a : allowed) {
      if (v == a) return;
      list += list.empty() ? a : std::string(", ") + a;
    }
    throw std::invalid_argument("scene: " + std::string(field) + " \"" + v + "\" is not one of " +
                                list);
  };
  oneOf(p.time, {"day", "dawn", "dusk", "night"}, "time");
  oneOf(p.season, {"spring", "summer", "autumn", "winter"}, "season");
  oneOf(p.water, {"none", "river", "lake", "sea"}, "water");
  if (p.mountains < 0 || p.mountains > 6) {
    throw std::invalid_argument("scene: mountains must be 0 to 6 layers");
  }
  if (!(p.mountainHeight >= 0 && p.mountainHeight <= 1)) {
    throw std::invalid_argument("scene: mountainHeight must be between 0 and 1");
  }
  if ((p.sail || p.boat || p.bridge) && p.water == "none") {
    throw std::invalid_argument("scene: a sail, boat or bridge needs water (river, lake or sea)");
  }
}

}  // namespace

SceneLayers scene(const ScenePlan& p, int w, int h) {
  validate(p, w, h);
  Rng rng(p.seed * 2654435761u + 17);
  SceneFrame f{w, h, h / 1080.0, h * rng.uniform(0.57, 0.63), rng.chance(0.5)};
  if (p.water == "none" && !p.desert) f.horizon = h * rng.uniform(0.68, 0.74);
  const bool night = p.time == "night";
  const bool snowy = p.snow || p.season == "winter";
  SceneLayers out;
  out.background = paper(w, h, p.seed);
  {
    Pen cr(out.background);
    skyWash(cr, p, f);
    cloudWisps(cr, f, rng, (night ? kPaper : kPaleInk).withAlpha(night ? 0.08 : 0.07), 3);

    // Moon and sun sit on the side away from the near bank.
    const double skyX = f.nearLeft ? rng.uniform(0.66, 0.82) : rng.uniform(0.18, 0.34);
    if (p.moon) {
      orb(cr, skyX * w, h * rng.uniform(0.13, 0.2), 50 * f.s, kGoldOchre.withAlpha(0.95),
          night ? 0.35 : 0.15);
    }
    const double sunR = (p.desert ? 66 : 46) * f.s;
    const double sunY = p.desert           ? f.horizon - sunR * 1.25
                        : p.time == "dusk" ? f.horizon - h * 0.12
                                           : h * rng.uniform(0.14, 0.22);
    const double sunX = (p.moon ? 1 - skyX : skyX) * w;
    if (p.sun) orb(cr, sunX, sunY, sunR, kSealRed.withAlpha(0.85), 0.12);

    if (p.birds) {
      const double bx = rng.uniform(0.3, 0.6) * w, by = h * rng.uniform(0.18, 0.3);
      const int n = 5 + rng.below(4);
      for (int i = 0; i < n; ++i) {
        const double k = i - n / 2.0;
        birdMark(cr, bx + i * 34 * f.s + rng.uniform(-6, 6) * f.s,
                 by + std::abs(k) * 14 * f.s + rng.uniform(-5, 5) * f.s, 12 * f.s,
                 (night ? kPaper : kInk).withAlpha(0.6));
      }
    }

    if (p.desert) {
      // Dunes: smooth, long swells in ochre washes.
      for (int layer = 0; layer < 3; ++layer) {
        Noise1 noise(rng);
        const double base = f.horizon + layer * 0.09 * h;
        std::vector<double> ridge(w / 4 + 2);
        for (std::size_t i = 0; i < ridge.size(); ++i) {
          ridge[i] = base - (0.03 + 0.025 * layer) * h *
                                (1.2 + noise.fractal(i * 4.0 / (w * 0.18) + layer * 9, 2));
        }
        Surface dune(w, h);
        {
          Pen dc(dune);
          ridgePath(dc, ridge, h + 10);
          const Colour c = kGoldOchre.mix(kPaleInk, 0.45 - layer * 0.1);
          cairo_pattern_t* g = cairo_pattern_create_linear(0, base - 0.08 * h, 0, base + 0.12 * h);
          cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.30 + layer * 0.1);
          cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.06);
          cairo_set_source(dc, g);
          cairo_fill(dc);
          cairo_pattern_destroy(g);
        }
        blur(dune, 6 - layer * 2);
        paintSurface(cr, dune, 0, 0);
      }
      if (p.water != "none") {
        // The long river crossing the plain, catching the sun.
        const double ry = f.horizon + 0.15 * h;
        Surface river(w, h);
        {
          Pen rc(river);
          Noise1 bend(rng);
          cairo_move_to(rc, -10, ry);
          for (int x = -10; x <= w + 10; x += 20) {
            cairo_line_to(rc, x, ry - (14 + 8 * bend.at(x / 300.0)) * f.s - x * 0.01 * f.s);
          }
          for (int x = w + 10; x >= -10; x -= 20) {
            cairo_line_to(rc, x, ry + (22 + 10 * bend.at(x / 260.0 + 50)) * f.s + x * 0.012 * f.s);
          }
          cairo_close_path(rc);
          setColour(rc, kIndigo.mix(kPaleInk, 0.3).withAlpha(0.32));
          cairo_fill(rc);
          if (p.sun) {
            for (int k = 0; k < 6; ++k) {
              const double y = ry - 10 * f.s + k * 7 * f.s, hw = (44 - k * 5) * f.s;
              cairo_move_to(rc, sunX - hw, y);
              cairo_line_to(rc, sunX + hw, y);
            }
            cairo_set_line_width(rc, 3 * f.s);
            setColour(rc, kSealRed.withAlpha(0.45));
            cairo_stroke(rc);
          }
        }
        blur(river, static_cast<int>(3 * f.s));
        paintSurface(cr, river, 0, 0);
      }
      // The lone smoke column from a beacon tower: straight, widening as it rises.
      const double sx = (f.nearLeft ? 0.62 : 0.34) * w;
      const double sy = f.horizon - 0.03 * h;
      Surface smoke(w, h);
      {
        Pen sc(smoke);
        cairo_move_to(sc, sx - 5 * f.s, sy);
        cairo_line_to(sc, sx - 14 * f.s, sy - 0.36 * h);
        cairo_line_to(sc, sx + 14 * f.s, sy - 0.36 * h);
        cairo_line_to(sc, sx + 5 * f.s, sy);
        cairo_close_path(sc);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, sy, 0, sy - 0.36 * h);
        cairo_pattern_add_color_stop_rgba(g, 0, kPaleInk.r, kPaleInk.g, kPaleInk.b, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 0.55, kPaleInk.r, kPaleInk.g, kPaleInk.b, 0.3);
        cairo_pattern_add_color_stop_rgba(g, 1, kPaleInk.r, kPaleInk.g, kPaleInk.b, 0.0);
        cairo_set_source(sc, g);
        cairo_fill(sc);
        cairo_pattern_destroy(g);
      }
      blur(smoke, 4);
      paintSurface(cr, smoke, 0, 0);
      cairo_rectangle(cr, sx - 12 * f.s, sy - 2 * f.s, 24 * f.s, 26 * f.s);
      setColour(cr, kInk.mix(kGoldOchre, 0.3).withAlpha(0.7));
      cairo_fill(cr);
    }

    // Hills, far to near: the far ones tall, pale and soft, the nearer lower and darker.
    const int layers = p.desert ? std::min(p.mountains, 1) : p.mountains;
    const double sharp = std::clamp((p.mountainHeight - 0.25) * 2.0, 0.0, 1.0);
    for (int i = 0; i < layers; ++i) {
      const double t = layers == 1 ? 0.5 : static_cast<double>(i) / (layers - 1);
      const double height = p.mountainHeight * h * (1.0 - 0.45 * t) + 0.04 * h;
      const double base = f.horizon + (p.water == "none" ? 0.02 * h * i : 4 * f.s);
      const std::vector<double> ridge = ridgeLine(rng, f, base, height, sharp * (1 - 0.4 * t));
      const Surface hill =
          hillLayer(f, ridge, base, height, hillColour(p, t * 0.7), 0.30 + 0.38 * t,
                    static_cast<int>((9 - 6 * t) * f.s), snowy, p.seed + i);
      paintSurface(cr, hill, 0, 0);
      if (p.water != "none" && !p.desert) {
        // The hills' faint reflection in still water.
        cairo_save(cr);
        cairo_rectangle(cr, 0, f.horizon, w, h - f.horizon);
        cairo_clip(cr);
        cairo_translate(cr, 0, 2 * f.horizon + 8 * f.s);
        cairo_scale(cr, 1, -1);
        paintSurface(cr, hill, 0, 0, 0.14);
        cairo_restore(cr);
      }
    }

    // Buildings on the far shore.
    const double farY = f.horizon + 3 * f.s;
    const Colour farInk = (night ? kInk.mix(kIndigo, 0.5) : kInk).withAlpha(0.55);
    if (p.town) {
      const double x0 = (f.nearLeft ? rng.uniform(0.45, 0.55) : rng.uniform(0.1, 0.2)) * w;
      cityWall(cr, f, x0, x0 + 0.3 * w, farY, farInk);
    }
    if (p.temple) {
      temple(cr, f, (f.nearLeft ? rng.uniform(0.55, 0.7) : rng.uniform(0.3, 0.42)) * w, farY,
             farInk);
    }

    if (p.water != "none" && !p.desert) {
      waterWash(cr, p, f, rng);
      if (p.moon) reflection(cr, f, skyX * w, 36 * f.s, kGoldOchre.withAlpha(night ? 0.5 : 0.3));
      if (p.sun && p.time == "dusk") reflection(cr, f, sunX, 40 * f.s, kSealRed.withAlpha(0.3));
    } else if (!p.desert) {
      // A quiet plain: a pale wash below the hills.
      cairo_pattern_t* g = cairo_pattern_create_linear(0, f.horizon, 0, h);
      const Colour c = hillColour(p, 0.2);
      cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.05);
      cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.18);
      cairo_rectangle(cr, 0, f.horizon, w, h - f.horizon);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    }
    if (p.bridge) {
      archBridge(cr, f, (f.nearLeft ? rng.uniform(0.6, 0.7) : rng.uniform(0.3, 0.4)) * w,
                 f.horizon + 0.09 * h, 0.16 * w,
                 (night ? kInk.mix(kIndigo, 0.4) : kInk).withAlpha(0.8));
    }
    if (p.sail && p.boat) {
      // The sail is the moving sprite; the boat stays moored here.
      boatShape(cr, (f.nearLeft ? 0.5 : 0.36) * w, f.horizon + 0.2 * h, 150 * f.s, night, false);
    }
  }

  // Near layer: the bank, its trees, and weather over everything.
  out.near = Surface(w, h);
  std::vector<Pt> treeTips;
  std::function<Pt(double)> bankEdge;  // a point on the bank's top edge, 0 outer to 1 inner
  {
    Pen cr(out.near);
    const double bankW = rng.uniform(0.34, 0.46) * w;
    const double bankTop = h * (p.desert ? 0.86 : rng.uniform(0.72, 0.78));
    const double outer = f.nearLeft ? -20.0 : w + 20.0, inner = f.nearLeft ? bankW : w - bankW;
    Noise1 noise(rng);
    // The bank's top edge, from the frame's side down into the water at the bottom.
    std::vector<Pt> edge;
    for (int i = 0; i <= 60; ++i) {
      const double u = i / 60.0;
      const double fall = std::pow(u * u * (3 - 2 * u), 1.3);
      edge.push_back({outer + (inner - outer) * u,
                      bankTop + fall * (h + 30 - bankTop) + noise.fractal(u * 7, 3) * 16 * f.s});
    }
    bankEdge = [edge, f](double share) {
      const double at = std::clamp(share, 0.0, 1.0) * (edge.size() - 1);
      const std::size_t i = std::min(edge.size() - 2, static_cast<std::size_t>(at));
      const double t = at - i;
      return Pt{edge[i].x + (edge[i + 1].x - edge[i].x) * t,
                edge[i].y + (edge[i + 1].y - edge[i].y) * t};
    };
    const Colour bankInk = (p.desert ? kGoldOchre.mix(kPaleInk, 0.4) : hillColour(p, 1.0))
                               .mix(kInk, p.desert ? 0.1 : 0.3);
    Surface bank(w, h);
    {
      Pen bc(bank);
      cairo_move_to(bc, outer, h + 30);
      for (const Pt& e : edge) cairo_line_to(bc, e.x, e.y);
      cairo_close_path(bc);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, bankTop, 0, h);
      const double a = p.desert ? 0.45 : 0.78;
      cairo_pattern_add_color_stop_rgba(g, 0, bankInk.r, bankInk.g, bankInk.b, a);
      cairo_pattern_add_color_stop_rgba(g, 0.5, bankInk.r, bankInk.g, bankInk.b, a * 0.55);
      cairo_pattern_add_color_stop_rgba(g, 1, bankInk.r, bankInk.g, bankInk.b, a * 0.3);
      cairo_set_source(bc, g);
      cairo_fill(bc);
      cairo_pattern_destroy(g);
      if (!p.desert) {
        // Texture strokes running down the slope.
        for (int k = 0; k < 26; ++k) {
          const Pt e = edge[1 + rng.below(static_cast<int>(edge.size()) - 8)];
          const double l = rng.uniform(40, 130) * f.s;
          const double dx = (f.nearLeft ? 1 : -1) * rng.uniform(0.1, 0.5) * l;
          brush(bc, {{e.x, e.y + 6 * f.s}, {e.x + dx * 0.5, e.y + l * 0.5}, {e.x + dx, e.y + l}},
                rng.uniform(3, 8) * f.s, kInk.withAlpha(rng.uniform(0.12, 0.28)), Tip::kTaper, 0.6,
                rng.below(1000));
        }
      }
    }
    blur(bank, static_cast<int>(2 * f.s));
    paintSurface(cr, bank, 0, 0);
    // The dry-brush edge: a broken stroke along the top, then moss dots as the brush taps.
    for (int pass = 0; pass < (p.desert ? 1 : 2); ++pass) {
      std::vector<Pt> line;
      for (std::size_t i = 0; i < edge.size(); i += 3) {
        line.push_back({edge[i].x, edge[i].y + pass * 5 * f.s});
      }
      brush(cr, line, (p.desert ? 6 : 12 - pass * 5) * f.s,
            (p.desert ? kGoldOchre.mix(kInk, 0.4) : kInk).withAlpha(p.desert ? 0.35 : 0.75),
            Tip::kTaper, 0.9, 70 + pass);
    }
    if (!p.desert) {
      for (int k = 0; k < 22; ++k) {
        const Pt e = bankEdge(rng.uniform(0.02, 0.7));
        const double r = rng.uniform(2.5, 6) * f.s;
        cairo_save(cr);
        cairo_translate(cr, e.x + rng.uniform(-6, 6) * f.s, e.y - rng.uniform(0, 5) * f.s);
        cairo_scale(cr, 1.0, 0.6);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_restore(cr);
        setColour(cr, kInk.withAlpha(rng.uniform(0.6, 0.9)));
        cairo_fill(cr);
      }
    }
    if (snowy) {
      std::vector<Pt> line;
      for (std::size_t i = 0; i < edge.size(); i += 3)
        line.push_back({edge[i].x, edge[i].y + 2 * f.s});
      brush(cr, line, 14 * f.s, kWhite.withAlpha(0.9), Tip::kTaper, 0.6, 90);
    }

    // Trees on the bank, leaning over the water.
    const Pt root = [&] {
      const Pt e = bankEdge(rng.uniform(p.tower ? 0.36 : 0.2, p.tower ? 0.42 : 0.3));
      return Pt{e.x, e.y + 14 * f.s};
    }();
    const double lean = f.nearLeft ? 0.25 : -0.25;
    // Bark is drawn opaque inside a group and laid down once, so joints don't show as overlaps.
    const Colour bark = kInk;
    auto tree = [&](auto draw) {
      cairo_push_group(cr);
      draw();
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, 0.85);
    };
    if (p.maple) {
      std::vector<Pt> tips;
      tree([&] { branch(cr, rng, root, -kPi / 2 + lean, 150 * f.s, 22 * f.s, 4, bark, tips); });
      leafDaubs(cr, rng, tips, f.s,
                {kSealRed.withAlpha(0.85), kSealRed.mix(kGoldOchre, 0.4).withAlpha(0.85),
                 kGoldOchre.withAlpha(0.8)},
                9, 6);
      treeTips.insert(treeTips.end(), tips.begin(), tips.end());
    }
    if (p.willow) {
      std::vector<Pt> tips;
      const Pt we = bankEdge(p.maple ? 0.52 : p.tower ? 0.42 : 0.3);
      const Pt wroot{we.x, we.y + 14 * f.s};
      tree([&] {
        branch(cr, rng, wroot, -kPi / 2 - lean * 0.6, 130 * f.s, 18 * f.s, 3, bark, tips);
      });
      willowStrands(cr, rng, tips, f.s, 200 * f.s, kCeladon.mix(kInk, 0.35));
      treeTips.insert(treeTips.end(), tips.begin(), tips.end());
    }
    if (p.flowers) {
      // A flowering branch reaching in from the top corner.
      std::vector<Pt> tips;
      const Pt from{f.nearLeft ? w + 10.0 : -10.0, h * 0.05};
      tree([&] {
        branch(cr, rng, from, f.nearLeft ? kPi * 0.85 : kPi * 0.15, 160 * f.s, 14 * f.s, 3, bark,
               tips);
      });
      const Colour peach = kSealRed.mix(kPaper, 0.35);
      leafDaubs(cr, rng, tips, f.s, {peach.withAlpha(0.8), peach.mix(kWhite, 0.4)}, 8, 4);
      leafDaubs(cr, rng, tips, f.s, {kGoldOchre.withAlpha(0.9)}, 2, 2);
      treeTips.insert(treeTips.end(), tips.begin(), tips.end());
    }
    if (p.tower) {
      // The tower stands on the near rise, seen whole.
      const Pt at = bankEdge(0.2);
      tower(cr, at.x, at.y + 10 * f.s, 0.34 * h * (0.7 + 0.3 * p.mountainHeight),
            (night ? kInk.mix(kIndigo, 0.3) : kInk).withAlpha(0.82));
    }
    if (snowy && p.snow) {
      for (int i = 0; i < 420; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h);
        const double r = rng.uniform(1.2, 3.8) * f.s;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        setColour(cr, kPaleInk.withAlpha(0.25));
        cairo_fill_preserve(cr);
        cairo_arc(cr, x, y, r * 0.8, 0, 2 * kPi);
        setColour(cr, kWhite.withAlpha(0.9));
        cairo_fill(cr);
      }
    }
    if (p.rain) {
      for (int i = 0; i < 520; ++i) {
        const double x = rng.uniform(-0.1, 1.0) * w, y = rng.uniform(0, h);
        const double l = rng.uniform(26, 70) * f.s;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l * 0.22, y + l);
        cairo_set_line_width(cr, rng.uniform(0.6, 1.3) * f.s);
        setColour(cr, (night ? kPaper : kPaleInk).withAlpha(rng.uniform(0.12, 0.26)));
        cairo_stroke(cr);
      }
    }
  }

  // Mist: soft paper-white wisps across the foot of the hills, fading at both ends.
  const int mistH = h / 4;
  out.mist = Surface(w, mistH);
  {
    Pen cr(out.mist);
    for (int i = 0; i < 7; ++i) {
      const double y = mistH * rng.uniform(0.3, 0.7);
      const double x = rng.uniform(-0.1, 0.7) * w, l = rng.uniform(0.3, 0.6) * w;
      cairo_save(cr);
      cairo_translate(cr, x + l / 2, y);
      cairo_scale(cr, l / 2, mistH * rng.uniform(0.07, 0.14));
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      setColour(cr, kPaper.mix(kWhite, 0.3).withAlpha(rng.uniform(0.35, 0.6)));
      cairo_fill(cr);
    }
  }
  blur(out.mist, static_cast<int>(18 * f.s));
  {
    Pen cr(out.mist);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.15, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.85, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
  }
  out.mistY = f.horizon - mistH * 0.6;

  // The moving sprite.
  const bool water = p.water != "none";
  if (p.sail || p.boat) {
    const bool sail = p.sail;
    const double len = (sail ? 130 : 190) * f.s;
    const int sw = static_cast<int>(len * 1.25), sh = static_cast<int>(len * (sail ? 1.35 : 0.75));
    out.moving = Surface(sw, sh);
    boatShape(Pen(out.moving), len * 0.08, sh - len * 0.3, len, night, sail);
    out.movingKind = sail ? "sail" : "boat";
    out.movingX = (f.nearLeft ? 0.42 : 0.22) * w;
    out.movingY = f.horizon + (sail ? 0.05 : 0.16) * h - (sh - len * 0.3);
  } else if (p.maple || p.flowers) {
    const int size = static_cast<int>(56 * f.s);
    out.moving = Surface(size, size);
    Pen cr(out.moving);
    if (p.maple) {
      mapleLeaf(cr, size / 2.0, size / 2.0, size * 0.4, kSealRed.withAlpha(0.9));
      out.movingKind = "leaf";
    } else {
      cairo_save(cr);
      cairo_translate(cr, size / 2.0, size / 2.0);
      cairo_scale(cr, size * 0.32, size * 0.22);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      setColour(cr, kSealRed.mix(kPaper, 0.35).withAlpha(0.85));
      cairo_fill(cr);
      out.movingKind = "petal";
    }
    const Pt from = treeTips.empty() ? Pt{w * 0.5, h * 0.1} : treeTips[treeTips.size() / 2];
    out.movingX = from.x - size / 2.0;
    out.movingY = from.y - size / 2.0;
  } else if (p.birds) {
    const int sw = static_cast<int>(60 * f.s), sh = static_cast<int>(36 * f.s);
    out.moving = Surface(sw, sh);
    birdMark(Pen(out.moving), sw * 0.48, sh * 0.7, 24 * f.s,
             (night ? kPaper : kInk).withAlpha(0.75));
    out.movingKind = "bird";
    out.movingX = 0.1 * w;
    out.movingY = 0.2 * h;
  } else {
    const int sw = static_cast<int>(420 * f.s), sh = static_cast<int>(110 * f.s);
    out.moving = Surface(sw, sh);
    {
      Pen cr(out.moving);
      for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, sw * (0.35 + 0.15 * i), sh * (0.5 + 0.06 * (i - 1)));
        cairo_scale(cr, sw * 0.28, sh * 0.16);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        setColour(cr, kPaper.mix(kWhite, 0.4).withAlpha(0.55));
        cairo_fill(cr);
      }
    }
    blur(out.moving, static_cast<int>(10 * f.s));
    out.movingKind = "cloud";
    out.movingX = 0.2 * w;
    out.movingY = 0.12 * h;
  }
  (void)water;
  return out;
}

// ---- Buttons ------------------------------------------------------------------------------------

namespace {

// Brush icons in a box of half-size u around (cx, cy).
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double u, Colour ink) {
  auto P = [&](double x, double y) { return Pt{cx + x * u, cy + y * u}; };
  const double stroke = u * 0.16;
  switch (icon) {
    case Icon::kNone:
      break;
    case Icon::kPlay:
      cairo_move_to(cr, cx - 0.38 * u, cy - 0.55 * u);
      cairo_curve_to(cr, cx + 0.1 * u, cy - 0.3 * u, cx + 0.35 * u, cy - 0.12 * u, cx + 0.6 * u,
                     cy);
      cairo_curve_to(cr, cx + 0.35 * u, cy + 0.12 * u, cx + 0.1 * u, cy + 0.3 * u, cx - 0.38 * u,
                     cy + 0.55 * u);
      cairo_curve_to(cr, cx - 0.44 * u, cy + 0.2 * u, cx - 0.44 * u, cy - 0.2 * u, cx - 0.38 * u,
                     cy - 0.55 * u);
      setColour(cr, ink);
      cairo_fill(cr);
      break;
    case Icon::kPause:
      brush(cr, {P(-0.25, -0.55), P(-0.27, 0), P(-0.25, 0.55)}, stroke * 1.5, ink, Tip::kBlunt);
      brush(cr, {P(0.25, -0.55), P(0.23, 0), P(0.25, 0.55)}, stroke * 1.5, ink, Tip::kBlunt);
      break;
    case Icon::kReplay: {
      std::vector<Pt> arc;
      for (int i = 0; i <= 10; ++i) {
        const double a = -kPi * 0.35 + i * (kPi * 1.6) / 10;
        arc.push_back(P(0.55 * std::cos(a), 0.55 * std::sin(a)));
      }
      brush(cr, arc, stroke, ink, Tip::kTaper);
      const Pt head = P(0.55 * std::cos(-kPi * 0.35), 0.55 * std::sin(-kPi * 0.35));
      cairo_move_to(cr, head.x + 0.28 * u, head.y - 0.14 * u);
      cairo_line_to(cr, head.x - 0.06 * u, head.y + 0.3 * u);
      cairo_line_to(cr, head.x - 0.22 * u, head.y - 0.16 * u);
      cairo_close_path(cr);
      setColour(cr, ink);
      cairo_fill(cr);
      break;
    }
    case Icon::kHint:
      // A small bell: dome, flared lip, clapper.
      cairo_move_to(cr, cx - 0.45 * u, cy + 0.35 * u);
      cairo_curve_to(cr, cx - 0.3 * u, cy + 0.2 * u, cx - 0.38 * u, cy - 0.5 * u, cx, cy - 0.5 * u);
      cairo_curve_to(cr, cx + 0.38 * u, cy - 0.5 * u, cx + 0.3 * u, cy + 0.2 * u, cx + 0.45 * u,
                     cy + 0.35 * u);
      cairo_close_path(cr);
      setColour(cr, ink);
      cairo_fill(cr);
      cairo_arc(cr, cx, cy + 0.48 * u, 0.1 * u, 0, 2 * kPi);
      cairo_fill(cr);
      brush(cr, {P(0, -0.5), P(0.01, -0.6), P(0, -0.68)}, stroke * 0.7, ink, Tip::kBlunt);
      break;
    case Icon::kSpeaker:
      cairo_move_to(cr, cx - 0.6 * u, cy - 0.18 * u);
      cairo_line_to(cr, cx - 0.35 * u, cy - 0.18 * u);
      cairo_line_to(cr, cx - 0.02 * u, cy - 0.48 * u);
      cairo_line_to(cr, cx - 0.02 * u, cy + 0.48 * u);
      cairo_line_to(cr, cx - 0.35 * u, cy + 0.18 * u);
      cairo_line_to(cr, cx - 0.6 * u, cy + 0.18 * u);
      cairo_close_path(cr);
      setColour(cr, ink);
      cairo_fill(cr);
      for (int k = 0; k < 2; ++k) {
        const double r = 0.25 + 0.22 * k;
        brush(cr,
              {P(0.08 + r * std::cos(-0.8), r * std::sin(-0.8)), P(0.08 + r, 0),
               P(0.08 + r * std::cos(0.8), r * std::sin(0.8))},
              stroke * 0.75, ink, Tip::kTaper);
      }
      break;
    case Icon::kBack:
      brush(cr, {P(0.6, 0.02), P(0.0, -0.04), P(-0.55, 0.0)}, stroke * 1.1, ink, Tip::kBlunt);
      brush(cr, {P(-0.12, -0.42), P(-0.38, -0.18), P(-0.6, 0.0)}, stroke, ink, Tip::kBlunt);
      brush(cr, {P(-0.6, 0.0), P(-0.36, 0.2), P(-0.12, 0.42)}, stroke, ink, Tip::kTaper);
      break;
    case Icon::kQuit:
      // A door ajar with the way out.
      brush(cr, {P(0.1, -0.62), P(-0.5, -0.62), P(-0.5, 0.62), P(0.1, 0.62)}, stroke * 0.8, ink,
            Tip::kBlunt);
      brush(cr, {P(-0.2, 0.0), P(0.2, -0.02), P(0.62, 0.0)}, stroke, ink, Tip::kBlunt);
      brush(cr, {P(0.36, -0.26), P(0.5, -0.12), P(0.64, 0.0)}, stroke * 0.9, ink, Tip::kBlunt);
      brush(cr, {P(0.64, 0.0), P(0.5, 0.13), P(0.36, 0.27)}, stroke * 0.9, ink, Tip::kTaper);
      break;
    case Icon::kRight:
      brush(cr, {P(-0.55, 0.0), P(-0.3, 0.22), P(-0.12, 0.45)}, stroke * 1.3, ink, Tip::kBlunt);
      brush(cr, {P(-0.12, 0.45), P(0.2, -0.05), P(0.62, -0.55)}, stroke * 1.3, ink, Tip::kTaper);
      break;
    case Icon::kWrong:
      brush(cr, {P(-0.5, -0.5), P(0, 0.02), P(0.5, 0.52)}, stroke * 1.3, ink, Tip::kTaper);
      brush(cr, {P(0.5, -0.5), P(0, 0), P(-0.5, 0.52)}, stroke * 1.3, ink, Tip::kTaper);
      break;
    case Icon::kIntro:
      // A hanging scroll: rod, paper with two lines of writing, rod.
      brush(cr, {P(-0.6, -0.5), P(0, -0.52), P(0.6, -0.5)}, stroke, ink, Tip::kBlunt);
      brush(cr, {P(-0.6, 0.5), P(0, 0.52), P(0.6, 0.5)}, stroke, ink, Tip::kBlunt);
      cairo_rectangle(cr, cx - 0.45 * u, cy - 0.45 * u, 0.9 * u, 0.9 * u);
      setColour(cr, ink.withAlpha(ink.a * 0.18));
      cairo_fill(cr);
      brush(cr, {P(0.18, -0.3), P(0.17, 0), P(0.18, 0.3)}, stroke * 0.55, ink, Tip::kTaper);
      brush(cr, {P(-0.12, -0.3), P(-0.13, 0.05), P(-0.12, 0.22)}, stroke * 0.55, ink, Tip::kTaper);
      break;
    case Icon::kReading:
      // An open book: two pages bowed from the spine.
      brush(cr, {P(0, -0.3), P(-0.3, -0.45), P(-0.66, -0.32)}, stroke * 0.8, ink, Tip::kTaper);
      brush(cr, {P(0, -0.3), P(0.3, -0.45), P(0.66, -0.32)}, stroke * 0.8, ink, Tip::kTaper);
      brush(cr, {P(-0.66, -0.32), P(-0.68, 0.05), P(-0.66, 0.42)}, stroke * 0.7, ink, Tip::kBlunt);
      brush(cr, {P(0.66, -0.32), P(0.68, 0.05), P(0.66, 0.42)}, stroke * 0.7, ink, Tip::kBlunt);
      brush(cr, {P(-0.66, 0.42), P(-0.3, 0.3), P(0, 0.45)}, stroke * 0.8, ink, Tip::kBlunt);
      brush(cr, {P(0.66, 0.42), P(0.3, 0.3), P(0, 0.45)}, stroke * 0.8, ink, Tip::kBlunt);
      brush(cr, {P(0, -0.3), P(0.01, 0.08), P(0, 0.45)}, stroke * 0.6, ink, Tip::kBlunt);
      for (int k = 0; k < 2; ++k) {
        const double y = -0.18 + k * 0.22;
        brush(cr, {P(-0.52, y), P(-0.3, y - 0.06), P(-0.12, y)}, stroke * 0.4, ink);
        brush(cr, {P(0.12, y), P(0.3, y - 0.06), P(0.52, y)}, stroke * 0.4, ink);
      }
      break;
    case Icon::kRecite:
      // A reciting mouth with sound spreading from it.
      cairo_save(cr);
      cairo_translate(cr, cx - 0.32 * u, cy);
      cairo_scale(cr, 0.24 * u, 0.14 * u);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      setColour(cr, ink);
      cairo_fill(cr);
      for (int k = 0; k < 3; ++k) {
        const double r = 0.22 + 0.2 * k;
        brush(cr,
              {P(-0.2 + r * std::cos(-0.75), r * std::sin(-0.75)), P(-0.2 + r, 0),
               P(-0.2 + r * std::cos(0.75), r * std::sin(0.75))},
              stroke * 0.7, ink, Tip::kTaper);
      }
      break;
    case Icon::kAppreciate:
      // A plum blossom: five round petals around a heart.
      for (int k = 0; k < 5; ++k) {
        const double a = -kPi / 2 + k * 2 * kPi / 5;
        cairo_arc(cr, cx + 0.32 * u * std::cos(a), cy + 0.32 * u * std::sin(a), 0.23 * u, 0,
                  2 * kPi);
        cairo_close_path(cr);
      }
      setColour(cr, ink.withAlpha(ink.a * 0.9));
      cairo_fill(cr);
      cairo_arc(cr, cx, cy, 0.13 * u, 0, 2 * kPi);
      setColour(cr, kPaper.withAlpha(0.9));
      cairo_fill(cr);
      break;
    case Icon::kActivity:
      // A writing brush laid at a slant, its tip just touching a stroke.
      brush(cr, {P(0.6, -0.62), P(0.25, -0.2), P(-0.05, 0.12)}, stroke * 0.7, ink, Tip::kBlunt);
      brush(cr, {P(-0.02, 0.08), P(-0.16, 0.24), P(-0.34, 0.42)}, stroke * 1.5, ink, Tip::kTaper);
      brush(cr, {P(-0.62, 0.6), P(-0.1, 0.55), P(0.5, 0.6)}, stroke * 0.8, ink, Tip::kTaper);
      break;
  }
}

struct LookStyle {
  Colour fill;
  double dy;
  bool ring;
  bool shadow;
};

LookStyle lookStyle(ButtonLook look, Colour base) {
  switch (look) {
    case ButtonLook::kOver:
      return {base.mix(kWhite, 0.18), 0, true, true};
    case ButtonLook::kDown:
      return {base.mix(kInk, 0.14), 2, false, false};
    case ButtonLook::kUp:
    default:
      return {base, 0, false, true};
  }
}

void drawSeal(cairo_t* cr, Icon icon, ButtonLook look, double cx, double cy, double r) {
  const LookStyle st = lookStyle(look, kCeladon);
  cy += st.dy;
  const std::uint32_t seed = 100 + static_cast<std::uint32_t>(icon);
  if (st.shadow) {
    cairo_arc(cr, cx + r * 0.02, cy + r * 0.05, r, 0, 2 * kPi);
    setColour(cr, kInk.withAlpha(0.12));
    cairo_fill(cr);
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  const Colour hi = st.fill.mix(kWhite, 0.12), lo = st.fill.mix(kInk, 0.1);
  cairo_pattern_add_color_stop_rgba(g, 0, hi.r, hi.g, hi.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, lo.r, lo.g, lo.b, 1);
  wobblyCircle(cr, cx, cy, r, seed, r * 0.025);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The slight unevenness of the seal paste.
  Rng rng(seed);
  for (int i = 0; i < 30; ++i) {
    const double a = rng.uniform(0, 2 * kPi), d = std::sqrt(rng.uniform()) * r * 0.9;
    cairo_arc(cr, cx + d * std::cos(a), cy + d * std::sin(a), rng.uniform(0.01, 0.04) * r, 0,
              2 * kPi);
    setColour(cr, kWhite.withAlpha(rng.uniform(0.04, 0.1)));
    cairo_fill(cr);
  }
  // An inner carved ring, as on a real seal.
  wobblyCircle(cr, cx, cy, r * 0.86, seed + 1, r * 0.015);
  cairo_set_line_width(cr, std::max(1.0, r * 0.025));
  setColour(cr, kInk.withAlpha(0.35));
  cairo_stroke(cr);
  if (st.ring) {
    cairo_arc(cr, cx, cy, r - 2, 0, 2 * kPi);
    cairo_set_line_width(cr, 4);
    setColour(cr, kSealRed);
    cairo_stroke(cr);
  }
  drawIcon(cr, icon, cx, cy, r * 0.62, kInk.withAlpha(0.92));
}

void checkButtonSize(int w, int h, const char* what) {
  if (w < 24 || h < 24 || w > 1920 || h > 1080) {
    throw std::invalid_argument(std::string(what) + ": size " + std::to_string(w) + " x " +
                                std::to_string(h) + " is out of range (24 to 1920 x 1080)");
  }
}

// The largest size up to `size` at which the text fits `width`.
double fitSize(const Fonts& fonts, const std::string& text, double size, double width) {
  const double tw = textWidth(fonts, text, size);
  return tw > width ? size * width / tw : size;
}

}  // namespace

Surface sealButton(Icon icon, ButtonLook look, int diameter) {
  checkButtonSize(diameter, diameter, "seal button");
  Surface s(diameter, diameter);
  drawSeal(Pen(s), icon, look, diameter / 2.0, diameter / 2.0 - 1, diameter / 2.0 - 4);
  return s;
}

Surface activityButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int diameter) {
  checkButtonSize(diameter, diameter, "activity button");
  const int h = static_cast<int>(diameter * 1.36);
  Surface s(diameter, h);
  Pen cr(s);
  drawSeal(cr, icon, look, diameter / 2.0, diameter / 2.0 - 1, diameter / 2.0 - 4);
  // The label on a paper tag, so it reads against any scene.
  const double size = diameter * 0.2;
  const double tagW = std::min<double>(diameter, textWidth(fonts, label, size) + size * 1.2);
  const double tagY = diameter + diameter * 0.02;
  roundedRect(cr, (diameter - tagW) / 2, tagY, tagW, h - tagY - 2, size * 0.3);
  setColour(cr, look == ButtonLook::kDown ? kPaper.mix(kInk, 0.06) : kPaper.withAlpha(0.92));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look == ButtonLook::kOver ? 3 : 1.5);
  setColour(cr, look == ButtonLook::kOver ? kSealRed : kCeladon.mix(kInk, 0.2));
  cairo_stroke(cr);
  const double fs = fitSize(fonts, label, size, tagW - size * 0.6);
  drawText(cr, fonts, label, diameter / 2.0, tagY + (h - tagY) / 2 + fs * 0.36, fs, kInk,
           Align::kCentre);
  return s;
}

Surface labelledButton(const Fonts& fonts, Icon icon, const std::string& label, ButtonLook look,
                       int width, int height) {
  checkButtonSize(width, height, "labelled button");
  Surface s(width, height);
  Pen cr(s);
  const LookStyle st = lookStyle(look, kPaper);
  const double m = 3, r = std::min(width, height) * 0.16;
  const double dy = st.dy;
  if (st.shadow) {
    roundedRect(cr, m + 1, m + 3, width - 2 * m - 1, height - 2 * m - 3, r);
    setColour(cr, kInk.withAlpha(0.12));
    cairo_fill(cr);
  }
  roundedRect(cr, m, m + dy, width - 2 * m, height - 2 * m - 2, r);
  setColour(cr, st.fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, st.ring ? 4 : 2.5);
  setColour(cr, st.ring ? kSealRed : kCeladon.mix(kInk, look == ButtonLook::kDown ? 0.3 : 0.1));
  cairo_stroke(cr);
  const double innerW = width - 2 * m - 2 * r, innerH = height - 2 * m - 2;
  const double top = m + dy;
  if (icon == Icon::kNone) {
    const double fs = fitSize(fonts, label, innerH * 0.62, innerW);
    drawText(cr, fonts, label, width / 2.0, top + innerH / 2 + fs * 0.36, fs, kInk, Align::kCentre);
  } else if (width >= height * 1.5) {
    // Icon left of the label.
    const double u = innerH * 0.24;
    const double fs = fitSize(fonts, label, innerH * 0.42, width - 2 * m - r - 2.2 * u);
    const double total = 2.2 * u + textWidth(fonts, label, fs);
    const double x0 = (width - total) / 2;
    drawIcon(cr, icon, x0 + u, top + innerH / 2, u, kInk);
    drawText(cr, fonts, label, x0 + 2.2 * u, top + innerH / 2 + fs * 0.36, fs, kInk);
  } else {
    // Icon over the label.
    const double u = innerH * 0.24;
    drawIcon(cr, icon, width / 2.0, top + innerH * 0.34, u, kInk);
    const double fs = fitSize(fonts, label, innerH * 0.26, innerW);
    drawText(cr, fonts, label, width / 2.0, top + innerH * 0.84, fs, kInk, Align::kCentre);
  }
  return s;
}

// ---- Shell screens ------------------------------------------------------------------------------

namespace {

// A square seal in dense red with white characters, stacked top to bottom, right column first.
void squareSeal(cairo_t* cr, const Fonts& fonts, double x, double y, double side,
                const std::vector<std::string>& chars, std::uint32_t seed) {
  Rng rng(seed);
  cairo_move_to(cr, x + rng.uniform(0, 2), y + rng.uniform(0, 2));
  cairo_line_to(cr, x + side - rng.uniform(0, 2), y + rng.uniform(0, 2));
  cairo_line_to(cr, x + side - rng.uniform(0, 2), y + side - rng.uniform(0, 2));
  cairo_line_to(cr, x + rng.uniform(0, 2), y + side - rng.uniform(0, 2));
  cairo_close_path(cr);
  setColour(cr, kSealPaste);
  cairo_fill(cr);
  const int n = static_cast<int>(chars.size());
  const int cols = n >= 4 ? 2 : 1;
  const int rows = (n + cols - 1) / cols;
  const double cell = side * 0.84 / std::max(rows, cols);
  const double size = cell * 0.92;
  for (int i = 0; i < n; ++i) {
    const int col = cols - 1 - i / rows, row = i % rows;
    const double cx = x + side / 2 + (col - (cols - 1) / 2.0) * cell;
    const double cy = y + side / 2 + (row - (rows - 1) / 2.0) * cell;
    drawText(cr, fonts, chars[i], cx, cy + size * 0.36, size, kWhite, Align::kCentre);
  }
  // Worn specks where the paste did not take.
  for (int i = 0; i < 18; ++i) {
    cairo_arc(cr, x + rng.uniform(0.05, 0.95) * side, y + rng.uniform(0.05, 0.95) * side,
              rng.uniform(0.5, 1.6), 0, 2 * kPi);
    setColour(cr, kPaper.withAlpha(rng.uniform(0.3, 0.7)));
    cairo_fill(cr);
  }
}

std::vector<Pt> strokePath() {
  return smooth({{30, 70}, {260, 52}, {520, 60}, {780, 50}, {970, 64}}, 24);
}

}  // namespace

Surface startupScreen(const Fonts& fonts) {
  Surface s = paper(1920, 1080, 2024);
  Pen cr(s);
  const std::string title = "古诗词诵读";
  const double size = 160;
  const double tw = textWidth(fonts, title, size);
  drawText(cr, fonts, title, 960, 540, size, kInk, Align::kCentre);
  squareSeal(cr, fonts, 960 + tw / 2 + 40, 540 - 150, 130, {"古", "诗", "诵", "读"}, 9);
  // Distant hills at the foot, very pale.
  Rng rng(5);
  SceneFrame f{1920, 1080, 1.0, 1080 * 0.94, true};
  const auto ridge = ridgeLine(rng, f, 1080, 150, 0.3);
  paintSurface(cr, hillLayer(f, ridge, 1080, 150, kPaleInk, 0.22, 8, false, 3), 0, 0);
  return s;
}

Surface brushStroke(double progress) {
  Surface s(kStrokeWidth, kStrokeHeight);
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress <= 0) return s;
  const std::vector<Pt> full = strokePath();
  const std::size_t n = std::max<std::size_t>(2, static_cast<std::size_t>(full.size() * progress));
  std::vector<Pt> part(full.begin(), full.begin() + std::min(n, full.size()));
  // Thin out the controls so the smoothing pass inside brush() stays gentle.
  std::vector<Pt> controls;
  for (std::size_t i = 0; i < part.size(); i += 8) controls.push_back(part[i]);
  if (controls.back().x != part.back().x) controls.push_back(part.back());
  if (controls.size() < 2) controls.push_back({part.back().x + 1, part.back().y});
  brush(Pen(s), controls, 22, kInk.withAlpha(0.88), progress < 1 ? Tip::kBlunt : Tip::kTaper, 0.8,
        21);
  return s;
}

Surface lessonCard(const Fonts& fonts, int number, const std::string& title,
                   const std::string& poet, ButtonLook look) {
  if (number < 1 || number > 99) {
    throw std::invalid_argument("lesson card: number " + std::to_string(number) +
                                " is outside 1..99");
  }
  if (title.empty()) throw std::invalid_argument("lesson card: empty title");
  const int w = 380, h = 190;
  Surface s(w, h);
  Pen cr(s);
  const LookStyle st = lookStyle(look, kPaper.mix(kWhite, 0.25));
  if (st.shadow) {
    roundedRect(cr, 5, 8, w - 9, h - 11, 14);
    setColour(cr, kInk.withAlpha(0.10));
    cairo_fill(cr);
  }
  const double dy = st.dy;
  roundedRect(cr, 4, 4 + dy, w - 8, h - 10, 14);
  setColour(cr, st.fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, st.ring ? 4 : 2);
  setColour(cr, st.ring ? kSealRed : kCeladon.mix(kInk, 0.15));
  cairo_stroke(cr);
  // A faint wash of hills in the corner, so the cards feel painted.
  Rng rng(static_cast<std::uint32_t>(number) * 77);
  cairo_save(cr);
  roundedRect(cr, 4, 4 + dy, w - 8, h - 10, 14);
  cairo_clip(cr);
  cairo_move_to(cr, w * 0.45, h);
  for (int x = static_cast<int>(w * 0.45); x <= w; x += 6) {
    cairo_line_to(
        cr, x, h - 22 - 30 * std::sin((x - w * 0.45) / (w * 0.55) * kPi) * rng.uniform(0.85, 1.0));
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  setColour(cr, kCeladon.withAlpha(0.14));
  cairo_fill(cr);
  cairo_restore(cr);
  // The lesson number in a seal.
  squareSeal(cr, fonts, 22, 28 + dy, 58, {std::to_string(number)}, number);
  const double left = 100, right = w - 22;
  const double fs = fitSize(fonts, title, 52, right - left);
  drawText(cr, fonts, title, left, 84 + dy, fs, kInk);
  drawText(cr, fonts, poet, left, 140 + dy, 28, kInk);
  return s;
}

Surface mainMenuBackground(const Fonts& fonts) {
  Surface s = paper(1920, 1080, 77);
  Pen cr(s);
  Rng rng(31);
  SceneFrame f{1920, 1080, 1.0, 1080, true};
  const auto ridge = ridgeLine(rng, f, 1080, 190, 0.4);
  paintSurface(cr, hillLayer(f, ridge, 1080, 190, kCeladon.mix(kPaleInk, 0.5), 0.18, 8, false, 4),
               0, 0);
  // The title band: a light brushed underline beneath the centred title.
  brush(cr, {{560, 150}, {960, 142}, {1360, 150}}, 10, kCeladon.mix(kInk, 0.1).withAlpha(0.6),
        Tip::kTaper, 0.7, 8);
  drawText(cr, fonts, "古诗词诵读 · 选择课文", 960, 126, 72, kInk, Align::kCentre);
  return s;
}

Surface titleBrush(const Fonts& fonts, const std::string& title, const std::string& poet,
                   double progress) {
  const int w = 640, h = 200;
  Surface s(w, h);
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress <= 0) return s;
  Pen cr(s);
  cairo_push_group(cr);
  const double fs = fitSize(fonts, title, 88, w - 48);
  drawText(cr, fonts, title, 24, 104, fs, kInk);
  drawText(cr, fonts, poet, 28, 168, 40, kInk);
  cairo_pattern_t* content = cairo_pop_group(cr);
  // A soft edge that sweeps from left to right.
  const double edge = 60;
  const double x = progress * (w + edge) - edge;
  cairo_pattern_t* mask = cairo_pattern_create_linear(x, 0, x + edge, 0);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_set_source(cr, content);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_pattern_destroy(content);
  return s;
}

// ---- The fifth activity -------------------------------------------------------------------------

Surface markRight() {
  Surface s(160, 160);
  drawIcon(Pen(s), Icon::kRight, 80, 80, 64, kSealRed);
  return s;
}

Surface markWrong() {
  Surface s(160, 160);
  drawIcon(Pen(s), Icon::kWrong, 80, 80, 60, kInk.withAlpha(0.9));
  return s;
}

Surface resultPanel(const Fonts& fonts, int score, int total) {
  if (total < 1 || total > 20 || score < 0 || score > total) {
    throw std::invalid_argument("result panel: score " + std::to_string(score) + " of " +
                                std::to_string(total) + " is not a possible result");
  }
  const int w = 720, h = 360;
  Surface s = paperPanel(w, h);
  Pen cr(s);
  const std::string line =
      "答对 " + std::to_string(score) + " 题（共 " + std::to_string(total) + " 题）";
  drawText(cr, fonts, line, w / 2.0, 150, fitSize(fonts, line, 60, w - 120), kInk, Align::kCentre);
  const double gap = std::min(64.0, (w - 120.0) / total);
  const double r = gap * 0.36;
  const double x0 = w / 2.0 - gap * (total - 1) / 2.0;
  for (int i = 0; i < total; ++i) {
    const double x = x0 + i * gap, y = 250;
    wobblyCircle(cr, x, y, r, 40 + i, r * 0.05);
    if (i < score) {
      setColour(cr, kSealRed);
      cairo_fill(cr);
      drawIcon(cr, Icon::kRight, x, y, r * 0.62, kPaper);
    } else {
      cairo_set_line_width(cr, 2.5);
      setColour(cr, kPaleInk);
      cairo_stroke(cr);
    }
  }
  return s;
}

}  // namespace shici::pack
