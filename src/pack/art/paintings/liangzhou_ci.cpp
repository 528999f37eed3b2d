// 凉州词: 葡萄美酒夜光杯，欲饮琵琶马上催. Near us on the sand, the night-glowing cup of jade
// full of grape wine, a bunch of grapes, and a pipa laid against the dune; beyond, the desert
// at dusk, and on the far ridge a rider on horseback with his banner, calling to battle.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kDuskViolet = Colour::hex(0x6A6486);
const Colour kDuskRose = Colour::hex(0xE3A07E);
const Colour kDuneLight = Colour::hex(0xD6AE78);
const Colour kDuneShadow = Colour::hex(0x8E6E72);
const Colour kJade = Colour::hex(0xB9D6BF);
const Colour kJadeDeep = Colour::hex(0x5F8F74);
const Colour kWine = Colour::hex(0x5E1B3C);
const Colour kGrape = Colour::hex(0x4F2E5E);
const Colour kRosewood = Colour::hex(0x7A4A2C);
const Colour kSoundboard = Colour::hex(0xDDBD8C);

constexpr double kHorizon = 430;

// The pipa, its bottom at `foot`, leaning along `angle` (radians from upright, to the right).
void pipa(cairo_t* cr, Pt foot, double len, double angle, std::uint32_t seed) {
  cairo_save(cr);
  cairo_translate(cr, foot.x, foot.y);
  cairo_rotate(cr, angle);
  const double body = len * 0.62, w = len * 0.42, neck = len * 0.26;
  auto bodyPath = [=](cairo_t* k) {
    cairo_move_to(k, 0, 0);
    cairo_curve_to(k, -w * 0.62, 0, -w * 0.58, -body * 0.55, -w * 0.09, -body);
    cairo_line_to(k, w * 0.09, -body);
    cairo_curve_to(k, w * 0.58, -body * 0.55, w * 0.62, 0, 0, 0);
    cairo_close_path(k);
  };
  WashStyle wood;
  wood.colour = kRosewood.withAlpha(0.95);
  wood.spread = 2;
  wood.rim = 0.5;
  wood.granulation = 0.3;
  wood.seed = seed;
  wash(cr, bodyPath, wood);
  // The soundboard, paler, inside the rim.
  WashStyle board = wood;
  board.colour = kSoundboard.withAlpha(0.95);
  board.seed = seed + 1;
  cairo_save(cr);
  cairo_scale(cr, 0.88, 0.94);
  cairo_translate(cr, 0, -body * 0.02);
  wash(cr, bodyPath, board);
  cairo_restore(cr);
  // Neck and the pegbox bent back, with its pegs.
  WashStyle neckWash = wood;
  neckWash.seed = seed + 2;
  wash(cr,
       {{-w * 0.08, -body + 4},
        {-w * 0.06, -body - neck},
        {w * 0.06, -body - neck},
        {w * 0.08, -body + 4}},
       neckWash);
  wash(cr,
       {{-w * 0.06, -body - neck},
        {-w * 0.02, -body - neck - len * 0.14},
        {w * 0.12, -body - neck - len * 0.12},
        {w * 0.06, -body - neck}},
       neckWash);
  for (int k = 0; k < 2; ++k) {
    const double y = -body - neck - len * (0.04 + 0.05 * k);
    stroke(cr, {{-w * 0.16, y}, {w * 0.2, y + 2}}, len * 0.018,
           ink(Tone::kNong, kRosewood.mix(kInk, 0.5)), 0, seed + 3 + k);
  }
  // Frets on the neck and the upper board, the bridge, the crescent sound holes and the strings.
  for (int k = 0; k < 4; ++k) {
    const double y = -body - neck * (0.2 + 0.22 * k);
    stroke(cr, {{-w * 0.08, y}, {w * 0.08, y}}, len * 0.012, kSoundboard.mix(kWhite, 0.3), 0,
           seed + 6 + k);
  }
  for (int k = 0; k < 5; ++k) {
    const double y = -body * (0.97 - 0.07 * k), half = w * (0.07 + 0.03 * k);
    stroke(cr, {{-half, y}, {half, y}}, len * 0.01, ink(Tone::kZhong, kRosewood), 0, seed + 10 + k);
  }
  stroke(cr, {{-w * 0.18, -body * 0.16}, {w * 0.18, -body * 0.16}}, len * 0.03,
         ink(Tone::kJiao, kRosewood), 0, seed + 16);
  for (double side : {-1.0, 1.0}) {
    stroke(cr,
           {{side * w * 0.22, -body * 0.55},
            {side * w * 0.26, -body * 0.5},
            {side * w * 0.24, -body * 0.44}},
           len * 0.012, ink(Tone::kNong), 0, seed + 17);
  }
  for (int k = 0; k < 4; ++k) {
    const double x0 = (k - 1.5) * w * 0.06, x1 = (k - 1.5) * w * 0.03;
    stroke(cr, {{x0, -body * 0.16}, {x1, -body - neck}}, std::max(0.7, len * 0.004),
           kWhite.withAlpha(0.7), 0, seed + 20 + k);
  }
  StrokeStyle rim;
  rim.width = len * 0.012;
  rim.colour = ink(Tone::kNong, kRosewood.mix(kInk, 0.6));
  rim.start = End::kTaper;
  rim.dryness = 0.3;
  rim.seed = seed + 30;
  stroke(cr, {{-w * 0.09, -body}, {-w * 0.5, -body * 0.5}, {-w * 0.42, -body * 0.1}, {0, 0}}, rim);
  cairo_restore(cr);
}

