/*
 * Paints plants out of strokes, dabs and washes. Each painter seeds its own generator from the
 * caller's seed mixed with a constant of its own, and passes fresh numbers from it to the strokes
 * it makes, so the same arguments give the same plant. Adding, removing or moving a random draw
 * therefore changes whatever is drawn after it. branch returns its tips as places to hang leaves
 * or flowers, and treeCrown lays leafCluster over a pale wash.
 */
#include "pack/art/foliage.h"

#include "pack/art/wash.h"

#include <algorithm>
#include <cmath>

namespace shici::pack::art {

namespace {

// Interpolates by point index, not by length, so unevenly spaced points shift the result. With
// four points a share of 0.5 gives index 1.5, halfway between the second and third; a share of 1
// uses the last segment at its full end. Needs at least two points, or the subtraction of 2 wraps
// round.
Pt along(const std::vector<Pt>& p, double share) {
  const double at = std::clamp(share, 0.0, 1.0) * (p.size() - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(at), p.size() - 2);
  const double u = at - i;
  return {p[i].x + (p[i + 1].x - p[i].x) * u, p[i].y + (p[i + 1].y - p[i].y) * u};
}

// With y growing downwards, -kPi / 2 points up and kPi / 2 down. A negative radius gives the point
// on the opposite side, which bud uses for its stalk.
Pt polar(Pt c, double r, double a) {
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

}  // namespace

// Returns the end of the main stroke first, then one tip for each twig in drawing order. A path of
// fewer than two points draws nothing and returns an empty list, which also keeps along() within
// its precondition.
std::vector<Pt> branch(cairo_t* cr, const std::vector<Pt>& path, double width, Colour colour,
                       std::uint32_t seed, int twigs) {
  std::vector<Pt> tips;
  if (path.size() < 2) return tips;
  Rng rng(seed ^ 0xB4A2u);
  StrokeStyle s;
  s.width = width;
  s.colour = colour;
  s.start = End::kBlunt;
  s.end = End::kTaper;
  s.press = 0.04;
  s.lift = 0.7;
  s.tremor = 0.12;
  s.dryness = 0.35;
  s.seed = seed;
  stroke(cr, path, s);
  tips.push_back(path.back());
  for (int k = 0; k < twigs; ++k) {
    const double share = rng.uniform(0.35, 0.85);
    // The second point lies a little further on and serves only to give the branch's local
    // direction, from which the twig turns off by 0.5 to 0.9 radians to either side.
    const Pt a = along(path, share), b = along(path, std::min(1.0, share + 0.05));
    const double dir =
        std::atan2(b.y - a.y, b.x - a.x) + (rng.chance(0.5) ? 1 : -1) * rng.uniform(0.5, 0.9);
    double len = 0;
    // The length is summed along the bends, so a crooked branch gets twigs in proportion to its
    // real length rather than to the distance between its ends.
    for (std::size_t i = 1; i < path.size(); ++i)
      len += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    const double l = len * rng.uniform(0.18, 0.32);
    const Pt mid = polar(a, l * 0.5, dir + rng.uniform(-0.2, 0.2)), end = polar(a, l, dir);
    StrokeStyle t = s;
    // Twigs thin out towards the tip: on a branch 10 wide, one at a share of 0.5 is 10 * 0.5 * 0.6
    // = 3 wide. The rest of the style is copied from the branch.
    t.width = std::max(1.0, width * (1 - share) * 0.6);
    t.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, {a, mid, end}, t);
    tips.push_back(end);
  }
  return tips;
}

// `angle` is the direction of the middle lobe and `size` its length before variation; the stalk
// leaves the other way.
void mapleLeaf5(cairo_t* cr, Pt at, double size, double angle, Colour colour, std::uint32_t seed) {
  Rng rng(seed ^ 0x3A91u);
  // Turns from the middle lobe in radians, paired by index with the lengths below. The last two,
  // at about 100 degrees, point slightly backwards and are the shortest.
  static constexpr double kSpread[] = {0, -0.85, 0.85, -1.75, 1.75};
  static constexpr double kLength[] = {1.0, 0.88, 0.88, 0.55, 0.55};
  // The lobes laid opaque in a group and the group painted once, so that one leaf reads as one
  // wash of colour; the veins go over it.
  cairo_push_group(cr);
  for (int k = 0; k < 5; ++k) {
    const double a = angle + kSpread[k] + rng.uniform(-0.08, 0.08);
    const double l = size * kLength[k] * rng.uniform(0.92, 1.05);
    dab(cr, polar(at, size * 0.08, a), polar(at, l, a), l * 0.5, colour.withAlpha(1),
        static_cast<std::uint32_t>(rng.next()));
  }
  // Fills the notches where the lobes meet at the centre.
  cairo_arc(cr, at.x, at.y, size * 0.2, 0, 2 * kPi);
  setColour(cr, colour.withAlpha(1));
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, colour.a);
  const Colour vein = colour.mix(kInk, 0.45).withAlpha(colour.a * 0.55);
  for (int k = 0; k < 5; ++k) {
    const double a = angle + kSpread[k];
    // The veins skip the lobes' random turn of up to 0.08 radians, and end at 75 % of the nominal
    // length, short of even the shortest lobe's 92 %.
    stroke(cr, {at, polar(at, size * kLength[k] * 0.75, a)}, std::max(0.6, size * 0.035), vein);
  }
  // The stalk, opposite the middle lobe.
  stroke(cr, {at, polar(at, size * 0.45, angle + kPi + rng.uniform(-0.25, 0.25))},
         std::max(0.8, size * 0.06), vein);
}

