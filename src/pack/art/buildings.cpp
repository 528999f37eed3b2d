/*
 * Paints the buildings of a landscape out of simple cairo shapes and brush lines. The roof is the
 * shared piece, set on towers, walls, gates, halls and pagoda tiers. The far shore and the beacon
 * first ask placeFree for a position, describing the room they need as a box around a trial point,
 * and then draw there. Heights are subtracted from a ground line because y grows downwards, and
 * most measures are multiplied by the frame's scale f.s. Colours are largely translucent, so
 * overlapping shapes darken and the order of painting shows.
 */
#include "pack/art/scene_parts.h"

namespace shici::pack::art {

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

// Builds upwards from the ground, with `y` as the top of what already stands. A height of 360
// gives storeys of 100: a terrace of 25, three storeys rising 94 each and a finial of 30 make 337,
// so the whole stays a little under the height asked for.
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
    // Half the storey's width, shrinking from 0.17 to 0.14 to 0.11 of the height.
    const double bw = height * (0.17 - k * 0.03);
    const double bodyH = storeyH * 0.62;
    // Walls with columns; the windows left as paper.
    cairo_rectangle(cr, cx - bw, y - bodyH, 2 * bw, bodyH);
    setColour(cr, c.withAlpha(c.a * 0.55));
    cairo_fill(cr);
    // Five columns at quarter steps, the first and last on the wall's edges. They collect in one
    // path and are stroked together.
    for (int col = 0; col <= 4; ++col) {
      const double x = cx - bw + col * bw / 2;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y - bodyH);
    }
    cairo_set_line_width(cr, std::max(1.0, height * 0.008));
    setColour(cr, kSealRed.mix(c, 0.45).withAlpha(c.a));
    cairo_stroke(cr);
    y -= bodyH;
    // The roof starts 0.32 of a storey above the wall but is 0.38 high, so its eaves lap over the
    // wall's top and no gap shows.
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
  // The roofs are drawn from a generator seeded by the wall's two ends, so they use up none of a
  // caller's draws, and a wall in the same place gets the same town.
  for (double x = x0 + 20 * f.s; x < x1 - 30 * f.s; x += rng.uniform(28, 56) * f.s) {
    roof(cr, x, groundY - wallH - rng.uniform(10, 22) * f.s, rng.uniform(10, 18) * f.s, 8 * f.s,
         c.withAlpha(c.a * 0.55));
  }
  cairo_rectangle(cr, x0, groundY - wallH, x1 - x0, wallH);
  setColour(cr, c.withAlpha(c.a * 0.7));
  cairo_fill(cr);
  // Crenellations.
  for (double x = x0; x < x1 - 6 * f.s; x += 14 * f.s) {
    // Teeth 7 wide at a pitch of 14 leave gaps of equal width. They rest on the wall's top without
    // overlapping it, which in translucent ink would show as a darker band.
    cairo_rectangle(cr, x, groundY - wallH - 6 * f.s, 7 * f.s, 6 * f.s);
  }
  setColour(cr, c.withAlpha(c.a * 0.7));
  cairo_fill(cr);
  // The gate and its tower.
  const double gx = (x0 + x1) / 2;
  // From kPi to 2 * kPi is the upper half circle, as y points down. With the rectangle below it
  // the gate stands 17 high in a wall of 34.
  cairo_arc(cr, gx, groundY - 8 * f.s, 9 * f.s, kPi, 2 * kPi);
  cairo_rectangle(cr, gx - 9 * f.s, groundY - 8 * f.s, 18 * f.s, 8 * f.s);
  setColour(cr, kPaper.withAlpha(0.5));
  cairo_fill(cr);
  cairo_rectangle(cr, gx - 24 * f.s, groundY - wallH - 20 * f.s, 48 * f.s, 20 * f.s);
  setColour(cr, c.withAlpha(c.a * 0.6));
  cairo_fill(cr);
  // Ridge at 34 and a height of 14 put the eaves at 20, exactly on top of the gate tower.
  roof(cr, gx, groundY - wallH - 34 * f.s, 34 * f.s, 14 * f.s, c);
}

