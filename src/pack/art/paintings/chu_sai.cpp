// 出塞: 秦时明月汉时关 — the frontier pass standing in its gap in the mountains under a bright
// moon, its walls climbing the ridges on either side, the far ranges of 阴山 dark beyond, and
// the long road coming up out of the plain to the gate. Night: indigo washes, the moon and one
// watch-fire the only light.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kNight = Colour::hex(0x1E2C46);
const Colour kNightLow = Colour::hex(0x3A4C66);
const Colour kMoon = Colour::hex(0xF2EBCF);
const Colour kRangeDark = Colour::hex(0x26303F);
const Colour kRangeFar = Colour::hex(0x4A5A70);
const Colour kWallMoonlit = Colour::hex(0x8A8F98);
const Colour kRoad = Colour::hex(0xA49C88);

// The sky's lighter patch, the halo, the disc and the moon's element box all follow these two
// values. The hero box in paintChuSai is written out in plain numbers and must be changed by hand
// if the moon moves.
constexpr Pt kMoonAt{1560, 200};
constexpr double kMoonR = 58;

// Heights run from `base` up to `base - height`, as the noise stays in [-1, 1]. `freq` is the
// number of coarsest noise cells across the whole ridge, whatever its width. x1 must be greater
// than x0, and each call takes a full noise table from `rng`, which shifts every later draw.
std::vector<Pt> ridgeOf(Rng& rng, double x0, double x1, double base, double height, double freq) {
  Noise1 n(rng);
  std::vector<Pt> r;
  for (double x = x0; x <= x1 + 1e-9; x += 12) {
    const double u = (x - x0) / (x1 - x0);
    r.push_back({x, base - height * (0.5 + 0.5 * n.fractal(u * freq, 4))});
  }
  return r;
}

void mountainWash(cairo_t* cr, const std::vector<Pt>& ridge, double foot, Colour c,
                  std::uint32_t seed) {
  // The ridge must not be empty, and `foot` must lie below its highest point, or the density
  // further down divides by zero or turns over.
  std::vector<Pt> shape = ridge;
  shape.push_back({ridge.back().x, foot});
  shape.push_back({ridge.front().x, foot});
  WashStyle w;
  w.colour = c;
  w.spread = 5;
  w.rim = 0.4;
  w.granulation = 0.2;
  w.seed = seed;
  double top = 1e9;
  for (const Pt& q : ridge) top = std::min(top, q.y);
  // Fading towards the foot, into the dark of the plain.
  w.density = [=](double, double y) {
    // The top fifth is at full density and the foot keeps 0.2. In the emblem's hills with top -110
    // and foot 10, the wash is full down to y = -86 and fades from there.
    return std::clamp(1.2 - (y - top) / (foot - top), 0.0, 1.0);
  };
  wash(cr, shape, w);
}

