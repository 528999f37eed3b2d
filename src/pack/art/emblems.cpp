/*
 * Turns a motif's name into a few strokes and fills around a centre point. The name is first
 * checked against one table, then a chain of comparisons picks the drawing, so a new motif needs
 * both a table entry and a branch. Positions and widths are multiples of the half-size u, which
 * lets one drawing serve at different scales. Within a branch the order of calls is the order of
 * layers, the later shapes lying over the earlier.
 */
#include "pack/art/emblems.h"

#include <stdexcept>

#include "pack/art/ink.h"
#include "pack/art/scene_parts.h"

namespace shici::pack::art {

namespace {

// The spelling must match the comparisons in drawEmblem. An entry without a branch would pass the
// check and draw nothing; a branch without an entry could not be reached, because the check throws
// first.
constexpr const char* kKinds[] = {"birds", "flowers", "smoke",   "sail",   "boat", "tower",
                                  "pass",  "cup",     "bridge",  "willow", "leaf", "rain",
                                  "moon",  "peaks",   "apricot", "petals"};

const Colour kEmblemInk = kInk.withAlpha(0.78);

// The seed is fixed and the wobble is 4 % of the radius, so suns and moons of different sizes keep
// the same hand-drawn unevenness.
void disc(cairo_t* cr, double x, double y, double r, Colour c) {
  wobblyCircle(cr, x, y, r, 7, r * 0.04);
  setColour(cr, c);
  cairo_fill(cr);
}

// `tall` scales only the summits; the feet stay where they are. At 1.2 the right-hand summit rises
// from 0.7 u to 0.84 u above the centre.
void hills(cairo_t* cr, double cx, double cy, double u, double tall) {
  auto P = [&](double x, double y) { return Pt{cx + x * u, cy + y * u}; };
  brush(cr, {P(-0.95, 0.6), P(-0.45, -0.2 * tall), P(-0.1, 0.45)}, u * 0.12, kEmblemInk);
  brush(cr, {P(-0.25, 0.6), P(0.35, -0.7 * tall), P(0.95, 0.6)}, u * 0.14, kEmblemInk);
}

// The petals are gathered into one path and filled once, so a translucent colour does not darken
// where they overlap.
void blossom(cairo_t* cr, double x, double y, double r, Colour c) {
  for (int k = 0; k < 5; ++k) {
    const double a = -kPi / 2 + k * 2 * kPi / 5;
    // Neighbouring centres lie about 1.18 r apart and the circles are 1.5 r across, so the petals
    // overlap. They leave a small hole in the middle, reaching about 0.34 r, which the ochre heart
    // of 0.4 r covers.
    cairo_arc(cr, x + r * std::cos(a), y + r * std::sin(a), r * 0.75, 0, 2 * kPi);
    cairo_close_path(cr);
  }
  setColour(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r * 0.4, 0, 2 * kPi);
  setColour(cr, kGoldOchre);
  cairo_fill(cr);
}

}  // namespace

// The match is exact and case-sensitive: "Birds" or an empty name is refused. drawEmblem applies
// this same test, so a caller can check a name here beforehand.
bool isEmblem(const std::string& kind) {
  for (const char* k : kKinds) {
    if (kind == k) return true;
  }
  return false;
}

void drawEmblem(cairo_t* cr, const std::string& kind, double cx, double cy, double u) {
  // Checked before the first stroke, so an unknown kind leaves the drawing untouched.
  if (!isEmblem(kind)) throw std::invalid_argument("lesson card: no emblem \"" + kind + "\"");
  // Maps emblem units to the surface: (0, 0) is the centre, 1 is the half-size, and y grows
  // downwards, so negative y is above the centre.
  auto P = [&](double x, double y) { return Pt{cx + x * u, cy + y * u}; };
  const double stroke = u * 0.12;
  const Colour red = kSealRed.withAlpha(0.85), moon = kGoldOchre.mix(kPaper, 0.2).withAlpha(0.9);
  if (kind == "birds") {
    // A pair of waterfowl over the river.
    birdMark(cr, cx - 0.35 * u, cy - 0.2 * u, 0.45 * u, kEmblemInk);
    birdMark(cr, cx + 0.3 * u, cy - 0.45 * u, 0.38 * u, kEmblemInk);
    brush(cr, {P(-0.9, 0.55), P(0, 0.5), P(0.9, 0.56)}, stroke * 0.7, kIndigo.withAlpha(0.6));
  } else if (kind == "flowers" || kind == "apricot") {
    // A blossoming branch; over a wall for the apricot that reaches out of the garden.
    if (kind == "apricot") {
      // The wall and its roof go down first, so that the branch passes in front of them.
      cairo_rectangle(cr, cx - 0.95 * u, cy + 0.2 * u, 1.9 * u, 0.55 * u);
      setColour(cr, kPaleInk.withAlpha(0.55));
      cairo_fill(cr);
      roof(cr, cx, cy + 0.05 * u, 0.9 * u, 0.2 * u, kEmblemInk);
    }
    brush(cr, {P(-0.9, 0.1), P(-0.2, -0.25), P(0.7, -0.7)}, stroke, kEmblemInk, Tip::kTaper);
    blossom(cr, cx - 0.25 * u, cy - 0.45 * u, 0.16 * u, red);
    blossom(cr, cx + 0.35 * u, cy - 0.35 * u, 0.13 * u, red.mix(kPaper, 0.25));
    blossom(cr, cx + 0.05 * u, cy - 0.05 * u, 0.12 * u, red);
  } else if (kind == "smoke") {
    // The lone smoke standing straight, the long river's setting sun beside it.
    disc(cr, cx + 0.4 * u, cy - 0.05 * u, 0.3 * u, red);
    // The column drifts by only 0.01 u, and the sun's left edge is near 0.1 u, so the two stay
    // apart.
    brush(cr, {P(-0.2, 0.45), P(-0.21, -0.2), P(-0.2, -0.9)}, stroke * 1.1,
          kPaleInk.mix(kInk, 0.3).withAlpha(0.7), Tip::kTaper);
    brush(cr, {P(-0.95, 0.55), P(0, 0.45), P(0.95, 0.55)}, stroke * 0.8, kEmblemInk);
  } else if (kind == "sail") {
    hills(cr, cx, cy, u, 1.0);
    boatShape(cr, cx - 0.35 * u, cy + 0.45 * u, 0.7 * u, false, true);
  } else if (kind == "boat") {
    // Raised by 0.1 u with taller summits, the higher one reaches 0.94 u above the centre, still
    // inside the box.
    hills(cr, cx, cy - 0.1 * u, u, 1.2);
    boatShape(cr, cx - 0.5 * u, cy + 0.55 * u, 0.9 * u, false, false);
  } else if (kind == "tower") {
    tower(cr, cx, cy + 0.8 * u, 1.6 * u, kEmblemInk);
  } else if (kind == "pass") {
    // The moon of the old dynasties over the frontier pass.
    disc(cr, cx + 0.45 * u, cy - 0.5 * u, 0.28 * u, moon);
    cairo_rectangle(cr, cx - 0.95 * u, cy + 0.15 * u, 1.9 * u, 0.5 * u);
    setColour(cr, kEmblemInk.withAlpha(0.6));
    cairo_fill(cr);
    roof(cr, cx - 0.2 * u, cy - 0.1 * u, 0.45 * u, 0.2 * u, kEmblemInk);
  } else if (kind == "cup") {
    // The night-glowing cup of grape wine.
    cairo_move_to(cr, cx - 0.45 * u, cy - 0.55 * u);
    // The bowl's lowest point is a quarter of -0.55 plus three quarters of 0.1, about -0.06 u,
    // which is where the stem begins at -0.05. Closing the path draws the straight rim.
    cairo_curve_to(cr, cx - 0.45 * u, cy + 0.1 * u, cx + 0.45 * u, cy + 0.1 * u, cx + 0.45 * u,
                   cy - 0.55 * u);
    cairo_close_path(cr);
    setColour(cr, kSealRed.mix(kIndigo, 0.35).withAlpha(0.75));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, stroke * 0.6);
    setColour(cr, kEmblemInk);
    cairo_stroke(cr);
    brush(cr, {P(0, -0.05), P(0.01, 0.3), P(0, 0.55)}, stroke * 0.7, kEmblemInk, Tip::kBlunt);
    brush(cr, {P(-0.32, 0.62), P(0, 0.58), P(0.32, 0.62)}, stroke * 0.8, kEmblemInk, Tip::kBlunt);
  } else if (kind == "bridge") {
    disc(cr, cx + 0.5 * u, cy - 0.55 * u, 0.22 * u, moon);
    // archBridge takes a scene frame, so a minimal one is made up here, its scale following u: 0.5
    // for a u of 60.
    SceneFrame f{0, 0, u / 120, cy, false};
    archBridge(cr, f, cx - 0.1 * u, cy + 0.45 * u, 1.1 * u, kEmblemInk);
  } else if (kind == "willow") {
    brush(cr, {P(-0.8, -0.85), P(-0.1, -0.75), P(0.7, -0.85)}, stroke * 0.9, kEmblemInk);
    for (int k = 0; k < 6; ++k) {
      const double x = -0.6 + k * 0.24;
      // The remainder of k varies the lower ends between 0.3, 0.38 and 0.46, an uneven hem without
      // any random numbers.
      brush(cr, {P(x, -0.78), P(x + 0.06, -0.1), P(x - 0.02, 0.3 + 0.08 * (k % 3))}, stroke * 0.45,
            kCeladon.mix(kInk, 0.35).withAlpha(0.85));
    }
  } else if (kind == "leaf") {
    mapleLeaf(cr, cx, cy - 0.1 * u, 0.75 * u, red);
  } else if (kind == "rain") {
    hills(cr, cx, cy + 0.15 * u, u, 0.8);
    for (int k = 0; k < 7; ++k) {
      const double x = -0.8 + k * 0.27;
      // The last streak starts at 0.82 and slants to 0.98, so the rain just stays within the box.
      brush(cr, {P(x, -0.9), P(x + 0.08, -0.55), P(x + 0.16, -0.2)}, stroke * 0.35,
            kIndigo.withAlpha(0.7));
    }
  } else if (kind == "moon") {
    // The bright moon over the southern bank, a willow strand below it.
    disc(cr, cx + 0.1 * u, cy - 0.25 * u, 0.45 * u, moon);
    brush(cr, {P(-0.95, 0.6), P(0, 0.52), P(0.95, 0.6)}, stroke * 0.8, kIndigo.withAlpha(0.6));
    brush(cr, {P(-0.7, -0.9), P(-0.62, -0.3), P(-0.7, 0.35)}, stroke * 0.5,
          kCeladon.mix(kInk, 0.35).withAlpha(0.85));
  } else if (kind == "peaks") {
    // Ridges seen from the side, peaks from the end.
    brush(cr, {P(-0.95, 0.6), P(-0.6, -0.5), P(-0.3, 0.3)}, stroke, kEmblemInk);
    brush(cr, {P(-0.45, 0.6), P(0, -0.9), P(0.45, 0.6)}, stroke * 1.2, kEmblemInk);
    brush(cr, {P(0.25, 0.6), P(0.6, -0.35), P(0.95, 0.6)}, stroke, kEmblemInk);
  } else if (kind == "petals") {
    // Fallen red petals turning to spring earth.
    brush(cr, {P(-0.95, 0.55), P(0, 0.48), P(0.95, 0.56)}, stroke, kGoldOchre.mix(kInk, 0.4));
    for (int k = 0; k < 5; ++k) {
      cairo_save(cr);
      cairo_translate(cr, cx + (-0.6 + k * 0.3) * u, cy + (-0.5 + 0.2 * (k % 3)) * u);
      cairo_rotate(cr, k * 0.9);
      cairo_scale(cr, 0.16 * u, 0.1 * u);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      // Restored before the fill: cairo keeps the path already transformed, so the ellipse
      // survives, while the next petal starts from an unrotated, unscaled matrix.
      cairo_restore(cr);
      setColour(cr, red.withAlpha(0.8 - k * 0.08));
      cairo_fill(cr);
    }
  }
}

}  // namespace shici::pack::art
