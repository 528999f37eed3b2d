// 使至塞上: 大漠孤烟直，长河落日圆. Level distance over the desert: a low horizon, one
// beacon tower with its smoke standing straight up into a still sky, the long river winding
// across the sand towards the round setting sun, and wild geese flying into the far sky.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kSand = Colour::hex(0xD2B27A);
const Colour kDuneShade = Colour::hex(0xA7834F);
const Colour kDuskGlow = Colour::hex(0xEBC08A);
// A warm orange-red for the sun, well away from the interface's seal red.
const Colour kSettingSun = Colour::hex(0xE2672C);
const Colour kRiver = Colour::hex(0xA9BCC0);
const Colour kSmoke = Colour::hex(0x7D7A74);
const Colour kEarth = Colour::hex(0x7A5A3A);

constexpr double kHorizon = 600;
constexpr double kSmokeX = 1090;

void beaconTower(cairo_t* cr, double x, double ground, double h, std::uint32_t seed) {
  // A tapering tower of rammed earth, its top a little platform where the fire burns.
  const std::vector<Pt> body{{x - h * 0.2, ground},
                             {x - h * 0.13, ground - h},
                             {x + h * 0.13, ground - h},
                             {x + h * 0.2, ground}};
  WashStyle earth;
  earth.colour = kEarth.withAlpha(0.75);
  earth.spread = 2;
  earth.rim = 0.5;
  earth.granulation = 0.8;
  earth.seed = seed;
  wash(cr, body, earth);
  WashStyle lit = earth;
  lit.colour = kDuskGlow.withAlpha(0.5);
  lit.seed = seed + 1;
  wash(cr,
       {{x + h * 0.02, ground},
        {x + h * 0.02, ground - h},
        {x + h * 0.13, ground - h},
        {x + h * 0.2, ground}},
       lit);
  StrokeStyle edge;
  edge.width = 3.5;
  edge.colour = ink(Tone::kNong, kEarth.mix(kInk, 0.5));
  edge.dryness = 0.6;
  edge.seed = seed + 2;
  stroke(cr, {{x - h * 0.2, ground}, {x - h * 0.13, ground - h}}, edge);
  edge.seed = seed + 3;
  stroke(cr, {{x - h * 0.16, ground - h}, {x + h * 0.16, ground - h + 1}}, edge);
  for (int k = 1; k < 5; ++k) {
    const double y = ground - h * k / 5;
    const double half = h * (0.2 - 0.07 * k / 5);
    stroke(cr, {{x - half + 2, y}, {x + half - 4, y + 1}}, 1.6,
           ink(Tone::kDan, kEarth.mix(kInk, 0.4)), 0.8, seed + 4 + k);
  }
  dot(cr, {x, ground - h - 3}, 5, Colour::hex(0xE8923A).withAlpha(0.9), seed + 10);
}

// The smoke: a column standing straight up, thin at the fire, widening and paling slowly.
void smokeColumn(cairo_t* cr, double x, double from, double to, double alpha, std::uint32_t seed,
                 double width = 56) {
  WashStyle smoke;
  smoke.colour = kSmoke.withAlpha(alpha);
  smoke.spread = std::max(1.5, width / 5);
  smoke.rim = 0.25;
  smoke.granulation = 0.2;
  smoke.ragged = 0.7;
  smoke.seed = seed;
  smoke.density = [=](double, double y) {
    return 0.35 + 0.65 * std::clamp((y - to) / (from - to), 0.0, 1.0);
  };
  std::vector<Pt> left, right;
  Rng r(seed);
  Noise1 n(r);
  for (int i = 0; i <= 24; ++i) {
    const double t = i / 24.0, y = from + (to - from) * t;
    const double half = width * (0.14 + 0.22 * t * t), wob = width * 0.12 * n.at(t * 5);
    left.push_back({x - half + wob, y});
    right.push_back({x + half + wob, y});
  }
  std::vector<Pt> outline = left;
  outline.insert(outline.end(), right.rbegin(), right.rend());
  wash(cr, outline, smoke);
}

}  // namespace