// The gate tower: a massive gate with its arch, and a watch-house with a single roof above it.
void gateTower(cairo_t* cr, double cx, double ground, double s, std::uint32_t seed) {
  // The arch, house and roof copy this style and the battlements use it directly, so a change here
  // reaches them all. Seeds up to seed + 8 are taken, which callers should leave free.
  WashStyle base;
  base.colour = kWallMoonlit.mix(kNight, 0.35).withAlpha(0.97);
  base.spread = 1.5;
  base.rim = 0.45;
  base.granulation = 0.7;
  base.seed = seed;
  const double w = 120 * s, h = 110 * s;
  wash(cr,
       {{cx - w, ground},
        {cx - w * 0.92, ground - h},
        {cx + w * 0.92, ground - h},
        {cx + w, ground}},
       base);
  // The arch, black.
  WashStyle arch = base;
  arch.colour = ink(Tone::kJiao, kNight);
  arch.seed = seed + 1;
  wash(
      cr,
      [=](cairo_t* k) {
        cairo_move_to(k, cx - 26 * s, ground);
        cairo_line_to(k, cx - 26 * s, ground - 50 * s);
        // With y pointing down, the arc from pi to 2 pi passes over the top. The opening is 50 +
        // 26 = 76 units high in a wall of 110.
        cairo_arc(k, cx, ground - 50 * s, 26 * s, kPi, 2 * kPi);
        cairo_line_to(k, cx + 26 * s, ground);
        cairo_close_path(k);
      },
      arch);
  for (double y = ground - 14 * s; y > ground - h; y -= 14 * s) {
    stroke(cr, {{cx - w * 0.95, y}, {cx + w * 0.95, y + 1}}, 1.4 * s, ink(Tone::kDan, kNight), 0.8,
           seed + 2);
  }
  // Battlements.
  for (double x = cx - w * 0.9; x < cx + w * 0.9; x += 22 * s) {
    // Each merlon is 13 wide in a step of 22, leaving gaps of 9. At s = 1 that makes ten, from cx
    // - 108 to cx + 103, inside the wall's top, which reaches 110.4 to each side.
    wash(cr,
         {{x, ground - h},
          {x, ground - h - 12 * s},
          {x + 13 * s, ground - h - 12 * s},
          {x + 13 * s, ground - h}},
         base);
  }
  // The watch-house, its window lit.
  const double hw = 70 * s, hh = 46 * s, hy = ground - h - 6 * s;
  WashStyle house = base;
  house.colour = kWallMoonlit.mix(kNight, 0.5).withAlpha(0.97);
  house.seed = seed + 3;
  wash(cr, {{cx - hw, hy}, {cx - hw, hy - hh}, {cx + hw, hy - hh}, {cx + hw, hy}}, house);
  WashStyle lamp;
  lamp.colour = kLamp.withAlpha(0.5);
  lamp.spread = 18 * s;
  lamp.rim = 0;
  lamp.granulation = 0;
  lamp.seed = seed + 4;
  wash(cr, ellipse({cx + 20 * s, hy - hh * 0.5}, 22 * s, 22 * s), lamp);
  // The same style is used twice: first as a wide soft glow, now as the crisp window over it. The
  // spread has to be reset, or the window would blur into its glow.
  lamp.colour = kLamp.withAlpha(0.95);
  lamp.spread = 1.5;
  lamp.seed = seed + 5;
  wash(cr,
       {{cx + 10 * s, hy - 10 * s},
        {cx + 10 * s, hy - 34 * s},
        {cx + 30 * s, hy - 34 * s},
        {cx + 30 * s, hy - 10 * s}},
       lamp);
  // The eaves reach 1.45 times the house's half-width and hang 6 units below its top; the last
  // point, only 4 below, lifts the underside in the middle.
  const double ry = hy - hh;
  WashStyle roof = base;
  roof.colour = ink(Tone::kNong, kNight);
  roof.seed = seed + 6;
  wash(cr,
       {{cx - hw * 1.45, ry + 6 * s},
        {cx - hw * 1.2, ry},
        {cx - hw * 0.6, ry - 34 * s},
        {cx + hw * 0.6, ry - 34 * s},
        {cx + hw * 1.2, ry},
        {cx + hw * 1.45, ry + 6 * s},
        {cx, ry + 4 * s}},
       roof);
  // Moonlight along the roof's ridge and the wall's top.
  stroke(cr, {{cx - hw * 0.6, ry - 34 * s}, {cx + hw * 0.6, ry - 34 * s}}, 2.4 * s,
         kMoon.withAlpha(0.6), 0.4, seed + 7);
  stroke(cr, {{cx - w * 0.92, ground - h}, {cx + w * 0.92, ground - h}}, 2 * s,
         kMoon.withAlpha(0.45), 0.5, seed + 8);
}

