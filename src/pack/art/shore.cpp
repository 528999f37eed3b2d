/*
 * Paints the near bank of a scene and what stands on it. drawBank builds an uneven edge that
 * starts nearly level at one side and falls out at the frame's foot, paints the ground beneath it
 * and returns it, so that Bank::at can place things along it by share. nearLayer stacks bank,
 * trees, tower and weather on one transparent surface. One Rng runs through them all, so an added
 * or moved draw changes what follows.
 */
#include <algorithm>

#include "pack/art/scene_parts.h"

namespace shici::pack::art {

// Interpolates between neighbouring edge points, of which there must be at least two. With 61
// points, share 0.51 gives 30.6, six tenths of the way from edge[30] to edge[31]. The cap on i
// lets share 1 land on the last point without reading past it.
Pt Bank::at(double share) const {
  const double at = std::clamp(share, 0.0, 1.0) * (edge.size() - 1);
  const std::size_t i = std::min(edge.size() - 2, static_cast<std::size_t>(at));
  const double t = at - i;
  return Pt{edge[i].x + (edge[i + 1].x - edge[i].x) * t,
            edge[i].y + (edge[i + 1].y - edge[i].y) * t};
}

Bank drawBank(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w, h = f.h;
  const bool snowy = p.snow || p.season == "winter";
  Bank out;
  std::vector<Pt>& edge = out.edge;
  auto bankEdge = [&out](double share) { return out.at(share); };
  const double bankW = rng.uniform(0.34, 0.46) * w;
  const double bankTop = h * (p.desert ? 0.86 : rng.uniform(0.72, 0.78));
  // The outer end starts 20 px outside the frame so that no gap shows at the side.
  const double outer = f.nearLeft ? -20.0 : w + 20.0, inner = f.nearLeft ? bankW : w - bankW;
  Noise1 noise(rng);
  // 60 divides by 3, so the strokes below that take every third point still reach the last one.
  for (int i = 0; i <= 60; ++i) {
    const double u = i / 60.0;
    // Runs from 0 to 1, gently at both ends; halfway along, the edge has dropped only about 0.41
    // of its fall. At 1 it is 30 px below the frame, give or take the noise.
    const double fall = std::pow(u * u * (3 - 2 * u), 1.3);
    edge.push_back({outer + (inner - outer) * u,
                    bankTop + fall * (h + 30 - bankTop) + noise.fractal(u * 7, 3) * 16 * f.s});
  }
  const Colour bankInk = (p.desert ? kGoldOchre.mix(kPaleInk, 0.4) : hillColour(p, 1.0))
                             .mix(kInk, p.desert ? 0.1 : 0.3);
  // A surface of its own, so the blur softens the ground and its texture but not what cr already
  // holds.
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
        // Leaves out the end of the edge, where the slope has all but reached the foot.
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
      // The path outlives the restore, so the dot stays flattened while the scale is undone.
      cairo_restore(cr);
      setColour(cr, kInk.withAlpha(rng.uniform(0.6, 0.9)));
      cairo_fill(cr);
    }
  }
  // Comes after the ink, so the white lies over the dark edge.
  if (snowy) {
    std::vector<Pt> line;
    for (std::size_t i = 0; i < edge.size(); i += 3)
      line.push_back({edge[i].x, edge[i].y + 2 * f.s});
    brush(cr, line, 14 * f.s, kWhite.withAlpha(0.9), Tip::kTaper, 0.6, 90);
  }
  return out;
}

Surface nearLayer(const ScenePlan& p, const SceneFrame& f, Rng& rng, std::vector<Pt>& treeTips) {
  const int w = f.w, h = f.h;
  const bool night = p.time == "night";
  Surface near(w, h);
  Pen cr(near);
  const Bank bank = drawBank(cr, p, f, rng);
  treeTips = bankTrees(cr, p, f, rng, bank);
  if (p.tower) {
    // The tower stands on the near rise, seen whole.
    const Pt at = bank.at(0.2);
    // A mountainHeight of 0.5 on a 1080 px frame gives about 312 px. The foot is sunk 10 scaled px
    // below the edge so it doesn't float on uneven ground.
    const double height = 0.34 * h * (0.7 + 0.3 * p.mountainHeight), ground = at.y + 10 * f.s;
    // Its storeys and roofs are what must show; its foot stands in the bank.
    f.mark("tower", {at.x - 0.27 * height, ground - 1.05 * height, at.x + 0.27 * height,
                     ground - 0.5 * height});
    tower(cr, at.x, ground, height, (night ? kInk.mix(kIndigo, 0.3) : kInk).withAlpha(0.82));
  }
  // Comes last so that it passes in front of the bank, trees and tower.
  weather(cr, p, f, rng);
  return near;
}

}  // namespace shici::pack::art
