/*
 * Draws three kinds of brush mark over hills and rocks. Hemp fibres and moss dots are placed by
 * distance along a polyline, which walk() measures and Walk::at() turns back into points, while
 * axe cuts are scattered over a polygon's bounding box and trimmed by a clip. Each painter seeds
 * its own Rng from the style's seed mixed with a constant of its own, so one style gives
 * repeatable but unrelated patterns. The order of the random draws is part of the result: adding
 * or moving one changes the marks that follow.
 */
#include "pack/art/texture.h"

#include <algorithm>
#include <cmath>

namespace shici::pack::art {

namespace {

// Points along a polyline at arc-length positions, with its direction there.
struct Walk {
  std::vector<Pt> p;
  // Distance from p[0] to p[i], one entry for each point and never decreasing, which the binary
  // search in at() relies on.
  std::vector<double> len;
  double total() const { return len.empty() ? 0 : len.back(); }
  // Finds the first vertex lying beyond s and interpolates back from it. With len {0, 10, 30} and
  // s = 15, k is 2, span 20 and u 0.25. At s = 30 the search runs off the end and the clamp brings
  // k back to 2, with u = 1. With fewer than two points, dir is left as it was.
  Pt at(double s, Pt* dir = nullptr) const {
    if (p.size() < 2) return p.empty() ? Pt{} : p[0];
    s = std::clamp(s, 0.0, total());
    std::size_t k = std::upper_bound(len.begin(), len.end(), s) - len.begin();
    k = std::clamp<std::size_t>(k, 1, p.size() - 1);
    // The floor on span keeps two coincident points from dividing by zero.
    const double span = std::max(len[k] - len[k - 1], 1e-9), u = (s - len[k - 1]) / span;
    if (dir) {
      *dir = {(p[k].x - p[k - 1].x) / span, (p[k].y - p[k - 1].y) / span};
    }
    return {p[k - 1].x + (p[k].x - p[k - 1].x) * u, p[k - 1].y + (p[k].y - p[k - 1].y) * u};
  }
};

Walk walk(const std::vector<Pt>& line) {
  Walk w{line, std::vector<double>(line.size(), 0)};
  for (std::size_t i = 1; i < line.size(); ++i)
    w.len[i] = w.len[i - 1] + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return w;
}

// Reads poly[0] unchecked, so the caller must rule out an empty polygon first.
void polygonPath(cairo_t* cr, const std::vector<Pt>& poly) {
  cairo_move_to(cr, poly[0].x, poly[0].y);
  for (const Pt& q : poly) cairo_line_to(cr, q.x, q.y);
  cairo_close_path(cr);
}

}  // namespace

void hempFibreStrokes(cairo_t* cr, const std::vector<Pt>& ridge, double depth,
                      const TextureStyle& st) {
  if (ridge.size() < 2 || depth <= 0) return;
  const Walk w = walk(ridge);
  Rng rng(st.seed ^ 0x4E3Au);
  cairo_save(cr);
  // Within `depth` below the ridge only.
  cairo_move_to(cr, ridge.front().x, ridge.front().y);
  for (const Pt& q : ridge) cairo_line_to(cr, q.x, q.y);
  // Back from right to left, shifted down by depth, so the two passes enclose a band that follows
  // the ridge.
  for (auto q = ridge.rbegin(); q != ridge.rend(); ++q) cairo_line_to(cr, q->x, q->y + depth);
  cairo_close_path(cr);
  cairo_clip(cr);
  // One bundle for every 22 units of ridge at density 1, and at least one: 220 units at density
  // 1.5 give 15.
  const int bundles = std::max(1, static_cast<int>(w.total() / 22 * st.density));
  for (int b = 0; b < bundles; ++b) {
    Pt dir;
    const double s = rng.uniform(0, w.total());
    const Pt top = w.at(s, &dir);
    // Down the slope: along the ridge's fall on this side, drawn towards the vertical.
    Pt fall = dir.y > 0 ? dir : Pt{-dir.x, -dir.y};
    const double lean = rng.uniform(0.35, 0.6);
    // Blends the slope with straight down, (0, 1). On a 45 degree slope with lean 0.5 this gives
    // (0.35, 0.85), normalised to (0.38, 0.92). As fall never points upwards, d.y is at least 1 -
    // lean, so dn cannot be zero.
    Pt d{fall.x * lean, fall.y * lean + (1 - lean)};
    const double dn = std::hypot(d.x, d.y);
    d = {d.x / dn, d.y / dn};
    const int strands = 1 + rng.below(3);
    const double length = depth * rng.uniform(0.25, 0.6);
    const double from = rng.uniform(0.02, 0.25) * depth;
    for (int k = 0; k < strands; ++k) {
      // Centres the strands on the bundle's line: three sit at -1, 0 and 1, two at -0.5 and 0.5.
      // The spacing is drawn afresh for each strand, so the gaps come out uneven.
      const double off = (k - (strands - 1) / 2.0) * st.width * rng.uniform(2.2, 3.4);
      const Pt o{top.x - d.y * off + d.x * from, top.y + d.x * off + d.y * from};
      // The sway moves only the middle point sideways, so the strand bows while its ends stay in
      // line with d.
      const double l = length * rng.uniform(0.75, 1.05), sway = rng.uniform(-0.12, 0.12) * l;
      StrokeStyle ss;
      ss.width = st.width * rng.uniform(0.75, 1.2);
      ss.colour = st.colour.withAlpha(st.colour.a * rng.uniform(0.7, 1.0));
      ss.start = End::kTaper;
      ss.end = End::kTaper;
      ss.press = 0.25;
      ss.lift = 0.55;
      ss.dryness = st.dryness;
      ss.seed = rng.next() & 0xFFFFFFFFu;
      stroke(cr,
             {o,
              {o.x + d.x * l * 0.5 - d.y * sway, o.y + d.y * l * 0.5 + d.x * sway},
              {o.x + d.x * l, o.y + d.y * l}},
             ss);
    }
  }
  cairo_restore(cr);
}

void axeCutStrokes(cairo_t* cr, const std::vector<Pt>& face, double angle, double size,
                   const TextureStyle& st, const std::function<double(Pt)>& weight) {
  // size is squared into a divisor below, so zero has to be turned away here.
  if (face.size() < 3 || size <= 0) return;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const Pt& q : face) {
    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  }
  Rng rng(st.seed ^ 0xA8Eu);
  cairo_save(cr);
  polygonPath(cr, face);
  cairo_clip(cr);
  // Counted from the bounding box because the points are drawn over the box too; those outside the
  // face are lost to the clip, and the density inside stays the same whatever its outline. A 200
  // by 90 box with size 10 gives 200 cuts at density 1.
  const int count = static_cast<int>((x1 - x0) * (y1 - y0) / (size * size * 0.9) * st.density);
  // The direction before each cut's own jitter. (-sa, ca) is its normal, along which the middle
  // point of a cut is pushed by 0.06 of its length.
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int i = 0; i < count; ++i) {
    const Pt p{rng.uniform(x0, x1), rng.uniform(y0, y1)};
    // Keeps a point with a chance of weight(p), so 0.3 leaves about three in ten. Without a weight
    // no number is drawn here, so even a constant weight of 1 changes the pattern.
    if (weight && rng.uniform() > weight(p)) continue;
    const double l = size * rng.uniform(0.6, 1.3), a = rng.uniform(-0.12, 0.12);
    const double c = std::cos(angle + a) * l, s = std::sin(angle + a) * l;
    StrokeStyle ss;
    ss.width = l * rng.uniform(0.2, 0.32);
    ss.colour = st.colour.withAlpha(st.colour.a * rng.uniform(0.6, 1.0));
    ss.start = End::kFlat;
    ss.end = End::kTaper;
    ss.press = 0.0;
    ss.lift = 0.85;
    ss.tremor = 0.15;
    ss.dryness = st.dryness;
    ss.seed = rng.next() & 0xFFFFFFFFu;
    // The cut hooks a little as the brush is dragged off.
    stroke(
        cr,
        {p, {p.x + c * 0.55 - sa * l * 0.06, p.y + s * 0.55 + ca * l * 0.06}, {p.x + c, p.y + s}},
        ss);
  }
  cairo_restore(cr);
}

