// 黄鹤楼送孟浩然之广陵: the yellow-roofed tower on its hill by the river in the haze and
// blossom of the third month; the poet stands at the bank below it, and one sail goes off down
// the long river, smaller and smaller, until only the river flows on into the sky. Level
// distance: the water runs from the near left far out to a horizon low in the picture.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kGlazeYellow = Colour::hex(0xDDAE3A);
const Colour kGlazeShade = Colour::hex(0x9A7226);
const Colour kPillar = Colour::hex(0x8C4A30);  // a dark vermilion, well away from seal red
const Colour kStone = Colour::hex(0x9A958A);
const Colour kSkyBlue = Colour::hex(0xA9C3CF);
const Colour kRiver = Colour::hex(0x9DB8B6);
const Colour kWillow = Colour::hex(0x8DB04F);
const Colour kPeachPink = Colour::hex(0xEBA9AE);
const Colour kPearWhite = Colour::hex(0xF7F3EA);
const Colour kHill = Colour::hex(0x6F8A5E);

constexpr double kHorizon = 360;
constexpr Pt kVanish{800, kHorizon - 4};

// One roof: a yellow glazed sweep with upturned eaves, its ridge at y, eaves reaching `half`.
void glazedRoof(cairo_t* cr, double cx, double y, double half, double h, std::uint32_t seed) {
  WashStyle tile;
  tile.colour = kGlazeYellow.withAlpha(0.95);
  tile.spread = 1.5;
  tile.rim = 0.5;
  tile.granulation = 0.35;
  tile.seed = seed;
  wash(
      cr,
      [=](cairo_t* k) {
        cairo_move_to(k, cx - half * 0.55, y);
        cairo_line_to(k, cx + half * 0.55, y);
        cairo_curve_to(k, cx + half * 0.7, y + h * 0.6, cx + half * 0.9, y + h * 0.85,
                       cx + half * 1.08, y + h * 0.55);
        cairo_line_to(k, cx + half * 0.95, y + h);
        cairo_line_to(k, cx - half * 0.95, y + h);
        cairo_line_to(k, cx - half * 1.08, y + h * 0.55);
        cairo_curve_to(k, cx - half * 0.9, y + h * 0.85, cx - half * 0.7, y + h * 0.6,
                       cx - half * 0.55, y);
        cairo_close_path(k);
      },
      tile);
  // Rows of tiles, darker under the eaves, and the ridge.
  for (int k = 1; k <= 3; ++k) {
    const double t = k / 4.0;
    stroke(cr,
           {{cx - half * (0.55 + 0.4 * t), y + h * t},
            {cx, y + h * t + 1},
            {cx + half * (0.55 + 0.4 * t), y + h * t}},
           1.4, kGlazeShade.withAlpha(0.5), 0.5, seed + k);
  }
  StrokeStyle eave;
  eave.width = 3.2;
  eave.colour = ink(Tone::kNong, kGlazeShade.mix(kInk, 0.5));
  eave.start = End::kTaper;
  eave.end = End::kTaper;
  eave.press = 0.2;
  eave.lift = 0.2;
  eave.seed = seed + 5;
  stroke(cr,
         {{cx - half * 1.12, y + h * 0.48},
          {cx - half * 0.9, y + h * 0.98},
          {cx, y + h * 1.02},
          {cx + half * 0.9, y + h * 0.98},
          {cx + half * 1.12, y + h * 0.48}},
         eave);
  stroke(cr, {{cx - half * 0.58, y}, {cx + half * 0.58, y}}, 3.4,
         ink(Tone::kNong, kGlazeShade.mix(kInk, 0.4)), 0.2, seed + 6);
}

