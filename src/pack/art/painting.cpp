/*
 * Finds a lesson's painter or emblem in one table and supplies the canvas and washes the painters
 * share. A painter draws on a Canvas's paper, bodies and land surfaces, marks its elements, and
 * calls finish() last, which stacks those surfaces into two backgrounds and hands everything over
 * as a Painting.
 */
#include "pack/art/painting.h"

#include <stdexcept>
#include <string>

#include "pack/art/paintings/paintings.h"

namespace shici::pack {

using namespace art;

namespace {

// Each painting's seed gives the brush its small chances (the paper's fibres, a stroke's dry
// streaks), never the composition.
struct Entry {
  int lesson;
  std::uint32_t seed;
  Painting (*paint)(std::uint32_t seed);
  void (*emblem)(cairo_t* cr, double cx, double cy, double u);
};

constexpr Entry kPaintings[] = {
    {1, 17, paintGuanju, emblemGuanju},
    {2, 29, paintChunwang, emblemChunwang},
    {3, 43, paintShizhiSaishang, emblemShizhiSaishang},
    {4, 61, paintWangTianmenShan, emblemWangTianmenShan},
    {5, 73, paintZaoFaBaidiCheng, emblemZaoFaBaidiCheng},
    {6, 89, paintHuanghelou, emblemHuanghelou},
    {7, 101, paintChuSai, emblemChuSai},
    {8, 113, paintLiangzhouCi, emblemLiangzhouCi},
    {9, 127, paintFengqiaoYebo, emblemFengqiaoYebo},
    {10, 131, paintJiangnanFengLiGuinian, emblemJiangnanFengLiGuinian},
    {11, 149, paintShanxing, emblemShanxing},
    {12, 157, paintYeyuJibei, emblemYeyuJibei},
    {13, 167, paintBochuanGuazhou, emblemBochuanGuazhou},
    {14, 179, paintTiXilinBi, emblemTiXilinBi},
    {15, 191, paintYouyuanBuzhi, emblemYouyuanBuzhi},
    {16, 199, paintJihaiZashi, emblemJihaiZashi},
};

// The result points into the static table, so it stays valid; null means the lesson isn't listed,
// which painting() turns into an exception and paintingEmblem() into false.
const Entry* find(int lesson) {
  for (const Entry& e : kPaintings) {
    if (e.lesson == lesson) return &e;
  }
  return nullptr;
}

}  // namespace

Painting painting(int lesson) {
  const Entry* e = find(lesson);
  if (!e) throw std::invalid_argument("painting: lesson " + std::to_string(lesson) + " has none");
  // Spread, so that neighbouring lessons' small seeds give unrelated chances.
  return e->paint(e->seed * 2654435761u + static_cast<std::uint32_t>(lesson));
}

bool paintingEmblem(cairo_t* cr, int lesson, double cx, double cy, double u) {
  const Entry* e = find(lesson);
  if (!e) return false;
  // Undoes any transform, clip or source the emblem leaves set, so that the caller's drawing goes
  // on as before.
  cairo_save(cr);
  e->emblem(cr, cx, cy, u);
  cairo_restore(cr);
  return true;
}

namespace art {

Canvas::Canvas(std::uint32_t seed, Colour paperTint)
    : paper(ricePaper(kW, kH, seed, paperTint)), bodies(kW, kH), land(kW, kH) {}

void Canvas::mark(const std::string& name, Box box, bool hero) {
  out.elements.push_back({name, box});
  // The first hero wins; a later one is still listed as an element but doesn't replace it.
  if (hero && !hasHero_) {
    hero_ = {name, box};
    hasHero_ = true;
  }
}

Painting Canvas::finish() {
  if (!hasHero_) throw std::logic_error("painting: no hero motif marked");
  out.background = Surface(kW, kH);
  out.withoutBodies = Surface(kW, kH);
  {
    Pen cr(out.withoutBodies);
    paintSurface(cr, paper, 0, 0);
    paintSurface(cr, land, 0, 0);
  }
  {
    // Bodies go between paper and land, so that hills can hide a low moon.
    Pen cr(out.background);
    paintSurface(cr, paper, 0, 0);
    paintSurface(cr, bodies, 0, 0);
    paintSurface(cr, land, 0, 0);
  }
  Painting p;
  // This moves the layers out of the canvas, so finish() can be called only once.
  p.layers = std::move(out);
  p.hero = hero_;
  return p;
}

Surface mistVeil(int w, int h, Colour colour, std::uint32_t seed, double reach) {
  Surface mist(w, h);
  Rng rng(seed ^ 0x3157u);
  {
    Pen cr(mist);
    for (int i = 0; i < 8; ++i) {
      // Before the wash spreads, the ellipses keep between 0.19 and 0.81 of the height; for h =
      // 200 that is y 38 to 162.
      const double l = rng.uniform(0.25, 0.5) * w * reach, t = h * rng.uniform(0.08, 0.16);
      const double y = h * rng.uniform(0.35, 0.65), x = rng.uniform(-0.1, 0.75) * w * reach;
      WashStyle ws;
      ws.colour = colour.withAlpha(colour.a * rng.uniform(0.6, 1.0));
      ws.spread = h * 0.12;
      ws.rim = 0;
      ws.granulation = 0;
      ws.ragged = 0.8;
      ws.seed = static_cast<std::uint32_t>(rng.next());
      wash(cr, ellipse({x + l / 2, y}, l / 2, t), ws);
    }
  }
  // Ellipses may run past either side and be cut off there; the fade hides those cuts.
  fadeSideEnds(mist);
  return mist;
}

void skyWash(cairo_t* cr, Colour top, Colour bottom, double to, std::uint32_t seed) {
  WashStyle ws;
  // The alphas go into the density functions instead of the colours. With alphas 0.55 and 0.5 and
  // to = 420, y = 210 gives t = 0.5: the upper density is 0.525 and the lower 0.5 * 0.25 = 0.125.
  ws.colour = top.withAlpha(1);
  ws.spread = 40;
  ws.rim = 0;
  ws.granulation = 0.05;
  ws.ragged = 0.3;
  ws.seed = seed;
  ws.density = [&](double, double y) {
    const double t = std::clamp(y / to, 0.0, 1.0);
    return top.a + (bottom.a - top.a) * t;
  };
  WashStyle lower = ws;
  lower.colour = bottom.withAlpha(1);
  lower.seed = seed + 1;
  lower.density = [&](double, double y) {
    const double t = std::clamp(y / to, 0.0, 1.0);
    return bottom.a * t * t;
  };
  wash(cr, {{-60, -60}, {kW + 60, -60}, {kW + 60, to}, {-60, to}}, ws);
  wash(cr, {{-60, to * 0.3}, {kW + 60, to * 0.3}, {kW + 60, to}, {-60, to}}, lower);
}

void glow(cairo_t* cr, Pt at, double inner, double outer, Colour c, double alpha) {
  // Inside `inner` the gradient keeps its first stop, so the centre is an even disc at `alpha`;
  // c.a is ignored.
  cairo_pattern_t* p = cairo_pattern_create_radial(at.x, at.y, inner, at.x, at.y, outer);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, at.x, at.y, outer, 0, 2 * kPi);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so only ours is dropped.
  cairo_pattern_destroy(p);
}

void washEllipse(cairo_t* cr, Pt centre, double rx, double ry, const WashStyle& style) {
  wash(
      cr,
      [&](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, centre.x, centre.y);
        cairo_scale(c, rx, ry);
        cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
        // Restoring drops the scale but keeps the path, so the wash isn't stretched with the
        // ellipse.
        cairo_restore(c);
      },
      style);
}

}  // namespace art

}  // namespace shici::pack