void archBridge(cairo_t* cr, const SceneFrame& f, double cx, double y, double span, Colour c) {
  // A stone hump bridge standing on the water line y: the body between the deck and the water
  // with the arch cut out of it, so the water shows through; its reflection completes the arch
  // circle below the same line.
  const double rise = span * 0.28, half = span * 0.75;
  auto body = [&] {
    cairo_move_to(cr, cx - half, y);
    cairo_curve_to(cr, cx - span * 0.35, y - rise * 1.25, cx + span * 0.35, y - rise * 1.25,
                   cx + half, y);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The scale turns the unit circle into the arch's ellipse. Restoring brings back the matrix,
    // while the points already added to the path stay where they are.
    cairo_save(cr);
    cairo_translate(cr, cx, y);
    cairo_scale(cr, span * 0.34, rise * 0.78);
    cairo_arc_negative(cr, 0, 0, 1, 0, kPi);
    cairo_restore(cr);
    cairo_close_path(cr);
  };
  // Under this rule the arch, lying inside the body, becomes a hole. It is put back to cairo's
  // default after both fills, so later shapes fill as usual.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The reflection first, faint and mirrored about the water line.
  cairo_save(cr);
  // Maps a height v to 2 * y - v: the water line stays in place, and a point 20 above it lands 20
  // below.
  cairo_translate(cr, 0, 2 * y);
  cairo_scale(cr, 1, -1);
  body();
  setColour(cr, c.withAlpha(c.a * 0.16));
  cairo_fill(cr);
  cairo_restore(cr);
  body();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y - rise, 0, y);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a * 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, c.a * 0.5);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // The deck's edge and the arch's ring of stones, traced with the brush.
  auto deck = [&](double t) {
    // The same cubic curve as the body's upper edge, so line and posts sit on the stone. Its two
    // middle controls share one height, which shortens the vertical part to 3 * u * t * rise *
    // 1.25.
    const double u = 1 - t;
    return Pt{u * u * u * (cx - half) + 3 * u * u * t * (cx - span * 0.35) +
                  3 * u * t * t * (cx + span * 0.35) + t * t * t * (cx + half),
              y - 3 * u * t * rise * 1.25};
  };
  std::vector<Pt> edge;
  for (int i = 0; i <= 12; ++i) edge.push_back(deck(i / 12.0));
  brush(cr, edge, 3 * f.s, c.mix(kInk, 0.4).withAlpha(0.85), Tip::kTaper, 0.5, 31);
  std::vector<Pt> ring;
  for (int i = 0; i <= 12; ++i) {
    // Goes from the left foot over the top to the right foot, with the same radii as the hole in
    // the body.
    const double a = kPi + kPi * i / 12.0;
    ring.push_back({cx + span * 0.34 * std::cos(a), y + rise * 0.78 * std::sin(a)});
  }
  brush(cr, ring, 2.2 * f.s, c.mix(kInk, 0.3).withAlpha(0.7), Tip::kTaper, 0.4, 32);
  // The railing: posts along the deck under a thin rail.
  std::vector<Pt> rail;
  // Leaves out both ends of the deck, where it meets the water.
  for (int i = 1; i <= 11; ++i) {
    const Pt d = deck(i / 12.0);
    cairo_move_to(cr, d.x, d.y);
    cairo_line_to(cr, d.x, d.y - 9 * f.s);
    rail.push_back({d.x, d.y - 9 * f.s});
  }
  cairo_set_line_width(cr, 1.4 * f.s);
  setColour(cr, c.withAlpha(c.a * 0.8));
  cairo_stroke(cr);
  brush(cr, rail, 1.6 * f.s, c.withAlpha(c.a * 0.8), Tip::kBlunt);
}

