// 己亥杂诗 (浩荡离愁白日斜): a traveller leaving on horseback along the road east, his whip
// pointing the way, the white sun low behind him in the west; before him a tree letting fall
// its red petals, which lie on the earth and go back into it. A wide plain seen from a rise,
// the horizon low, the sky large and empty.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kFallenRed = Colour::hex(0xC2463A);
const Colour kFallenDeep = Colour::hex(0x8E3A2E);
const Colour kEarth = Colour::hex(0x9C8460);
const Colour kHorse = Colour::hex(0x6B5440);
const Colour kBark = kInk.mix(Colour::hex(0x4A3324), 0.4);
const Colour kWhiteSun = kWhite.mix(kPaper, 0.15);

void fallenPetal(cairo_t* cr, Pt at, double s, double angle, double sunk, std::uint32_t seed) {
  const Colour c = (seed % 2 ? kFallenRed : kFallenDeep).mix(kEarth, sunk);
  dab(cr, at, {at.x + s * std::cos(angle), at.y + s * std::sin(angle)}, s * 0.75,
      c.withAlpha(0.9 - 0.4 * sunk), seed);
}

// The rider, facing right (east), his whip raised and pointing ahead (吟鞭东指).
void rider(cairo_t* cr, Pt hoof, double s, std::uint32_t seed) {
  cairo_save(cr);
  cairo_translate(cr, hoof.x, hoof.y);
  cairo_scale(cr, s, s);
  const double px = 1.0 / s;
  WashStyle body;
  body.colour = kHorse.withAlpha(0.9);
  body.spread = 1.2;
  body.rim = 0.45;
  body.granulation = 0.3;
  body.seed = seed;
  wash(cr,
       {{-0.42, -0.62}, {-0.2, -0.7}, {0.2, -0.68}, {0.36, -0.6}, {0.34, -0.44}, {-0.36, -0.44}},
       body);
  // Neck and head reaching forward.
  wash(cr, {{0.26, -0.62}, {0.44, -0.92}, {0.58, -0.92}, {0.6, -0.84}, {0.42, -0.7}, {0.36, -0.56}},
       body);
  StrokeStyle leg;
  leg.width = 5 * px;
  leg.colour = ink(Tone::kNong, kHorse);
  leg.dryness = 0.3;
  const double legs[][4] = {{-0.3, -0.46, -0.36, 0},
                            {-0.2, -0.46, -0.12, 0},
                            {0.22, -0.46, 0.3, -0.01},
                            {0.3, -0.46, 0.2, 0}};
  for (int k = 0; k < 4; ++k) {
    leg.seed = seed + 1 + k;
    stroke(cr, {{legs[k][0], legs[k][1]}, {legs[k][2], legs[k][3]}}, leg);
  }
  stroke(cr, {{-0.42, -0.62}, {-0.56, -0.52}, {-0.6, -0.3}}, 5 * px, ink(Tone::kNong), 0.5,
         seed + 6);
  // The rider in a long robe.
  WashStyle robe = body;
  robe.colour = Colour::hex(0x4F6478).withAlpha(0.9);
  robe.seed = seed + 7;
  wash(cr,
       {{-0.16, -0.62}, {-0.12, -1.02}, {0.06, -1.02}, {0.12, -0.62}, {0.02, -0.46}, {-0.2, -0.48}},
       robe);
  dot(cr, {-0.02, -1.1}, 0.07, Colour::hex(0xE0C4A4), seed + 8);
  stroke(cr, {{-0.08, -1.16}, {0.06, -1.18}}, 5 * px, ink(Tone::kJiao), 0, seed + 9);
  // The arm raised and the whip pointing east.
  stroke(cr, {{0.02, -0.94}, {0.2, -1.02}}, 5 * px, Colour::hex(0x4F6478), 0.2, seed + 10);
  StrokeStyle whip;
  whip.width = 2.5 * px;
  whip.colour = ink(Tone::kJiao);
  whip.start = End::kBlunt;
  whip.seed = seed + 11;
  stroke(cr, {{0.2, -1.02}, {0.45, -1.16}, {0.72, -1.2}}, whip);
  cairo_restore(cr);
}

}  // namespace