Painting paintShizhiSaishang(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kDuskGlow, 0.12));
  Rng rng(seed ^ 0x5A5Eu);
  // The sun on its own layer, low over the horizon where the river runs towards it.
  const Pt sun{1560, kHorizon - 70};
  const double sunR = 62;
  {
    Pen cr(cv.bodies);
    WashStyle glow;
    glow.colour = kDuskGlow.withAlpha(0.35);
    glow.spread = 60;
    glow.rim = 0;
    glow.granulation = 0;
    glow.seed = seed + 1;
    wash(cr, ellipse({sun.x, sun.y}, sunR * 2.4, sunR * 2.4), glow);
    WashStyle disc;
    disc.colour = kSettingSun.withAlpha(0.95);
    disc.spread = 3;
    disc.rim = 0.35;
    disc.granulation = 0.25;
    disc.ragged = 0.15;
    disc.seed = seed + 2;
    wash(cr, ellipse({sun.x, sun.y}, sunR, sunR), disc);
  }
  cv.mark("setting sun", {sun.x - sunR, sun.y - sunR, sun.x + sunR, sun.y + sunR});
  // The sky on the paper itself, under the sun.
  skyWash(Pen(cv.paper), kPaper.withAlpha(0), kDuskGlow.withAlpha(0.55), kHorizon, seed);
  {
    Pen cr(cv.land);
    // A warm dusk low in the sky, paper high up: the sky is still, so the smoke stands straight.
    // Far dunes along the horizon, pale.
    for (int layer = 0; layer < 3; ++layer) {
      std::vector<Pt> ridge;
      Noise1 n(rng);
      const double base = kHorizon + layer * 60, rise = 26 + layer * 26;
      for (int x = -40; x <= kW + 40; x += 20) {
        const double u = x / double(kW);
        ridge.push_back(
            {double(x), base - rise * (0.5 + 0.5 * n.fractal(u * (3 + layer) + layer, 2))});
      }
      std::vector<Pt> shape = ridge;
      shape.push_back({kW + 40.0, kH + 40.0});
      shape.push_back({-40, kH + 40.0});
      WashStyle dune;
      dune.colour = kSand.mix(kDuneShade, 0.2 * layer).withAlpha(0.3 + 0.18 * layer);
      dune.spread = 10;
      dune.rim = 0.4;
      dune.granulation = 0.7;
      dune.seed = seed + 10 + layer;
      dune.density = [base](double, double y) {
        return std::clamp(1 - (y - base) / 260, 0.35, 1.0);
      };
      wash(cr, shape, dune);
      StrokeStyle crest;
      crest.width = 3 + layer;
      crest.colour = ink(Tone::kDan, kDuneShade.mix(kInk, 0.3));
      crest.start = End::kTaper;
      crest.dryness = 0.7;
      crest.seed = seed + 20 + layer;
      std::vector<Pt> part(ridge.begin() + 5 + layer * 7, ridge.begin() + 40 + layer * 9);
      stroke(cr, part, crest);
    }
    // The long river: winding out of the far distance under the sun towards us, wider as it
    // nears, its bends pressed flat by the distance.
    {
      std::vector<Pt> a, b;
      for (int i = 0; i <= 160; ++i) {
        const double d = i / 160.0;  // 0 at the horizon, 1 at the near edge
        const double y = kHorizon + 6 + (kH + 80 - kHorizon) * std::pow(d, 1.7);
        const double x = 1560 - d * 1100 + 260 * d * std::sin(d * 8.5 + 0.4);
        const double half = 3 + 120 * std::pow(d, 1.6);
        a.push_back({x - half, y - half * 0.08});
        b.push_back({x + half, y + half * 0.08});
      }
      std::vector<Pt> outline = a;
      outline.insert(outline.end(), b.rbegin(), b.rend());
      WashStyle river;
      river.colour = kRiver.withAlpha(0.8);
      river.spread = 5;
      river.rim = 0.5;
      river.granulation = 0.1;
      river.seed = seed + 30;
      wash(cr, outline, river);
      // The water lit from the sky along its middle.
      std::vector<Pt> lit;
      for (std::size_t i = 0; i < a.size(); ++i) {
        lit.push_back({a[i].x + (b[i].x - a[i].x) * 0.3, a[i].y + (b[i].y - a[i].y) * 0.3});
      }
      for (std::size_t i = a.size(); i-- > 0;) {
        lit.push_back({a[i].x + (b[i].x - a[i].x) * 0.65, a[i].y + (b[i].y - a[i].y) * 0.65});
      }
      WashStyle sheen = river;
      sheen.colour = kDuskGlow.mix(kWhite, 0.4).withAlpha(0.45);
      sheen.spread = 10;
      sheen.rim = 0;
      sheen.seed = seed + 32;
      wash(cr, lit, sheen);
      // The sun's gleam down the far reach, warm, breaking into short strokes.
      for (int i = 2; i < 60; i += 3) {
        const double d = i / 160.0;
        const double y = kHorizon + 6 + (kH + 80 - kHorizon) * std::pow(d, 1.7);
        const double x = 1560 - d * 1100 + 260 * d * std::sin(d * 8.5 + 0.4);
        const double half = (3 + 120 * std::pow(d, 1.6)) * rng.uniform(0.4, 0.8);
        stroke(cr, {{x - half, y}, {x + half, y + 0.5}}, 2 + 6 * d,
               kSettingSun.withAlpha(0.55 - d * 1.2), 0.5, static_cast<std::uint32_t>(rng.next()));
      }
      StrokeStyle bank;
      bank.width = 3.5;
      bank.colour = ink(Tone::kDan, kDuneShade.mix(kInk, 0.4));
      bank.start = End::kTaper;
      bank.dryness = 0.7;
      for (const auto* side : {&a, &b}) {
        for (std::size_t from = 20; from + 12 < side->size(); from += 24) {
          bank.seed = static_cast<std::uint32_t>(rng.next());
          bank.width = 2 + 4 * from / 160.0;
          stroke(cr, std::vector<Pt>(side->begin() + from, side->begin() + from + 18), bank);
        }
      }
    }
    cv.mark("long river", {0, 600, 1700, 1080});
    // The beacon and its smoke, straight up into the still sky: 大漠孤烟直.
    const double ground = kHorizon + 38;
    beaconTower(cr, kSmokeX, ground, 150, seed + 40);
    smokeColumn(cr, kSmokeX, ground - 154, 120, 0.5, seed + 41);
    cv.mark("beacon smoke", {kSmokeX - 50, 90, kSmokeX + 50, ground}, true);
    // Wild geese flying into the far sky: 归雁入胡天.
    for (int k = 0; k < 7; ++k) {
      const Pt g{1320 + k * 46.0 + rng.uniform(-6, 6), 250 - k * 18.0 - (k % 2) * 10};
      const double w = 15 - k * 0.8;
      stroke(cr, {{g.x - w, g.y + 2}, {g.x - w * 0.4, g.y - w * 0.25}, g}, 2.6, ink(Tone::kNong),
             0.2, rng.next() & 0xFFFF);
      stroke(cr, {g, {g.x + w * 0.5, g.y - w * 0.3}, {g.x + w, g.y - 1}}, 2.6, ink(Tone::kNong),
             0.2, rng.next() & 0xFFFF);
    }
    cv.mark("geese", {1290, 110, 1660, 270});
    // A few clumps of camel-thorn on the near sand: the desert is bare.
    for (int k = 0; k < 6; ++k) {
      const Pt at{rng.uniform(60, 1860), rng.uniform(800, 1040)};
      StrokeStyle scrub;
      scrub.colour = ink(Tone::kZhong, kDuneShade.mix(kInk, 0.5));
      scrub.start = End::kBlunt;
      scrub.dryness = 0.8;
      for (int b2 = 0; b2 < 9; ++b2) {
        const double a2 = -kPi / 2 + rng.uniform(-1.2, 1.2), l = rng.uniform(16, 36);
        scrub.width = rng.uniform(2, 3.5);
        scrub.seed = static_cast<std::uint32_t>(rng.next());
        stroke(cr,
               {at,
                {at.x + std::cos(a2) * l * 0.5, at.y + std::sin(a2) * l * 0.6},
                {at.x + std::cos(a2) * l, at.y + std::sin(a2) * l}},
               scrub);
      }
      stroke(cr, {{at.x - 30, at.y + 2}, {at.x + 34, at.y + 3}}, 3, ink(Tone::kDan, kDuneShade),
             0.7, static_cast<std::uint32_t>(rng.next()));
    }
  }
  cv.out.mist = mistVeil(kW + 300, 180, kDuskGlow.mix(kWhite, 0.5).withAlpha(0.5), seed + 60);
  cv.out.mistY = kHorizon - 110;
  // A breath of smoke rising slowly off the column's top and thinning into the still air.
  cv.out.moving = Surface(120, 140);
  {
    Pen cr(cv.out.moving);
    WashStyle puff;
    puff.colour = kSmoke.withAlpha(0.3);
    puff.spread = 12;
    puff.rim = 0.2;
    puff.ragged = 0.8;
    puff.seed = seed + 42;
    wash(cr, ellipse({60, 70}, 22, 40), puff);
  }
  cv.out.movingX = kSmokeX - 60;
  cv.out.movingY = 110;
  cv.out.movingToX = kSmokeX - 60;
  cv.out.movingToY = -10;
  cv.out.movingToAlpha = 0.0;
  return cv.finish();
}

void emblemShizhiSaishang(cairo_t* cr, double cx, double cy, double u) {
  WashStyle disc;
  disc.colour = kSettingSun.withAlpha(0.85);
  disc.spread = 1.5;
  disc.rim = 0.4;
  wash(cr, ellipse({cx + 0.5 * u, cy + 0.05 * u}, 0.28 * u, 0.28 * u), disc);
  StrokeStyle sand;
  sand.width = 0.1 * u;
  sand.colour = ink(Tone::kZhong, kDuneShade);
  sand.start = End::kTaper;
  sand.dryness = 0.5;
  stroke(cr, {{cx - 0.95 * u, cy + 0.45 * u}, {cx, cy + 0.36 * u}, {cx + 0.95 * u, cy + 0.42 * u}},
         sand);
  beaconTower(cr, cx - 0.3 * u, cy + 0.4 * u, 0.4 * u, 7);
  smokeColumn(cr, cx - 0.3 * u, cy - 0.02 * u, cy - 0.95 * u, 0.6, 8, 0.3 * u);
}

}  // namespace shici::pack::art