// One storey: red-brown pillars, lattice between them, a balustrade at its foot.
void storey(cairo_t* cr, double cx, double base, double half, double h, std::uint32_t seed) {
  WashStyle wall;
  wall.colour = kPillar.withAlpha(0.8);
  wall.spread = 1;
  wall.rim = 0.4;
  wall.granulation = 0.3;
  wall.seed = seed;
  wash(cr, {{cx - half, base}, {cx - half, base - h}, {cx + half, base - h}, {cx + half, base}},
       wall);
  const int bays = 5;
  for (int k = 0; k < bays; ++k) {
    const double x0 = cx - half + (2 * half) * (k + 0.18) / bays,
                 x1 = cx - half + (2 * half) * (k + 0.82) / bays;
    WashStyle lattice;
    lattice.colour = kPearWhite.mix(kGlazeYellow, 0.2).withAlpha(0.75);
    lattice.spread = 0.8;
    lattice.rim = 0.3;
    lattice.seed = seed + 1 + k;
    wash(cr,
         {{x0, base - h * 0.22},
          {x0, base - h * 0.85},
          {x1, base - h * 0.85},
          {x1, base - h * 0.22}},
         lattice);
    for (double y = base - h * 0.8; y < base - h * 0.25; y += h * 0.12) {
      stroke(cr, {{x0, y}, {x1, y}}, 0.9, kPillar.withAlpha(0.5), 0, seed + 10 + k);
    }
  }
  for (int k = 0; k <= bays; ++k) {
    const double x = cx - half + 2 * half * k / bays;
    stroke(cr, {{x, base - h}, {x, base}}, 3, ink(Tone::kNong, kPillar.mix(kInk, 0.5)), 0.3,
           seed + 20 + k);
  }
  // The balustrade.
  stroke(cr, {{cx - half - 8, base - h * 0.18}, {cx + half + 8, base - h * 0.18}}, 2.6,
         ink(Tone::kNong), 0.3, seed + 30);
  for (double x = cx - half - 6; x <= cx + half + 6; x += 9) {
    stroke(cr, {{x, base - h * 0.18}, {x, base}}, 1.2, ink(Tone::kZhong), 0, seed + 31);
  }
}

void tower(cairo_t* cr, double cx, double ground, double scale, std::uint32_t seed) {
  // The stone terrace.
  WashStyle stone;
  stone.colour = kStone.withAlpha(0.8);
  stone.spread = 1.5;
  stone.rim = 0.4;
  stone.granulation = 0.6;
  stone.seed = seed;
  const double tw = 170 * scale, th = 36 * scale;
  wash(cr,
       {{cx - tw, ground},
        {cx - tw * 0.94, ground - th},
        {cx + tw * 0.94, ground - th},
        {cx + tw, ground}},
       stone);
  stroke(cr, {{cx - tw * 0.94, ground - th}, {cx + tw * 0.94, ground - th}}, 2.4 * scale,
         ink(Tone::kNong), 0.5, seed + 1);
  for (double y = ground - th + 9 * scale; y < ground; y += 9 * scale) {
    stroke(cr, {{cx - tw, y}, {cx + tw, y}}, 1.2, ink(Tone::kDan), 0.7, seed + 2);
  }
  double base = ground - th;
  const double halves[] = {120, 98, 76}, heights[] = {92, 80, 70}, roofH[] = {42, 38, 34};
  for (int k = 0; k < 3; ++k) {
    const double half = halves[k] * scale, h = heights[k] * scale;
    storey(cr, cx, base, half, h, seed + 10 + 40 * k);
    glazedRoof(cr, cx, base - h - roofH[k] * scale * 0.75, half * 1.25, roofH[k] * scale,
               seed + 30 + 40 * k);
    base -= h + roofH[k] * scale * 0.75;
  }
  // The crowning roof, steep, and the golden finial.
  glazedRoof(cr, cx, base - 60 * scale, 70 * scale, 64 * scale, seed + 200);
  const double top = base - 60 * scale;
  stroke(cr, {{cx, top + 2}, {cx, top - 38 * scale}}, 4 * scale, ink(Tone::kNong, kGlazeShade), 0,
         seed + 201);
  dot(cr, {cx, top - 16 * scale}, 7 * scale, kGlazeYellow.mix(kGlazeShade, 0.3), seed + 202);
  dot(cr, {cx, top - 32 * scale}, 5 * scale, kGlazeYellow.mix(kGlazeShade, 0.3), seed + 203);
}