// Petals are laid opaque in a group and the petal colour's alpha is applied once when the group is
// painted, so overlaps do not show as darker patches. The stamens come after the group and keep
// the alpha of `heart`.
void blossom5(cairo_t* cr, Pt at, double radius, double angle, Colour petal, Colour heart,
              std::uint32_t seed) {
  Rng rng(seed ^ 0xB10Eu);
  cairo_push_group(cr);
  for (int k = 0; k < 5; ++k) {
    const double a = angle + k * 2 * kPi / 5 + rng.uniform(-0.12, 0.12);
    const Pt c = polar(at, radius * 0.5, a);
    // Centred at half the radius and about as wide again, a petal reaches roughly 0.94 to 1.04 of
    // the radius from the middle, before wobble.
    wobblyCircle(cr, c.x, c.y, radius * rng.uniform(0.44, 0.54),
                 static_cast<std::uint32_t>(rng.next()), radius * 0.06);
    setColour(cr, petal.withAlpha(1));
    cairo_fill(cr);
  }
  // Paler towards the heart, where the petal is thinnest.
  cairo_arc(cr, at.x, at.y, radius * 0.38, 0, 2 * kPi);
  setColour(cr, petal.mix(kWhite, 0.45).withAlpha(1));
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, petal.a);
  // Stamens: fine strokes ending in dots.
  const int stamens = 5 + rng.below(3);
  for (int k = 0; k < stamens; ++k) {
    const double a = rng.uniform(0, 2 * kPi), l = radius * rng.uniform(0.3, 0.5);
    const Pt tip = polar(at, l, a);
    stroke(cr, {at, tip}, std::max(0.5, radius * 0.05), heart.withAlpha(heart.a * 0.7));
    dot(cr, tip, std::max(0.6, radius * 0.07), heart, static_cast<std::uint32_t>(rng.next()));
  }
}

// `at` is the foot of the petals and `angle` the way the bud opens; the stalk runs back from there
// by 1.1 radii. The calyx dot comes last to cover the joint between stalk and petals.
void bud(cairo_t* cr, Pt at, double radius, double angle, Colour petal, Colour calyx,
         std::uint32_t seed) {
  Rng rng(seed ^ 0xB0Du);
  const Pt stalk = polar(at, -radius * 1.1, angle);
  stroke(cr, {stalk, at}, std::max(0.8, radius * 0.25), calyx);
  dab(cr, polar(at, -radius * 0.3, angle), polar(at, radius * 1.0, angle + rng.uniform(-0.2, 0.2)),
      radius * 1.3, petal, static_cast<std::uint32_t>(rng.next()));
  if (rng.chance(0.5)) {
    dab(cr, at, polar(at, radius * 0.9, angle + 0.5), radius * 0.9, petal.mix(kWhite, 0.2),
        static_cast<std::uint32_t>(rng.next()));
  }
  dot(cr, polar(at, -radius * 0.35, angle), radius * 0.3, calyx,
      static_cast<std::uint32_t>(rng.next()));
}