void temple(cairo_t* cr, const SceneFrame& f, double cx, double groundY, Colour c) {
  // A pagoda beside a hall, with a small bell hanging in its frame.
  const double s = f.s;
  double y = groundY;
  // Seven tiers of 16 make a pagoda 112 high, its half-width `bw` narrowing from 16 to 7, all in
  // units of the scale. Each roof's eaves come down 1 over the wall beneath.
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

void farShore(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng) {
  const int w = f.w;
  const bool night = p.time == "night";
  const double farY = f.horizon + 3 * f.s;
  const Colour farInk = (night ? kInk.mix(kIndigo, 0.5) : kInk).withAlpha(0.55);
  // Lower and upper y are equal: the buildings may slide along the shore but not leave it.
  const Box shore{0.02 * w, farY, 0.98 * w, farY};
  if (p.town) {
    const double length = 0.26 * w;
    // The trial point is the wall's left end, so the range stops one wall length before the
    // shore's end, at 0.72 * w. One number is drawn from `rng` whichever side is near, but none
    // without a town, so switching the town on shifts the later draws.
    const Pt at = placeFree(
        f, p, "wall", {(f.nearLeft ? rng.uniform(0.45, 0.55) : rng.uniform(0.1, 0.2)) * w, farY},
        {shore.x0, farY, shore.x1 - length, farY}, [&](Pt q) {
          return Box{q.x, q.y - 90 * f.s, q.x + length, q.y};
        });
    cityWall(cr, f, at.x, at.x + length, farY, farInk);
    // The first lamp hangs at half the length because cityWall puts its gate midway between its
    // ends.
    if (night) {
      // Lamps at the gate and along the wall.
      lampGlow(cr, at.x + length / 2, farY - 12 * f.s, 5 * f.s, false);
      lampGlow(cr, at.x + length * 0.2, farY - 40 * f.s, 3.5 * f.s, false);
      lampGlow(cr, at.x + length * 0.78, farY - 44 * f.s, 3.5 * f.s, false);
    }
  }
  if (p.temple) {
    const Pt at = placeFree(
        f, p, "temple", {(f.nearLeft ? rng.uniform(0.55, 0.7) : rng.uniform(0.3, 0.42)) * w, farY},
        shore, [&](Pt q) {
          // Covers what temple draws around its centre: the bell's roof reaches about 114 to the
          // left, the pagoda's lowest roof about 87 to the right, and the pagoda rises 112.
          return Box{q.x - 115 * f.s, q.y - 125 * f.s, q.x + 90 * f.s, q.y};
        });
    temple(cr, f, at.x, farY, farInk);
    if (night) lampGlow(cr, at.x, farY - 14 * f.s, 4 * f.s, false);
  }
}

void beaconSmoke(cairo_t* cr, const ScenePlan& p, const SceneFrame& f) {
  const int w = f.w, h = f.h;
  const double sy = f.horizon - 0.03 * h;
  const Pt at = placeFree(
      f, p, "smoke", {(f.nearLeft ? 0.84 : 0.62) * w, sy}, {0.05 * w, sy, 0.95 * w, sy}, [&](Pt q) {
        return Box{q.x - 16 * f.s, q.y - 0.36 * h, q.x + 16 * f.s, q.y + 24 * f.s};
      });
  const double sx = at.x;
  // The column: puffs of thin wash, one above another, widening and thinning as they rise, so
  // it reads as smoke standing straight in still air rather than a bar.
  Surface smoke(w, h);
  {
    // The block ends this pen before the surface is blurred and painted.
    Pen sc(smoke);
    Rng puff(static_cast<std::uint64_t>(sx * 13));
    const double tall = 0.36 * h;
    for (int k = 0; k < 48; ++k) {
      const double t = k / 47.0;
      const double y = sy - 6 * f.s - t * tall;
      // From bottom to top the puffs widen from 4 to 17 before the random share, while the opacity
      // below falls from 0.16 to 0.03.
      const double rx = (4 + 13 * t) * f.s * puff.uniform(0.8, 1.2);
      cairo_save(sc);
      cairo_translate(sc, sx + puff.uniform(-1.5, 1.5) * f.s * (1 + 3 * t), y);
      cairo_scale(sc, rx, 0.018 * h);
      cairo_arc(sc, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(sc);
      setColour(sc, kPaleInk.mix(kInk, 0.2).withAlpha((0.16 - 0.13 * t) * puff.uniform(0.7, 1.1)));
      cairo_fill(sc);
    }
  }
  // The radius is cut to a whole number, so it becomes 0 when the scale is under a third.
  blur(smoke, static_cast<int>(3 * f.s));
  // Laid down before the tower, whose ink then covers the foot of the smoke.
  paintSurface(cr, smoke, 0, 0);
  // The beacon tower it rises from: a tapering stack of rammed earth with a flat top.
  cairo_move_to(cr, sx - 11 * f.s, sy + 22 * f.s);
  cairo_line_to(cr, sx - 7 * f.s, sy - 4 * f.s);
  cairo_line_to(cr, sx + 7 * f.s, sy - 4 * f.s);
  cairo_line_to(cr, sx + 11 * f.s, sy + 22 * f.s);
  cairo_close_path(cr);
  setColour(cr, kInk.mix(kGoldOchre, 0.35).withAlpha(0.62));
  cairo_fill(cr);
  // The brushed rim is 18 wide on a top of 14, so it juts out 2 at each side.
  brush(cr, {{sx - 9 * f.s, sy - 4 * f.s}, {sx, sy - 5 * f.s}, {sx + 9 * f.s, sy - 4 * f.s}},
        2.5 * f.s, kInk.withAlpha(0.6), Tip::kBlunt);
}

}  // namespace shici::pack::art
