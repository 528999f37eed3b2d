/*
 * Draws the small figures of a scene and chooses the one that moves. The shape functions paint
 * straight on to the context they are given, in sizes relative to one length or radius.
 * movingSprite takes the first subject the plan asks for, draws it on a small surface of its own,
 * and records its kind and the top-left position where it rests in the scene.
 */
#include "pack/art/scene_parts.h"

namespace shici::pack::art {

void birdMark(cairo_t* cr, double x, double y, double size, Colour c) {
  brush(cr, {{x - size, y - size * 0.1}, {x - size * 0.45, y - size * 0.45}, {x, y}}, size * 0.22,
        c);
  brush(cr, {{x, y}, {x + size * 0.45, y - size * 0.5}, {x + size * 1.05, y - size * 0.25}},
        size * 0.22, c);
}

// r is the radius of the lamp itself; the glow reaches 9 r, so a caller needs that much room
// around (x, y).
void lampGlow(cairo_t* cr, double x, double y, double r, bool overWater) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.5, x, y, r * 9);
  cairo_pattern_add_color_stop_rgba(g, 0, kLamp.r, kLamp.g, kLamp.b, 0.6);
  cairo_pattern_add_color_stop_rgba(g, 0.25, kLamp.r, kLamp.g, kLamp.b, 0.22);
  // Alpha reaches 0 just where the filled circle ends, so the glow shows no rim.
  cairo_pattern_add_color_stop_rgba(g, 1, kLamp.r, kLamp.g, kLamp.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, r * 9, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  setColour(cr, kLamp.mix(kWhite, 0.55));
  cairo_fill(cr);
  if (!overWater) return;
  // Each reflection is lower, shorter and fainter than the last: from 4 r down, 1.6 r to either
  // side at alpha 0.5, to 9.4 r down, 0.85 r to either side at alpha 0.29.
  for (int k = 0; k < 4; ++k) {
    const double ry = y + r * (4 + k * 1.8), hw = r * (1.6 - k * 0.25);
    brush(cr, {{x - hw, ry}, {x, ry + 0.5}, {x + hw, ry}}, r * 0.6, kLamp.withAlpha(0.5 - k * 0.07),
          Tip::kTaper);
  }
}

// (x, y) is the left end of the deck, and the hull hangs about a tenth of len below it. The mast
// rises 1.05 len, the fishing pole 0.42 len and 0.08 len past the right end; movingSprite sizes
// its surface to suit.
void boatShape(cairo_t* cr, double x, double y, double len, bool night, bool sail) {
  // Hull: a crescent with a flat deck.
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + len * 0.2, y + len * 0.14, x + len * 0.8, y + len * 0.14, x + len,
                 y - len * 0.04);
  // The way back sags far less than the way out, and the space between the two curves is the
  // crescent.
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
    // Keeps the path, so the same outline can be stroked in ink.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, len * 0.012);
    setColour(cr, kInk.withAlpha(0.7));
    cairo_stroke(cr);
    for (int k = 1; k < 6; ++k) {
      // Dividing by 6.5 puts the lowest batten about 0.24 len above the deck, clear of the sail's
      // foot at 0.12 len.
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
      // Four ribs cut the canopy's width of 0.4 len into five equal strips.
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
  // The fishing lamp hangs at the canopy's front, its glow kept inside the sprite.
  if (night) lampGlow(cr, x + len * 0.3, y - len * 0.1, len * 0.035, true);
}

// Eleven points 36 degrees apart alternate between r and 0.45 r, making five tips. The first
// points straight up and the eleventh falls on it again.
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
  // Straight down lies a notch at 0.45 r, so the stem shows beyond it to 1.1 r.
  cairo_line_to(cr, cx + r * 0.15, cy + r * 1.1);
  cairo_set_line_width(cr, std::max(1.0, r * 0.08));
  setColour(cr, c.mix(kInk, 0.5));
  cairo_stroke(cr);
}