// A wall climbing a ridge: its top along `line`, battlements and a watch-tower now and then.
void ridgeWall(cairo_t* cr, const std::vector<Pt>& line, double thick, std::uint32_t seed) {
  Rng rng(seed);
  std::vector<Pt> shape = line;
  // Walking the line backwards, shifted down by `thick`, closes the band without the outline
  // crossing itself.
  for (auto q = line.rbegin(); q != line.rend(); ++q) shape.push_back({q->x, q->y + thick});
  WashStyle w;
  w.colour = kWallMoonlit.mix(kNight, 0.45).withAlpha(0.95);
  w.spread = 1.5;
  w.rim = 0.45;
  w.granulation = 0.6;
  w.seed = seed;
  wash(cr, shape, w);
  stroke(cr, line, 2.2, kMoon.withAlpha(0.4), 0.5, seed + 1);
  // Two battlements stand on each segment, at its start and its middle, so their spacing follows
  // the control points: six points give ten. Writing the test as i + 1 avoids unsigned wraparound
  // on an empty line.
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Pt a = line[i], b = line[i + 1];
    for (double t = 0; t < 1; t += 0.5) {
      const Pt q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      wash(cr,
           {{q.x, q.y},
            {q.x, q.y - thick * 0.35},
            {q.x + thick * 0.35, q.y - thick * 0.35},
            {q.x + thick * 0.35, q.y}},
           w);
    }
  }
}

}  // namespace