void mossDots(cairo_t* cr, const std::vector<Pt>& along, double size, const TextureStyle& st) {
  if (along.size() < 2 || size <= 0) return;
  const Walk w = walk(along);
  Rng rng(st.seed ^ 0x3055u);
  // Mean spacing before the jitter: size 3 at density 1 gives 21 units, with gaps from 10.5 to
  // 33.6. The floor on density keeps zero from making the step infinite.
  const double step = size * 7 / std::max(0.05, st.density);
  for (double s = rng.uniform(0, step); s < w.total(); s += step * rng.uniform(0.5, 1.6)) {
    const Pt c = w.at(s);
    const int dots = 1 + rng.below(4);
    for (int k = 0; k < dots; ++k) {
      // The vertical range is lopsided towards negative y, which is up, so clusters sit on the
      // line more than below it.
      const Pt q{c.x + rng.uniform(-1.8, 1.8) * size, c.y + rng.uniform(-1.2, 0.4) * size};
      const double r = size * rng.uniform(0.45, 1.0);
      // A moss dot is pressed upright: a little taller than wide.
      cairo_save(cr);
      // Moves the origin to the dot before scaling, so that the squeeze narrows the dot and leaves
      // its position alone.
      cairo_translate(cr, q.x, q.y);
      cairo_scale(cr, 0.8, 1.0);
      dot(cr, {0, 0}, r, st.colour.withAlpha(st.colour.a * rng.uniform(0.75, 1.0)),
          static_cast<std::uint32_t>(rng.next()));
      cairo_restore(cr);
    }
  }
}

}  // namespace shici::pack::art