// The jade cup: a shallow bowl on a low ring foot, its wine dark with a gleam.
void jadeCup(cairo_t* cr, Pt base, double w, std::uint32_t seed) {
  const double h = w * 0.55;
  WashStyle jade;
  jade.colour = kJade.withAlpha(0.9);
  jade.spread = 1.5;
  jade.rim = 0.6;
  jade.granulation = 0.35;
  jade.seed = seed;
  // The glow of the cup at dusk, on the sand round it.
  WashStyle glow = jade;
  glow.colour = kJade.mix(kWhite, 0.4).withAlpha(0.35);
  glow.spread = w * 0.25;
  glow.rim = 0;
  glow.seed = seed + 1;
  wash(cr, ellipse({base.x, base.y - h * 0.5}, w * 0.8, h * 0.9), glow);
  // Foot ring, bowl.
  wash(cr,
       {{base.x - w * 0.16, base.y},
        {base.x - w * 0.12, base.y - h * 0.16},
        {base.x + w * 0.12, base.y - h * 0.16},
        {base.x + w * 0.16, base.y}},
       jade);
  wash(
      cr,
      [=](cairo_t* k) {
        cairo_move_to(k, base.x - w * 0.5, base.y - h);
        cairo_curve_to(k, base.x - w * 0.48, base.y - h * 0.3, base.x - w * 0.2, base.y - h * 0.14,
                       base.x, base.y - h * 0.14);
        cairo_curve_to(k, base.x + w * 0.2, base.y - h * 0.14, base.x + w * 0.48, base.y - h * 0.3,
                       base.x + w * 0.5, base.y - h);
        cairo_close_path(k);
      },
      jade);
  // The jade's veins and its shadowed side.
  WashStyle shade = jade;
  shade.colour = kJadeDeep.withAlpha(0.4);
  shade.seed = seed + 2;
  wash(cr,
       {{base.x + w * 0.1, base.y - h * 0.95},
        {base.x + w * 0.49, base.y - h * 0.98},
        {base.x + w * 0.4, base.y - h * 0.4},
        {base.x + w * 0.12, base.y - h * 0.18}},
       shade);
  stroke(cr,
         {{base.x - w * 0.3, base.y - h * 0.8},
          {base.x - w * 0.1, base.y - h * 0.55},
          {base.x + w * 0.15, base.y - h * 0.5}},
         std::max(0.8, w * 0.01), kJadeDeep.withAlpha(0.35), 0.5, seed + 3);
  // The wine's surface, and its gleam.
  WashStyle wine = jade;
  wine.colour = kWine.withAlpha(0.92);
  wine.rim = 0.4;
  wine.seed = seed + 4;
  wash(cr, ellipse({base.x, base.y - h}, w * 0.47, h * 0.16), wine);
  stroke(cr, {{base.x - w * 0.25, base.y - h * 1.04}, {base.x - w * 0.05, base.y - h * 1.07}},
         w * 0.03, kDuskRose.mix(kWhite, 0.5).withAlpha(0.8), 0, seed + 5);
  StrokeStyle lip;
  lip.width = std::max(1.0, w * 0.018);
  lip.colour = kJadeDeep.withAlpha(0.8);
  lip.start = End::kTaper;
  lip.end = End::kTaper;
  lip.seed = seed + 6;
  cairo_save(cr);
  cairo_translate(cr, base.x, base.y - h);
  cairo_scale(cr, w * 0.5, h * 0.18);
  std::vector<Pt> ellipse;
  for (int i = 0; i <= 24; ++i) ellipse.push_back({std::cos(i * kPi / 12), std::sin(i * kPi / 12)});
  lip.width /= w * 0.3;
  stroke(cr, ellipse, lip);
  cairo_restore(cr);
}