Painting paintChuSai(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kNightLow, 0.25));
  // The ridges, hills, ruts and grass draw from this one generator in turn, so adding or removing
  // a draw changes everything after it. Parts seeded by a fixed offset from `seed` are unaffected.
  Rng rng(seed ^ 0xC5A1u);
  {
    Pen cr(cv.paper);
    // The night sky: deep indigo, lighter low down and round the moon.
    WashStyle sky;
    sky.colour = kNight.withAlpha(1);
    sky.spread = 30;
    sky.rim = 0;
    sky.granulation = 0.04;
    sky.seed = seed + 1;
    // Density falls with height down the page and dips round the moon: 0.98 - 0.125 - 0.35 = 0.505
    // at its centre, against about 0.98 in the far top corner. The dip is painted on the paper, so
    // it remains in the background without bodies.
    sky.density = [](double x, double y) {
      const double d = std::hypot(x - kMoonAt.x, y - kMoonAt.y);
      return std::clamp(0.98 - y / 1600 - 0.35 * std::exp(-d / 260), 0.3, 0.98);
    };
    wash(cr, {{-80, -80}, {kW + 80, -80}, {kW + 80, kH + 80}, {-80, kH + 80}}, sky);
  }
  {
    Pen cr(cv.bodies);
    WashStyle halo;
    halo.colour = kMoon.withAlpha(0.22);
    halo.spread = 50;
    halo.rim = 0;
    halo.granulation = 0;
    halo.seed = seed + 2;
    wash(cr, ellipse({kMoonAt.x, kMoonAt.y}, kMoonR * 2.2, kMoonR * 2.2), halo);
    WashStyle disc;
    disc.colour = kMoon.withAlpha(0.97);
    disc.spread = 2.5;
    disc.rim = 0.2;
    disc.granulation = 0.2;
    disc.ragged = 0.1;
    disc.seed = seed + 3;
    wash(cr, ellipse({kMoonAt.x, kMoonAt.y}, kMoonR, kMoonR), disc);
  }
  cv.mark("bright moon",
          {kMoonAt.x - kMoonR, kMoonAt.y - kMoonR, kMoonAt.x + kMoonR, kMoonAt.y + kMoonR});
  {
    Pen cr(cv.land);
    // 阴山: the far ranges, one behind another, moonlit blue fading to dark.
    for (int layer = 0; layer < 3; ++layer) {
      // Each nearer range stands lower, is less tall and more broken, and is darker and more
      // opaque: bases 470, 510, 550 with heights 150, 120, 90.
      const double base = 470 + layer * 40, height = 150 - layer * 30;
      const std::vector<Pt> ridge = ridgeOf(rng, -40, kW + 40, base, height, 6 + 2 * layer);
      mountainWash(cr, ridge, base + 320,
                   kRangeFar.mix(kRangeDark, layer * 0.4).withAlpha(0.55 + layer * 0.15),
                   seed + 10 + layer);
      // Moonlight catches only part of the crest. The slice ends at point 120 at most, while a
      // ridge of this width has over 160 points; a coarser step in ridgeOf could push it past the
      // end.
      stroke(cr, std::vector<Pt>(ridge.begin() + 10, ridge.begin() + 60 + layer * 30), 2,
             kMoon.withAlpha(0.18), 0.6, seed + 20 + layer);
    }
    // The two mountains the pass stands between, dark and near.
    const std::vector<Pt> leftHill{{700, 720},  {780, 600},  {860, 520},  {940, 470},
                                   {1010, 455}, {1080, 480}, {1150, 560}, {1180, 600}};
    const std::vector<Pt> rightHill{{1320, 600}, {1360, 540}, {1420, 470}, {1500, 430},
                                    {1580, 440}, {1680, 500}, {1780, 580}, {1900, 660}};
    for (const auto* h : {&leftHill, &rightHill}) {
      mountainWash(cr, *h, 800, kRangeDark.withAlpha(0.92), static_cast<std::uint32_t>(rng.next()));
      TextureStyle axe;
      axe.colour = ink(Tone::kDan, kNightLow.mix(kMoon, 0.3));
      axe.seed = static_cast<std::uint32_t>(rng.next());
      axe.density = 0.35;
      // mountainWash closes its own copy of the ridge, so the outline is closed again here for the
      // texture.
      std::vector<Pt> shape = *h;
      shape.push_back({h->back().x, 800});
      shape.push_back({h->front().x, 800});
      axeCutStrokes(cr, shape, 1.2, 40, axe);
    }
    // The walls climbing from the gate up both ridges.
    ridgeWall(cr, {{880, 505}, {950, 472}, {1010, 462}, {1080, 490}, {1140, 560}, {1160, 590}}, 20,
              seed + 30);
    // Both walls end at y = 590 near the gate, where the tower drawn later covers their ends.
    ridgeWall(cr, {{1340, 590}, {1380, 540}, {1430, 478}, {1500, 440}, {1580, 448}, {1640, 480}},
              20, seed + 31);
    // The plain before the pass, dark, and the long road coming up out of it: 万里长征.
    WashStyle plain;
    plain.colour = kRangeDark.mix(kNightLow, 0.4).withAlpha(0.9);
    plain.spread = 10;
    plain.rim = 0.2;
    plain.granulation = 0.12;
    plain.seed = seed + 40;
    // Painted after the hills, so that it covers their feet.
    wash(cr,
         {{-60, 690},
          {600, 660},
          {1200, 630},
          {1900, 650},
          {kW + 60, 680},
          {kW + 60, kH + 60},
          {-60, kH + 60}},
         plain);
    std::vector<Pt> a, b;
    for (int i = 0; i <= 120; ++i) {
      const double d = i / 120.0;  // 0 at the gate, 1 at the near edge
      // The power 1.5 crowds the far road together, giving depth: y = 632 and half-width 8 at the
      // gate, about 812 and 40 at d = 0.5, 1140 and 98 at the near edge. The ruts and the grass
      // below repeat these formulas, so all three must change together.
      const double y = 632 + (kH + 60 - 632) * std::pow(d, 1.5);
      const double x = 1250 - 900 * d + 220 * d * std::sin(d * 6);
      const double half = 8 + 90 * std::pow(d, 1.5);
      a.push_back({x - half, y});
      b.push_back({x + half, y});
    }
    std::vector<Pt> road = a;
    // The right edge is added in reverse, so the outline runs down one side and back up the other.
    road.insert(road.end(), b.rbegin(), b.rend());
    WashStyle roadWash;
    roadWash.colour = kRoad.withAlpha(0.55);
    roadWash.spread = 4;
    roadWash.rim = 0.5;
    roadWash.granulation = 0.8;
    roadWash.seed = seed + 41;
    wash(cr, road, roadWash);
    for (int k = 0; k < 24; ++k) {
      const double d = rng.uniform(0.1, 1), y = 632 + (kH + 60 - 632) * std::pow(d, 1.5);
      const double x = 1250 - 900 * d + 220 * d * std::sin(d * 6) + rng.uniform(-40, 40) * d;
      // Length and thickness grow with d, from about 4 px long near the gate to 40 px at the
      // front.
      stroke(cr, {{x - 20 * d, y}, {x + 20 * d, y + 1}}, 1 + 2 * d, ink(Tone::kDan, kNight), 0.8,
             static_cast<std::uint32_t>(rng.next()));
    }
    // Its foot at 636 overlaps the road's start at 632, so the road seems to come out of the arch.
    // The roof's ridge lies at 636 - 110 - 6 - 46 - 34 = 440.
    gateTower(cr, 1250, 636, 1.0, seed + 50);
    cv.mark("frontier pass", {1120, 360, 1380, 640});
    // finish() needs this hero. Its box takes in both the tower and the moon's disc, and stays
    // within kSubjectArea.
    cv.mark("the pass under the moon", {1120, 130, 1630, 640}, true);
    cv.mark("long road", {300, 630, 1300, 1080});
    // Dry grass along the road's edges, silver in the moonlight.
    for (int k = 0; k < 40; ++k) {
      const double d = rng.uniform(0.2, 1), y = 632 + (kH + 60 - 632) * std::pow(d, 1.5);
      const double x =
          1250 - 900 * d + 220 * d * std::sin(d * 6) +
          (rng.chance(0.5) ? 1 : -1) * (8 + 90 * std::pow(d, 1.5) + rng.uniform(5, 30));
      reeds(cr, {x, y}, 20 + 40 * d, 5, rng.uniform(-0.3, 0.3), kWallMoonlit.withAlpha(0.5),
            static_cast<std::uint32_t>(rng.next()));
    }
  }
  // Wider than the stage by 300, which leaves room to drift.
  cv.out.mist = mistVeil(kW + 300, 200, kMoon.mix(kNightLow, 0.5).withAlpha(0.35), seed + 60);
  cv.out.mistY = 520;
  // A thin cloud drifting slowly across below the moon.
  cv.out.moving = Surface(300, 80);
  {
    Pen cr(cv.out.moving);
    WashStyle cloud;
    cloud.colour = kMoon.mix(kNightLow, 0.55).withAlpha(0.45);
    cloud.spread = 10;
    cloud.rim = 0.4;
    cloud.ragged = 0.9;
    cloud.seed = seed + 70;
    // The ellipse covers x 30 to 270 and y 30 to 54, leaving a margin in the sprite for the wash
    // to spread.
    wash(cr, ellipse({150, 42}, 120, 12), cloud);
  }
  // The cloud's upper edge starts at y = 270 and ends at 280, so it passes under the moon, whose
  // disc ends at 258.
  cv.out.movingX = 1240;
  cv.out.movingY = 240;
  cv.out.movingToX = 1400;
  cv.out.movingToY = 250;
  return cv.finish();
}