void sail(cairo_t* cr, Pt keel, double size, std::uint32_t seed) {
  stroke(
      cr,
      {{keel.x - size * 0.32, keel.y - size * 0.05}, {keel.x + size * 0.34, keel.y - size * 0.06}},
      size * 0.09, ink(Tone::kNong, Colour::hex(0x4B3C2C)), 0, seed);
  stroke(cr, {{keel.x, keel.y - size * 0.05}, {keel.x - size * 0.02, keel.y - size * 0.95}},
         size * 0.025, ink(Tone::kNong), 0, seed + 1);
  WashStyle cloth;
  cloth.colour = Colour::hex(0xEEE6D2).withAlpha(0.95);
  cloth.spread = 1;
  cloth.rim = 0.6;
  cloth.seed = seed + 2;
  wash(cr,
       {{keel.x - size * 0.01, keel.y - size * 0.92},
        {keel.x - size * 0.34, keel.y - size * 0.16},
        {keel.x - size * 0.02, keel.y - size * 0.14}},
       cloth);
  stroke(cr,
         {{keel.x - size * 0.01, keel.y - size * 0.92},
          {keel.x - size * 0.2, keel.y - size * 0.55},
          {keel.x - size * 0.34, keel.y - size * 0.16}},
         size * 0.02, ink(Tone::kZhong), 0.3, seed + 3);
}

// The poet, standing on the bank in a long robe, his sleeves together, looking out.
void poet(cairo_t* cr, Pt feet, double h, std::uint32_t seed) {
  WashStyle robe;
  robe.colour = Colour::hex(0x6F7F8C).withAlpha(0.85);
  robe.spread = 1;
  robe.rim = 0.5;
  robe.seed = seed;
  wash(cr,
       {{feet.x - h * 0.16, feet.y},
        {feet.x - h * 0.1, feet.y - h * 0.55},
        {feet.x - h * 0.12, feet.y - h * 0.75},
        {feet.x + h * 0.02, feet.y - h * 0.82},
        {feet.x + h * 0.12, feet.y - h * 0.7},
        {feet.x + h * 0.1, feet.y - h * 0.4},
        {feet.x + h * 0.18, feet.y}},
       robe);
  StrokeStyle line;
  line.width = h * 0.03;
  line.colour = ink(Tone::kNong);
  line.start = End::kTaper;
  line.dryness = 0.3;
  line.seed = seed + 1;
  stroke(cr,
         {{feet.x - h * 0.1, feet.y - h * 0.78},
          {feet.x - h * 0.14, feet.y - h * 0.4},
          {feet.x - h * 0.17, feet.y}},
         line);
  line.seed = seed + 2;
  stroke(cr,
         {{feet.x + h * 0.1, feet.y - h * 0.72},
          {feet.x + h * 0.12, feet.y - h * 0.35},
          {feet.x + h * 0.19, feet.y}},
         line);
  // Sleeves folded in front, the sash's end lifting in the breeze.
  line.seed = seed + 3;
  stroke(cr,
         {{feet.x - h * 0.1, feet.y - h * 0.62},
          {feet.x - h * 0.18, feet.y - h * 0.5},
          {feet.x - h * 0.05, feet.y - h * 0.46}},
         line);
  stroke(cr,
         {{feet.x + h * 0.02, feet.y - h * 0.5},
          {feet.x - h * 0.12, feet.y - h * 0.32},
          {feet.x - h * 0.2, feet.y - h * 0.3}},
         h * 0.018, ink(Tone::kZhong), 0, seed + 4);
  dot(cr, {feet.x + h * 0.01, feet.y - h * 0.89}, h * 0.07, Colour::hex(0xE6CDB0), seed + 5);
  // His cap.
  WashStyle cap = robe;
  cap.colour = ink(Tone::kJiao);
  cap.seed = seed + 6;
  wash(cr,
       {{feet.x - h * 0.06, feet.y - h * 0.93},
        {feet.x - h * 0.03, feet.y - h * 1.0},
        {feet.x + h * 0.06, feet.y - h * 1.0},
        {feet.x + h * 0.08, feet.y - h * 0.92}},
       cap);
}

}  // namespace