Painting paintJihaiZashi(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kGoldOchre, 0.05));
  Rng rng(seed ^ 0x1616u);
  const double horizon = 560;
  {
    Pen cr(cv.paper);
    skyWash(cr, Colour::hex(0xC7C9C2).withAlpha(0.35), Colour::hex(0xE8D8B8).withAlpha(0.45),
            horizon, seed);
  }
  {
    // The white sun low in the west (白日斜): white, its halo pale.
    Pen cr(cv.bodies);
    const Pt sun{860, horizon - 90};
    glow(cr, sun, 30, 220, kWhite, 0.5);
    WashStyle disc;
    disc.colour = kWhiteSun.withAlpha(0.97);
    disc.spread = 2;
    disc.rim = 0.1;
    disc.seed = seed + 1;
    wash(
        cr, [&](cairo_t* c) { cairo_arc(c, sun.x, sun.y, 52, 0, 2 * kPi); }, disc);
    cv.mark("white sun", {sun.x - 56, sun.y - 56, sun.x + 56, sun.y + 56});
  }
  {
    Pen cr(cv.land);
    // Far hills low along the horizon, the plain wide before them.
    WashStyle far;
    far.colour = kPaleInk.withAlpha(0.3);
    far.spread = 10;
    far.seed = seed + 2;
    std::vector<Pt> farLine;
    Noise1 noise(rng);
    for (int x = -40; x <= kW + 40; x += 30)
      farLine.push_back({double(x), horizon - 20 - 40 * (0.5 + 0.5 * noise.fractal(x * 0.003, 3))});
    std::vector<Pt> farShape = farLine;
    farShape.push_back({kW + 40.0, horizon + 10});
    farShape.push_back({-40, horizon + 10});
    wash(cr, farShape, far);
    WashStyle plain;
    plain.colour = kEarth.withAlpha(0.35);
    plain.spread = 20;
    plain.rim = 0.1;
    plain.granulation = 0.4;
    plain.seed = seed + 3;
    wash(cr, {{-40, horizon}, {kW + 40.0, horizon}, {kW + 40.0, kH + 40.0}, {-40, kH + 40.0}},
         plain);
    // The road east, from the foot of the picture to the horizon at the right.
    StrokeStyle road;
    road.width = 60;
    road.colour = Colour::hex(0xC9B48A).withAlpha(0.6);
    road.start = End::kBlunt;
    road.dryness = 0.35;
    road.seed = seed + 4;
    stroke(cr, {{700, kH + 20.0}, {900, 820}, {1200, 680}, {1600, 600}, {1900, horizon + 10}},
           road);
    for (int k = 0; k < 30; ++k) {
      const double x = rng.uniform(0, kW), y = rng.uniform(horizon + 20, kH);
      reeds(cr, {x, y}, rng.uniform(16, 40), 4, rng.uniform(-0.3, 0.3),
            Colour::hex(0x8A9A5A).withAlpha(0.55), static_cast<std::uint32_t>(rng.next()));
    }
    // The traveller riding east, whip pointing the way.
    rider(cr, {1130, 690}, 190, seed + 10);
    cv.mark("traveller pointing east", {1010, 440, 1280, 690});
    // The tree letting fall its red petals, and the petals on the earth going back into it
    // (落红不是无情物，化作春泥更护花).
    const std::vector<Pt> trunk{{1700, 660}, {1680, 460}, {1600, 300}, {1480, 200}};
    const std::vector<Pt> tips = branch(cr, trunk, 30, ink(Tone::kJiao, kBark), seed + 20, 6);
    const std::vector<Pt> tips2 = branch(cr, {{1690, 480}, {1780, 360}, {1850, 290}}, 16,
                                         ink(Tone::kJiao, kBark), seed + 21, 3);
    for (const auto* set : {&tips, &tips2}) {
      for (const Pt& t : *set) {
        for (int k = 0; k < 6; ++k)
          blossom5(cr, {t.x + rng.uniform(-34, 34), t.y + rng.uniform(-26, 30)}, rng.uniform(9, 13),
                   rng.uniform(0, kPi), kFallenRed.withAlpha(0.85), kGoldOchre,
                   static_cast<std::uint32_t>(rng.next()));
      }
    }
    for (int k = 0; k < 60; ++k) {
      const Pt at{rng.uniform(1400, 1860), rng.uniform(280, 640)};
      fallenPetal(cr, at, rng.uniform(8, 12), rng.uniform(0, 2 * kPi), 0,
                  static_cast<std::uint32_t>(rng.next()));
    }
    for (int k = 0; k < 160; ++k) {
      const double sunk = rng.uniform(0, 1);
      const Pt at{rng.uniform(1440, 1880), 650 + sunk * 40 + rng.uniform(-12, 12)};
      fallenPetal(cr, at, rng.uniform(7, 10), rng.uniform(-0.4, 0.4), sunk * 0.8,
                  static_cast<std::uint32_t>(rng.next()));
    }
    cv.mark("fallen red petals", {1400, 190, 1860, 700}, true);
  }
  cv.out.mist = mistVeil(kW + 300, kH / 5, kWhite.withAlpha(0.35), seed + 60);
  cv.out.mistY = horizon - 150;
  cv.out.moving = Surface(200, 160);
  {
    Pen cr(cv.out.moving);
    Rng r2(seed ^ 0x99u);
    for (int k = 0; k < 7; ++k)
      fallenPetal(cr, {r2.uniform(20, 180), r2.uniform(20, 140)}, r2.uniform(9, 12),
                  r2.uniform(0, 2 * kPi), 0, static_cast<std::uint32_t>(r2.next()));
  }
  cv.out.movingKind = "petal";
  cv.out.movingX = 1500;
  cv.out.movingY = 260;
  cv.out.movingPath = true;
  cv.out.movingToX = 1470;
  cv.out.movingToY = 500;
  cv.out.movingToAlpha = 0.4;
  return cv.finish();
}

void emblemJihaiZashi(cairo_t* cr, double cx, double cy, double u) {
  dot(cr, {cx - 0.6 * u, cy - 0.55 * u}, 0.2 * u, kWhite, 16);
  stroke(cr, {{cx - u, cy + 0.7 * u}, {cx + u, cy + 0.65 * u}}, 0.06 * u, kEarth, 0.4, 17);
  rider(cr, {cx - 0.2 * u, cy + 0.7 * u}, 0.9 * u, 18);
  Rng rng(19);
  for (int k = 0; k < 9; ++k)
    fallenPetal(cr, {cx + rng.uniform(0.3, 0.95) * u, cy + rng.uniform(-0.6, 0.7) * u}, 0.14 * u,
                rng.uniform(0, 6), k > 5 ? 0.5 : 0, 20 + k);
}

}  // namespace shici::pack::art