void emblemChuSai(cairo_t* cr, double cx, double cy, double u) {
  WashStyle night;
  night.colour = kNight.withAlpha(0.85);
  night.spread = 2;
  night.rim = 0.2;
  wash(cr, ellipse({cx, cy}, 0.92 * u, 0.92 * u), night);
  WashStyle moon;
  moon.colour = kMoon.withAlpha(0.95);
  moon.spread = 1;
  moon.rim = 0.2;
  wash(cr, ellipse({cx + 0.4 * u, cy - 0.4 * u}, 0.2 * u, 0.2 * u), moon);
  cairo_save(cr);
  cairo_translate(cr, cx, cy + 0.6 * u);
  cairo_scale(cr, u / 200, u / 200);
  mountainWash(cr, {{-180, 0}, {-150, -60}, {-100, -110}, {-60, -40}, {-40, 0}}, 10,
               kRangeDark.withAlpha(0.95), 3);
  mountainWash(cr, {{40, 0}, {70, -70}, {120, -100}, {170, -30}, {185, 0}}, 10,
               kRangeDark.withAlpha(0.95), 4);
  // Drawn last, to stand in front of both hills in the gap from -40 to 40.
  gateTower(cr, 0, 0, 0.75, 5);
  cairo_restore(cr);
}

}  // namespace shici::pack::art