Painting paintHuanghelou(std::uint32_t seed) {
  Canvas cv(seed);
  Rng rng(seed ^ 0x4E1Bu);
  // The clear sky, blue high up and paling into the haze where the river meets it: 碧空尽.
  skyWash(Pen(cv.paper), kSkyBlue.withAlpha(0.5), kPaper.withAlpha(0), kHorizon, seed);
  {
    Pen cr(cv.land);
    // The long river, from the near left out to the sky's edge.
    WashStyle river;
    river.colour = kRiver.withAlpha(0.5);
    river.spread = 18;
    river.rim = 0.1;
    river.granulation = 0.2;
    river.seed = seed + 1;
    river.density = [](double, double y) { return std::clamp((y - kHorizon) / 600, 0.1, 1.0); };
    wash(cr, {{-60, kHorizon}, {kW + 60, kHorizon}, {kW + 60, kH + 60}, {-60, kH + 60}}, river);
    for (int k = 0; k < 46; ++k) {
      const double d = rng.uniform(0.02, 1), y = kHorizon + 10 + (kH - kHorizon) * d * d;
      const double x = rng.uniform(-40, 1500), l = 30 + 200 * d;
      stroke(cr, {{x, y}, {x + l * 0.5, y - 1}, {x + l, y + 1}}, 1 + 2.2 * d,
             kSkyBlue.mix(kInk, 0.35).withAlpha(0.2 + 0.15 * d), 0.5,
             static_cast<std::uint32_t>(rng.next()));
    }
    // Far shores, low and pale, with the trees of 汉阳 on the left bank.
    WashStyle far;
    far.colour = kHill.mix(kPaleInk, 0.6).withAlpha(0.3);
    far.spread = 6;
    far.seed = seed + 2;
    wash(cr,
         {{-40, kHorizon + 18},
          {200, kHorizon + 6},
          {520, kHorizon + 12},
          {700, kHorizon + 24},
          {500, kHorizon + 34},
          {-40, kHorizon + 40}},
         far);
    for (int k = 0; k < 18; ++k) {
      leafCluster(cr, {rng.uniform(0, 600), kHorizon + rng.uniform(0, 10)}, rng.uniform(8, 14), 6,
                  kHill.mix(kPaleInk, 0.5).withAlpha(0.35), static_cast<std::uint32_t>(rng.next()));
    }
    // The hill the tower stands on (蛇山), from the right edge down to the bank.
    std::vector<Pt> hill{{1240, 720}, {1300, 690}, {1380, 672}, {1440, 652}, {1520, 640},
                         {1640, 636}, {1760, 630}, {1860, 600}, {1960, 580}};
    // Its shore curving down to the near water, stepped with rocks.
    const std::vector<Pt> shore{{1240, 720}, {1200, 770},  {1170, 840},
                                {1150, 930}, {1110, 1010}, {1090, 1100}};
    std::vector<Pt> hillShape = hill;
    hillShape.push_back({1960, 1140});
    hillShape.push_back({1090, 1140});
    for (auto q = shore.rbegin(); q != shore.rend(); ++q) hillShape.push_back(*q);
    WashStyle ground;
    ground.colour = kHill.withAlpha(0.55);
    ground.spread = 6;
    ground.rim = 0.4;
    ground.granulation = 0.5;
    ground.seed = seed + 3;
    ground.density = [](double, double y) { return std::clamp((1000 - y) / 260, 0.15, 1.0); };
    wash(cr, hillShape, ground);
    TextureStyle hemp;
    hemp.colour = ink(Tone::kDan, kHill.mix(kInk, 0.5));
    hemp.seed = seed + 4;
    hempFibreStrokes(cr, hill, 120, hemp);
    StrokeStyle bankLine;
    bankLine.width = 5;
    bankLine.colour = ink(Tone::kNong, kHill.mix(kInk, 0.6));
    bankLine.dryness = 0.6;
    bankLine.seed = seed + 5;
    stroke(cr, hill, bankLine);
    bankLine.seed = seed + 6;
    bankLine.width = 6;
    stroke(cr, shore, bankLine);
    // The tower, yellow-roofed, on the hill: the hero of the picture.
    tower(cr, 1620, 640, 1.0, seed + 10);
    cv.mark("黄鹤楼", {1440, 110, 1800, 645}, true);
    // Spring: a willow in new leaf by the bank, peach and pear in flower round the tower.
    {
      const std::vector<Pt> tips =
          branch(cr, {{1330, 690}, {1320, 600}, {1345, 520}, {1330, 450}}, 18,
                 ink(Tone::kNong, Colour::hex(0x4A3A2A)), seed + 300, 4);
      std::vector<Pt> tops;
      for (int k = 0; k < 14; ++k) tops.push_back({rng.uniform(1250, 1420), rng.uniform(440, 520)});
      for (const Pt& t : tips) tops.push_back(t);
      willowStrands(cr, tops, 190, rng.chance(0.5) ? 0.12 : -0.12, kWillow.withAlpha(0.85),
                    seed + 301);
    }
    for (int tree = 0; tree < 2; ++tree) {
      const double x = tree == 0 ? 1440 : 1800, y = tree == 0 ? 650 : 628;
      const std::vector<Pt> tips =
          branch(cr, {{x, y}, {x + 8, y - 60}, {x - 10, y - 120}}, 10,
                 ink(Tone::kJiao, Colour::hex(0x3A2E26)), seed + 310 + tree, 4);
      const Colour petal = tree == 0 ? kPeachPink : kPearWhite;
      for (int k = 0; k < 26; ++k) {
        const Pt c{x + rng.uniform(-60, 60), y - rng.uniform(60, 170)};
        blossom5(cr, c, rng.uniform(6, 10), rng.uniform(0, kPi), petal.withAlpha(0.92),
                 Colour::hex(0x7A3A2A), static_cast<std::uint32_t>(rng.next()));
      }
      for (const Pt& t : tips)
        blossom5(cr, t, 8, 0.3, petal, Colour::hex(0x7A3A2A),
                 static_cast<std::uint32_t>(rng.next()));
    }
    cv.mark("spring blossom", {1240, 430, 1880, 700});
    // The poet at the water's edge below the tower, seeing his friend off.
    poet(cr, {1270, 712}, 84, seed + 400);
    cv.mark("the poet", {1240, 620, 1300, 714});
  }
  // Spring haze along the river: 烟花三月.
  cv.out.mist =
      mistVeil(kW + 300, 220, kPaper.mix(kPeachPink, 0.15).withAlpha(0.7), seed + 60, 0.6);
  cv.out.mistY = kHorizon - 110;
  // The lone sail going away down the river, smaller and fainter until it is gone.
  cv.out.moving = Surface(110, 130);
  {
    Pen cr(cv.out.moving);
    sail(cr, {60, 120}, 110, seed + 70);
  }
  cv.out.movingX = 1120;
  cv.out.movingY = 470;
  cv.out.movingToScale = 0.08;
  cv.out.movingToX = kVanish.x - 4;
  cv.out.movingToY = kVanish.y - 10;
  cv.out.movingToAlpha = 0.15;
  cv.mark("lone sail", {kVanish.x - 10, kVanish.y - 12, 1230, 600});
  return cv.finish();
}

void emblemHuanghelou(cairo_t* cr, double cx, double cy, double u) {
  stroke(cr, {{cx - 0.95 * u, cy + 0.65 * u}, {cx + 0.95 * u, cy + 0.62 * u}}, 0.06 * u,
         kRiver.mix(kInk, 0.3), 0.3, 3);
  cairo_save(cr);
  cairo_translate(cr, cx + 0.2 * u, cy + 0.62 * u);
  cairo_scale(cr, u * 0.003, u * 0.003);
  tower(cr, 0, 0, 1.0, 4);
  cairo_restore(cr);
  sail(cr, {cx - 0.6 * u, cy + 0.55 * u}, 0.4 * u, 5);
}

}  // namespace shici::pack::art