void grapes(cairo_t* cr, Pt top, double r, std::uint32_t seed) {
  Rng rng(seed);
  stroke(cr, {{top.x, top.y - r * 2}, {top.x + r * 0.3, top.y - r * 0.6}, top}, r * 0.3,
         ink(Tone::kNong, Colour::hex(0x5A4A2A)), 0.3, seed);
  const int rows[] = {4, 4, 3, 3, 2, 1};
  for (int row = 0; row < 6; ++row) {
    for (int k = 0; k < rows[row]; ++k) {
      const Pt c{top.x + (k - (rows[row] - 1) / 2.0) * r * 1.7 + rng.uniform(-0.2, 0.2) * r,
                 top.y + r * (0.8 + row * 1.45)};
      WashStyle g;
      g.colour = kGrape.mix(kWine, rng.uniform(0, 0.5)).withAlpha(0.9);
      g.spread = 1;
      g.rim = 0.6;
      g.granulation = 0.3;
      g.seed = static_cast<std::uint32_t>(rng.next());
      wash(cr, ellipse({c.x, c.y}, r, r), g);
      dot(cr, {c.x - r * 0.35, c.y - r * 0.35}, r * 0.18, kWhite.withAlpha(0.6),
          static_cast<std::uint32_t>(rng.next()));
    }
  }
}

// A rider at the gallop with a banner, in ink against the dusk: `s` is his height.
void rider(cairo_t* cr, Pt feet, double s, std::uint32_t seed) {
  const Colour c = ink(Tone::kJiao, Colour::hex(0x2A2230));
  WashStyle horse;
  horse.colour = c;
  horse.spread = 1;
  horse.rim = 0.3;
  horse.seed = seed;
  auto P = [&](double x, double y) { return Pt{feet.x + x * s, feet.y - y * s}; };
  // The horse's body and neck, its head stretched forward.
  wash(cr,
       {P(-0.45, 0.55), P(-0.3, 0.68), P(0.2, 0.68), P(0.35, 0.78), P(0.5, 0.9), P(0.62, 0.86),
        P(0.5, 0.7), P(0.34, 0.5), P(-0.36, 0.46)},
       horse);
  StrokeStyle leg;
  leg.width = s * 0.06;
  leg.colour = c;
  leg.start = End::kBlunt;
  leg.seed = seed + 1;
  stroke(cr, {P(0.3, 0.5), P(0.5, 0.3), P(0.62, 0.18)}, leg);
  stroke(cr, {P(0.22, 0.5), P(0.3, 0.25), P(0.2, 0.05)}, leg);
  stroke(cr, {P(-0.3, 0.5), P(-0.45, 0.3), P(-0.62, 0.2)}, leg);
  stroke(cr, {P(-0.22, 0.5), P(-0.2, 0.25), P(-0.3, 0.02)}, leg);
  stroke(cr, {P(-0.44, 0.6), P(-0.6, 0.62), P(-0.72, 0.5)}, s * 0.07, c, 0.4,
         seed + 2);  // the tail streaming
  // The rider leaning forward, his banner on a pole.
  wash(cr, {P(-0.08, 0.66), P(-0.02, 1.0), P(0.1, 1.04), P(0.16, 0.9), P(0.12, 0.66)}, horse);
  dot(cr, P(0.1, 1.12), s * 0.07, c, seed + 3);
  stroke(cr, {P(-0.05, 0.7), P(-0.25, 1.5)}, s * 0.025, c, 0, seed + 4);
  WashStyle banner = horse;
  banner.colour = Colour::hex(0xC0743A).withAlpha(0.9);
  banner.seed = seed + 5;
  wash(cr, {P(-0.25, 1.5), P(-0.62, 1.44), P(-0.52, 1.34), P(-0.66, 1.24), P(-0.21, 1.3)}, banner);
}

}  // namespace