// The order of the branches is the priority when a plan sets several flags: sail, boat, maple,
// flowers, birds, and a cloud when none is set. treeTips comes from nearLayer, which therefore has
// to run first for a leaf or petal to start at a tree.
void movingSprite(SceneLayers& out, const ScenePlan& p, const SceneFrame& f, Rng& rng,
                  const std::vector<Pt>& treeTips) {
  const int w = f.w, h = f.h;
  const bool night = p.time == "night";
  if (p.sail || p.boat) {
    const bool sail = p.sail;
    const double len = (sail ? 130 : 170) * f.s;
    const int sw = static_cast<int>(len * 1.25), sh = static_cast<int>(len * (sail ? 1.35 : 0.75));
    out.moving = Surface(sw, sh);
    // The deck line sits 0.3 len above the sprite's bottom, leaving room for the hull and the
    // lamp's reflections. At scale 1 the boat has len 170 on a 212 x 127 surface, with its deck at
    // y = 76. The offsets 0.08 and 0.3 return in the footprint and in movingY below, so change
    // them together.
    boatShape(Pen(out.moving), len * 0.08, sh - len * 0.3, len, night, sail);
    out.movingKind = sail ? "sail" : "boat";
    // It comes to rest on the far water, above the lesson menu's buttons.
    const double hull = f.horizon + (sail ? 0.025 : 0.035) * h;
    const double top = sail ? 1.1 : 0.45;
    // The area has no height: the hull must stay on its water line, and only x may shift.
    const Pt at = placeFree(
        f, p, out.movingKind, {(f.nearLeft ? 0.42 : 0.22) * w, hull},
        {0.02 * w, hull, 0.85 * w, hull}, [&](Pt q) {
          return Box{q.x + 0.08 * len, q.y - top * len, q.x + 1.18 * len, q.y + 0.14 * len};
        });
    out.movingX = at.x;
    // Turns the deck line back into the sprite's top edge, 76 px higher for the boat at scale 1.
    out.movingY = hull - (sh - len * 0.3);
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
    // The middle tip of the list, or a point high in the centre of the frame when there are no
    // trees. Half the size is then taken off to centre the sprite there.
    const Pt from = treeTips.empty() ? Pt{w * 0.5, h * 0.1} : treeTips[treeTips.size() / 2];
    out.movingX = from.x - size / 2.0;
    out.movingY = from.y - size / 2.0;
  } else if (p.birds) {
    const int sw = static_cast<int>(60 * f.s), sh = static_cast<int>(36 * f.s);
    out.moving = Surface(sw, sh);
    birdMark(Pen(out.moving), sw * 0.48, sh * 0.7, 24 * f.s,
             (night ? kPaper : kInk).withAlpha(0.75));
    out.movingKind = "bird";
    // Here the point being placed is the sprite's top-left corner, and the whole sprite counts as
    // its footprint.
    const Pt at = placeFree(f, p, "bird", {0.1 * w, 0.2 * h},
                            {0.02 * w, 0.1 * h, 0.9 * w, f.horizon - 0.15 * h}, [&](Pt q) {
                              return Box{q.x, q.y, q.x + sw, q.y + sh};
                            });
    out.movingX = at.x;
    out.movingY = at.y;
  } else {
    const int sw = static_cast<int>(420 * f.s), sh = static_cast<int>(110 * f.s);
    out.moving = Surface(sw, sh);
    {
      Pen cr(out.moving);
      // Three overlapping ellipses, densest where they cross. They span 0.07 to 0.93 of the width
      // and 0.28 to 0.72 of the height, which leaves about 30 px all round at scale 1 for the blur
      // to spread into.
      for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, sw * (0.35 + 0.15 * i), sh * (0.5 + 0.06 * (i - 1)));
        cairo_scale(cr, sw * 0.28, sh * 0.16);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        setColour(cr, (night ? kMoonlight.mix(kIndigo, 0.3).withAlpha(0.3)
                             : kPaper.mix(kWhite, 0.4).withAlpha(0.55)));
        cairo_fill(cr);
      }
    }
    blur(out.moving, static_cast<int>(10 * f.s));
    out.movingKind = "cloud";
    // It comes to rest in open sky, not behind the title.
    const Pt at =
        placeFree(f, p, "cloud", {0.2 * w, 0.12 * h},
                  {0.02 * w, 0.1 * h, 0.75 * w, f.horizon - 0.2 * h}, [&](Pt q) {
                    // Only the body of the cloud has to be clear; its thin margins may overlap
                    // other things.
                    return Box{q.x + 0.15 * sw, q.y + 0.2 * sh, q.x + 0.85 * sw, q.y + 0.8 * sh};
                  });
    out.movingX = at.x;
    out.movingY = at.y;
  }
}

}  // namespace shici::pack::art
