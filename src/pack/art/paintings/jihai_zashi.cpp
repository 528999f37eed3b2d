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
  // The legs on the far side first, paler, one of them stepping forward: the horse walks.
  StrokeStyle leg;
  leg.width = 0.05;
  leg.colour = ink(Tone::kZhong, kHorse);
  leg.start = End::kBlunt;
  leg.end = End::kBlunt;
  leg.press = 0.05;
  leg.lift = 0.1;
  leg.dryness = 0.25;
  auto limb = [&](std::vector<Pt> joints, Colour colour, std::uint32_t k) {
    leg.colour = colour;
    leg.seed = seed + k;
    stroke(cr, joints, leg);
    const Pt hoof = joints.back();
    dab(cr, {hoof.x - 0.035, hoof.y - 0.01}, {hoof.x + 0.045, hoof.y - 0.005}, 0.035,
        ink(Tone::kJiao), seed + 20 + k);
  };
  const Colour far = ink(Tone::kZhong, kHorse), nearLeg = ink(Tone::kNong, kHorse);
  limb({{0.24, -0.5}, {0.34, -0.3}, {0.42, -0.1}, {0.45, -0.02}}, far, 1);
  limb({{-0.22, -0.5}, {-0.17, -0.35}, {-0.25, -0.2}, {-0.23, -0.01}}, far, 2);
  // The barrel of the body: chest, withers, a back that dips to the saddle, a round rump.
  wash(
      cr,
      [](cairo_t* c) {
        cairo_move_to(c, 0.4, -0.6);
        cairo_curve_to(c, 0.38, -0.7, 0.3, -0.74, 0.2, -0.72);
        cairo_curve_to(c, 0.08, -0.69, -0.12, -0.7, -0.3, -0.75);
        cairo_curve_to(c, -0.42, -0.76, -0.5, -0.68, -0.47, -0.58);
        cairo_curve_to(c, -0.46, -0.52, -0.42, -0.48, -0.36, -0.46);
        cairo_curve_to(c, -0.2, -0.42, 0.1, -0.42, 0.28, -0.46);
        cairo_curve_to(c, 0.36, -0.48, 0.41, -0.54, 0.4, -0.6);
        cairo_close_path(c);
      },
      body);
  // The neck arched up and forward, the head bowed a little towards the road.
  wash(
      cr,
      [](cairo_t* c) {
        cairo_move_to(c, 0.18, -0.7);
        cairo_curve_to(c, 0.28, -0.82, 0.38, -0.96, 0.5, -1.0);
        cairo_curve_to(c, 0.56, -1.01, 0.6, -0.96, 0.66, -0.89);
        cairo_curve_to(c, 0.7, -0.85, 0.7, -0.81, 0.65, -0.8);
        cairo_curve_to(c, 0.6, -0.79, 0.56, -0.82, 0.5, -0.84);
        cairo_curve_to(c, 0.46, -0.76, 0.42, -0.66, 0.4, -0.58);
        cairo_close_path(c);
      },
      body);
  // An ear, the mane along the neck, the eye.
  stroke(cr, {{0.5, -0.99}, {0.5, -1.06}}, 0.02, ink(Tone::kNong, kHorse), 0.2, seed + 3);
  for (int k = 0; k < 4; ++k) {
    const double t = k / 3.0;
    const Pt root{0.22 + 0.26 * t, -0.74 - 0.24 * t};
    stroke(cr, {root, {root.x - 0.06, root.y + 0.03}, {root.x - 0.1, root.y + 0.09}}, 0.02,
           ink(Tone::kJiao).withAlpha(0.7), 0.4, seed + 30 + k);
  }
  dot(cr, {0.56, -0.93}, 0.012, ink(Tone::kJiao), seed + 4);
  // The near legs, darker: a foreleg straight under the chest, a hind leg bent at the hock.
  limb({{0.3, -0.5}, {0.32, -0.28}, {0.3, -0.08}, {0.32, -0.01}}, nearLeg, 5);
  limb({{-0.37, -0.52}, {-0.31, -0.35}, {-0.4, -0.2}, {-0.36, -0.01}}, nearLeg, 6);
  // The tail, falling in a few loose strokes.
  for (int k = 0; k < 3; ++k) {
    const double d = k * 0.03;
    stroke(cr, {{-0.45, -0.68}, {-0.55 - d, -0.6}, {-0.58 - d, -0.44}, {-0.56 - d, -0.3 + d}},
           0.03 - 0.005 * k, ink(Tone::kNong), 0.5, seed + 40 + k);
  }
  // The rider seated in a long robe, his knee forward and the hem falling over the flank,
  // a dark boot in the stirrup.
  WashStyle robe = body;
  robe.colour = Colour::hex(0x4F6478).withAlpha(0.9);
  robe.seed = seed + 7;
  wash(
      cr,
      [](cairo_t* c) {
        cairo_move_to(c, -0.12, -1.02);
        cairo_line_to(c, 0.05, -1.02);
        cairo_curve_to(c, 0.08, -0.92, 0.07, -0.8, 0.06, -0.72);
        cairo_curve_to(c, 0.12, -0.7, 0.18, -0.66, 0.17, -0.6);
        cairo_curve_to(c, 0.16, -0.52, 0.14, -0.46, 0.12, -0.42);
        cairo_line_to(c, -0.14, -0.45);
        cairo_curve_to(c, -0.19, -0.56, -0.18, -0.7, -0.16, -0.8);
        cairo_curve_to(c, -0.15, -0.9, -0.14, -0.97, -0.12, -1.02);
        cairo_close_path(c);
      },
      robe);
  dab(cr, {0.1, -0.41}, {0.19, -0.39}, 0.035, ink(Tone::kJiao), seed + 12);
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
  cv.out.movingX = 1500;
  cv.out.movingY = 260;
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