Painting paintLiangzhouCi(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kDuskRose, 0.1));
  Rng rng(seed ^ 0x11A6u);
  // Dusk: violet overhead, rose and amber low over the desert.
  skyWash(Pen(cv.paper), kDuskViolet.withAlpha(0.55), kDuskRose.withAlpha(0.6), kHorizon, seed);
  {
    Pen cr(cv.land);
    // Dunes, far to near: lit on their western faces, violet in their shadows.
    for (int layer = 0; layer < 4; ++layer) {
      Noise1 n(rng);
      std::vector<Pt> crest;
      const double base = kHorizon + layer * 70, rise = 40 + layer * 30;
      for (int x = -40; x <= kW + 40; x += 16) {
        const double u = x / double(kW);
        crest.push_back(
            {double(x), base - rise * (0.5 + 0.5 * n.fractal(u * (2 + layer) + layer * 2.3, 3))});
      }
      std::vector<Pt> shape = crest;
      shape.push_back({kW + 40.0, kH + 60.0});
      shape.push_back({-40, kH + 60.0});
      WashStyle light;
      light.colour = kDuneLight.mix(kDuskRose, 0.3 - layer * 0.07).withAlpha(0.45 + layer * 0.12);
      light.spread = 8;
      light.rim = 0.45;
      light.granulation = 0.6;
      light.seed = seed + 10 + layer;
      wash(cr, shape, light);
      StrokeStyle line;
      line.width = 2 + layer;
      line.colour = ink(Tone::kDan, kDuneShadow.mix(kInk, 0.4));
      line.start = End::kTaper;
      line.dryness = 0.7;
      line.seed = seed + 30 + layer;
      const std::size_t from = 4 + rng.below(20);
      stroke(cr,
             std::vector<Pt>(crest.begin() + from,
                             crest.begin() + std::min(crest.size(), from + 30 + 10 * layer)),
             line);
    }
    // Ripples the wind has left on the near sand.
    for (int k = 0; k < 26; ++k) {
      const double y = rng.uniform(760, 1060), x = rng.uniform(-40, 1860), l = rng.uniform(80, 220);
      StrokeStyle ripple;
      ripple.width = rng.uniform(1.5, 2.8);
      ripple.colour = ink(Tone::kQing, kDuneShadow.mix(kInk, 0.3));
      ripple.start = End::kTaper;
      ripple.dryness = 0.7;
      ripple.seed = static_cast<std::uint32_t>(rng.next());
      stroke(cr, {{x, y}, {x + l * 0.4, y - 5}, {x + l, y + 2}}, ripple);
    }
    // The still life on the near sand: the cup, the grapes, the pipa laid against the dune.
    WashStyle cloth;
    cloth.colour = Colour::hex(0x8E3F38).mix(kDuneShadow, 0.4).withAlpha(0.6);
    cloth.spread = 3;
    cloth.rim = 0.5;
    cloth.granulation = 0.5;
    cloth.seed = seed + 50;
    wash(cr, {{1020, 690}, {1180, 640}, {1700, 650}, {1820, 700}, {1500, 730}, {1100, 725}}, cloth);
    for (int k = 0; k < 6; ++k) {
      const double y = 660 + k * 10;
      stroke(cr, {{1060.0 + k * 12, y + 20}, {1400, y}, {1760.0 - k * 10, y + 8}}, 1.6,
             kGoldOchre.withAlpha(0.35), 0.6, static_cast<std::uint32_t>(rng.next()));
    }
    pipa(cr, {1480, 690}, 520, 0.42, seed + 60);
    jadeCup(cr, {1190, 686}, 170, seed + 70);
    grapes(cr, {1320, 612}, 11, seed + 80);
    cv.mark("jade cup and pipa", {1090, 190, 1790, 700}, true);
  }
  cv.out.mist =
      mistVeil(kW + 300, 160, kDuskRose.mix(kWhite, 0.5).withAlpha(0.45), seed + 90, 0.55);
  cv.out.mistY = kHorizon - 60;
  // The rider galloping slowly along the far ridge.
  cv.out.moving = Surface(90, 80);
  {
    Pen cr(cv.out.moving);
    rider(cr, {55, 76}, 44, seed + 95);
  }
  cv.out.movingX = 1060;
  cv.out.movingY = kHorizon - 60;
  cv.out.movingToX = 900;
  cv.out.movingToY = kHorizon - 62;
  cv.mark("rider", {780, kHorizon - 70, 1160, kHorizon + 10});
  return cv.finish();
}

void emblemLiangzhouCi(cairo_t* cr, double cx, double cy, double u) {
  pipa(cr, {cx + 0.3 * u, cy + 0.75 * u}, 1.5 * u, 0.45, 3);
  jadeCup(cr, {cx - 0.45 * u, cy + 0.72 * u}, 0.8 * u, 4);
}

}  // namespace shici::pack::art