// Hangs one strand from each point of `from`. `sway` is the sideways drift as a share of the
// strand's length, its sign choosing the side.
void willowStrands(cairo_t* cr, const std::vector<Pt>& from, double length, double sway,
                   Colour colour, std::uint32_t seed) {
  Rng rng(seed ^ 0x3111u);
  for (const Pt& top : from) {
    const double l = length * rng.uniform(0.6, 1.1), sw = sway * l * rng.uniform(0.6, 1.3);
    // The strand arches out a little before it falls.
    std::vector<Pt> path;
    for (int i = 0; i <= 6; ++i) {
      const double t = i / 6.0;
      // The drift grows with the square of t, so the strand leaves sideways slowly and bends more
      // as it falls; the sine term is zero at both ends. For l = 100 and sw = 20 the offset is 5 +
      // 6 = 11 halfway down and 20 at the tip.
      path.push_back({top.x + sw * t * t + l * 0.06 * std::sin(t * kPi) * (sway >= 0 ? 1 : -1),
                      top.y + l * t});
    }
    StrokeStyle s;
    s.width = std::max(0.8, length * 0.008);
    s.colour = colour.mix(kInk, 0.25);
    s.start = End::kBlunt;
    s.end = End::kTaper;
    s.press = 0.02;
    s.lift = 0.5;
    s.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, path, s);
    // Narrow leaves, thicker along the strand's middle, pointing down and out.
    const int leaves = 8 + rng.below(6);
    for (int k = 0; k < leaves; ++k) {
      const double t = rng.uniform(0.12, 0.98);
      const double y = top.y + l * t, x = top.x + sw * t * t;
      const double side = rng.chance(0.5) ? 1 : -1;
      // Starts from straight down and turns 0.3 to 0.7 radians outwards, to the right when side is
      // 1.
      const double a = kPi / 2 - side * rng.uniform(0.3, 0.7);
      const double ll = length * rng.uniform(0.035, 0.06) * (1.2 - 0.5 * std::abs(t - 0.5));
      dab(cr, {x, y}, polar({x, y}, ll, a), ll * 0.28,
          colour.withAlpha(colour.a * rng.uniform(0.7, 1.0)),
          static_cast<std::uint32_t>(rng.next()));
    }
  }
}

// `dabs` is a rough budget, not an exact count: it is divided by 4 to give the number of fans, so
// 12 makes three, and anything below 4 still makes one.
void leafCluster(cairo_t* cr, Pt at, double radius, int dabs, Colour colour, std::uint32_t seed) {
  Rng rng(seed ^ 0x1EAFu);
  const int groups = std::max(1, dabs / 4);
  for (int g = 0; g < groups; ++g) {
    const Pt c{at.x + rng.uniform(-0.7, 0.7) * radius, at.y + rng.uniform(-0.6, 0.6) * radius};
    const int n = 3 + rng.below(3);
    const double base = -kPi / 2 + rng.uniform(-0.5, 0.5), l = radius * rng.uniform(0.3, 0.45);
    for (int k = 0; k < n; ++k) {
      // Centres the fan on its base direction: three leaves stand at -0.55, 0 and 0.55 radians
      // from it, before the small random turn.
      const double a = base + (k - (n - 1) / 2.0) * 0.55 + rng.uniform(-0.1, 0.1);
      dab(cr, c, polar(c, l * rng.uniform(0.8, 1.1), a), l * 0.42,
          colour.withAlpha(colour.a * rng.uniform(0.75, 1.0)),
          static_cast<std::uint32_t>(rng.next()));
    }
  }
}

void treeCrown(cairo_t* cr, Pt at, double rx, double ry, Colour colour, std::uint32_t seed) {
  Rng rng(seed ^ 0xC20Au);
  std::vector<Pt> lobes;
  const int n = 28;
  const double phase = rng.uniform(0, 2 * kPi);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    // The waves run a whole number of times round the crown, so the outline closes without a step.
    // Together with the jitter they keep the radius between 0.69 and 1.31 of the ellipse.
    const double r = 1 + 0.16 * std::sin(5 * a + phase) + 0.1 * std::sin(9 * a + 2 * phase) +
                     rng.uniform(-0.05, 0.05);
    lobes.push_back({at.x + rx * r * std::cos(a), at.y + ry * r * std::sin(a)});
  }
  WashStyle base;
  base.colour = colour.withAlpha(colour.a * 0.3);
  base.spread = std::max(3.0, rx * 0.12);
  base.rim = 0.2;
  base.granulation = 0.3;
  base.ragged = 0.7;
  base.seed = static_cast<std::uint32_t>(rng.next());
  wash(cr, lobes, base);
  // Follows the crown's size so that large trees do not look bare: 60 by 45 gives 2700 / 180 + 4 =
  // 19 clusters, and the smallest crown still gets 4.
  const int clusters = static_cast<int>(rx * ry / 180) + 4;
  for (int k = 0; k < clusters; ++k) {
    // The square root spreads the clusters evenly over the area; a plain uniform distance would
    // crowd them at the centre.
    const double a = rng.uniform(0, 2 * kPi), d = std::sqrt(rng.uniform());
    const Pt c{at.x + rx * 0.85 * d * std::cos(a), at.y + ry * 0.85 * d * std::sin(a)};
    // 0 at the crown's top and 1 at its foot, so lower clusters take more ink and the tree looks
    // shaded from below. At mid-height the ink share is 0.15 + 0.175 = 0.325.
    const double lower = std::clamp((c.y - (at.y - ry)) / (2 * ry), 0.0, 1.0);
    const Colour tone =
        colour.mix(kInk, 0.15 + 0.35 * lower).withAlpha(colour.a * rng.uniform(0.6, 0.95));
    leafCluster(cr, c, std::max(8.0, std::min(rx, ry) * rng.uniform(0.35, 0.5)), 12, tone,
                static_cast<std::uint32_t>(rng.next()));
  }
}

// `base` is the root on the ground, and `lean` the sideways shift of a tip as a share of its
// height. About a third of `blades` become leafy stems and the rest bare blades: 10 gives 3 and 7.
// Even a count of 0 leaves one stem.
void reeds(cairo_t* cr, Pt base, double height, int blades, double lean, Colour colour,
           std::uint32_t seed) {
  Rng rng(seed ^ 0x4EEDu);
  // Stems first, thin and nearly straight, each with long leaves that spring out and droop.
  const int stems = std::max(1, blades / 3);
  for (int k = 0; k < stems; ++k) {
    const double h = height * rng.uniform(0.6, 1.0);
    const double dx = lean * h * rng.uniform(0.5, 1.2) + rng.uniform(-0.06, 0.06) * h;
    const Pt b{base.x + rng.uniform(-0.2, 0.2) * height, base.y};
    StrokeStyle st;
    st.width = std::max(1.0, height * 0.009);
    st.colour = colour.mix(kInk, 0.15).withAlpha(colour.a * rng.uniform(0.7, 1.0));
    st.start = End::kBlunt;
    st.end = End::kTaper;
    st.press = 0.02;
    st.lift = 0.4;
    st.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, {b, {b.x + dx * 0.3, b.y - h * 0.5}, {b.x + dx, b.y - h}}, st);
    const int leaves = 2 + rng.below(3);
    for (int l = 0; l < leaves; ++l) {
      const double t = rng.uniform(0.2, 0.8), side = rng.chance(0.5) ? 1 : -1;
      // Follows the stem's bend approximately, with the sideways shift growing as the square of
      // the height.
      const Pt at{b.x + dx * t * t, b.y - h * t};
      const double len = height * rng.uniform(0.25, 0.45);
      StrokeStyle lf;
      lf.width = std::max(1.4, height * rng.uniform(0.02, 0.03));
      lf.colour = colour.withAlpha(colour.a * rng.uniform(0.7, 1.0));
      lf.start = End::kTaper;
      lf.end = End::kTaper;
      lf.press = 0.3;
      lf.lift = 0.6;
      lf.dryness = 0.1;
      lf.seed = static_cast<std::uint32_t>(rng.next());
      // The leaf climbs to 0.45 of its length, then sinks to 0.1 above where it started, which
      // makes the droop.
      stroke(cr,
             {at,
              {at.x + side * len * 0.45, at.y - len * 0.45},
              {at.x + side * len * 0.85, at.y - len * 0.35},
              {at.x + side * len, at.y - len * 0.1}},
             lf);
    }
  }
  // Blades rising from the root, some broken over.
  for (int k = 0; k < blades - stems; ++k) {
    const double h = height * rng.uniform(0.3, 0.75);
    const double dx = lean * h * rng.uniform(0.4, 1.4) + rng.uniform(-0.35, 0.35) * h;
    const Pt b{base.x + rng.uniform(-0.15, 0.15) * height, base.y};
    std::vector<Pt> path{b, {b.x + dx * 0.25, b.y - h * 0.5}, {b.x + dx, b.y - h}};
    // A broken blade folds at 80 % of its height and hangs to 60 %, falling to the side it leans.
    // With h = 100 and dx = 20 the fold is at (16, -80) and the tip at (51, -60) from the root.
    if (rng.chance(0.3)) {
      path.back() = {b.x + dx * 0.8, b.y - h * 0.8};
      path.push_back({b.x + dx * 0.8 + (dx >= 0 ? 1 : -1) * h * 0.35, b.y - h * 0.6});
    }
    StrokeStyle s;
    s.width = std::max(1.2, height * rng.uniform(0.018, 0.03));
    s.colour = colour.withAlpha(colour.a * rng.uniform(0.6, 1.0));
    s.start = End::kBlunt;
    s.end = End::kTaper;
    s.press = 0.05;
    s.lift = 0.75;
    s.dryness = 0.15;
    s.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, path, s);
  }
}

}  // namespace shici::pack::art
