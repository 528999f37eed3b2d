// 枫桥夜泊: a covered boat moored under the maples by the stone bridge, its lamp the one warm
// light; the moon going down behind the far bank, crows crossing it, frost in the air, the
// fishing lights along the river, and 寒山寺's roofs and pagoda beyond. Level distance seen
// from the bank: the horizon low, the bridge and the maples large on the right.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kNightWater = kIndigo.mix(kInk, 0.35);
const Colour kMapleRed = Colour::hex(0x9E3B22);
const Colour kMapleDeep = Colour::hex(0x6E2A1A);
const Colour kStone = kIndigo.mix(kInk, 0.55);

// The covered boat (乌篷船) moored with its bow to the left, `len` long, its lamp lit.
void coveredBoat(cairo_t* cr, Pt at, double len, std::uint32_t seed) {
  const double h = len * 0.16;
  WashStyle hull;
  hull.colour = kInk.mix(kIndigo, 0.2).withAlpha(0.9);
  hull.spread = 3;
  hull.rim = 0.4;
  hull.seed = seed;
  wash(cr,
       {{at.x - len * 0.52, at.y - h * 0.9},
        {at.x - len * 0.3, at.y},
        {at.x + len * 0.35, at.y + h * 0.1},
        {at.x + len * 0.5, at.y - h * 0.7},
        {at.x + len * 0.2, at.y - h * 0.35},
        {at.x - len * 0.3, at.y - h * 0.4}},
       hull);
  // The arched mat roof, woven: a dark wash and a few dry strokes across it.
  WashStyle mat = hull;
  mat.colour = kInk.mix(kGoldOchre, 0.15).withAlpha(0.85);
  mat.seed = seed + 1;
  wash(
      cr,
      [&](cairo_t* c) {
        cairo_move_to(c, at.x - len * 0.22, at.y - h * 0.4);
        cairo_curve_to(c, at.x - len * 0.2, at.y - h * 2.2, at.x + len * 0.24, at.y - h * 2.2,
                       at.x + len * 0.26, at.y - h * 0.35);
        cairo_close_path(c);
      },
      mat);
  Rng rng(seed);
  for (int k = 0; k < 7; ++k) {
    const double x = at.x - len * 0.18 + k * len * 0.065;
    stroke(cr, {{x, at.y - h * 1.75}, {x + 2, at.y - h * 0.5}}, 2.2, ink(Tone::kDan, kGoldOchre),
           0.7, static_cast<std::uint32_t>(rng.next()));
  }
  // The pole that moors her, and the lamp hung at the stern with its glow.
  stroke(cr, {{at.x + len * 0.45, at.y - h * 4.2}, {at.x + len * 0.43, at.y + h * 1.6}}, 4,
         ink(Tone::kNong), 0.3, seed + 3);
  const Pt lamp{at.x + len * 0.3, at.y - h * 1.4};
  glow(cr, {lamp.x, lamp.y}, 2, len * 0.3, kLamp, 0.55);
  dot(cr, lamp, h * 0.28, kLamp.mix(kWhite, 0.3), seed + 4);
  // Its light broken on the water below.
  for (int k = 0; k < 6; ++k) {
    const double y = at.y + h * (0.8 + k * 0.55), w = len * (0.08 - k * 0.008);
    stroke(cr, {{lamp.x - w, y}, {lamp.x + w, y + 1}}, 3, kLamp.withAlpha(0.45 - k * 0.06), 0.4,
           seed + 10 + k);
  }
}

// A crow in flight: two bent wing strokes and a dot of body.
void crow(cairo_t* cr, Pt at, double s, std::uint32_t seed) {
  stroke(cr, {{at.x - s, at.y - s * 0.2}, {at.x - s * 0.4, at.y - s * 0.45}, {at.x, at.y}},
         s * 0.22, ink(Tone::kJiao), 0.2, seed);
  stroke(cr, {{at.x + s, at.y - s * 0.35}, {at.x + s * 0.45, at.y - s * 0.5}, {at.x, at.y}},
         s * 0.22, ink(Tone::kJiao), 0.2, seed + 1);
  dot(cr, {at.x, at.y + s * 0.05}, s * 0.16, ink(Tone::kJiao), seed + 2);
}

}  // namespace

Painting paintFengqiaoYebo(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kIndigo, 0.08));
  Rng rng(seed ^ 0x9F09u);
  const double bankY = 470;  // the far bank, low
  {
    Pen cr(cv.bodies);
    // The moon going down behind the far bank: pale, only its upper part above the line.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kW, bankY - 12);
    cairo_clip(cr);
    const Pt moon{760, bankY - 6};
    glow(cr, {moon.x, moon.y}, 40, 190, kMoonlight, 0.28);
    WashStyle disc;
    disc.colour = kMoonlight.mix(kGoldOchre, 0.25).withAlpha(0.85);
    disc.spread = 3;
    disc.rim = 0.25;
    disc.seed = seed + 1;
    wash(
        cr, [&](cairo_t* c) { cairo_arc(c, moon.x, moon.y, 46, 0, 2 * kPi); }, disc);
    cairo_restore(cr);
  }
  {
    // The night sky on the paper itself, deepest overhead, with frost in the air: a pale
    // haze down towards the water and a fine glitter of rime.
    Pen cr(cv.paper);
    skyWash(cr, kNightSky.withAlpha(0.92), kNightSky.mix(kIndigo, 0.5).withAlpha(0.62), bankY,
            seed);
    for (int k = 0; k < 900; ++k) {
      const double x = rng.uniform(0, kW), y = rng.uniform(0, bankY);
      dot(cr, {x, y}, rng.uniform(0.6, 1.4), kMoonlight.withAlpha(rng.uniform(0.08, 0.22)),
          static_cast<std::uint32_t>(rng.next()));
    }
  }
  {
    Pen cr(cv.land);
    // The river, dark, with the moon's last light on it.
    WashStyle river;
    river.colour = kNightWater.withAlpha(0.85);
    river.spread = 20;
    river.rim = 0.1;
    river.granulation = 0;
    river.seed = seed + 2;
    wash(cr, {{-60, bankY}, {kW + 60, bankY}, {kW + 60, kH + 60}, {-60, kH + 60}}, river);
    for (int k = 0; k < 9; ++k) {
      const double y = bankY + 14 + k * 11, w = 70 - k * 6;
      stroke(cr, {{760 - w, y}, {760 + w, y + 1}}, 2.5, kMoonlight.withAlpha(0.3 - k * 0.025), 0.5,
             static_cast<std::uint32_t>(rng.next()));
    }
    // The far bank, and 寒山寺 beyond it: roofs and a pagoda in pale ink through the frost.
    WashStyle far;
    far.colour = kInk.mix(kIndigo, 0.5).withAlpha(0.55);
    far.spread = 6;
    far.seed = seed + 3;
    std::vector<Pt> farLine;
    for (int x = -40; x <= kW + 40; x += 60)
      farLine.push_back({double(x), bankY - 10 - 14 * std::sin(x * 0.003) - rng.uniform(0, 6)});
    std::vector<Pt> farShape = farLine;
    farShape.push_back({kW + 40.0, bankY + 8});
    farShape.push_back({-40, bankY + 8});
    wash(cr, farShape, far);
    // 寒山寺 stands on a low rise beyond the bridge, so that its halls show over the arch
    // rather than behind it.
    const double rise = 50, templeX = 60;
    WashStyle riseWash = far;
    riseWash.seed = seed + 4;
    wash(
        cr,
        [&](cairo_t* c) {
          cairo_move_to(c, 920, bankY + 4);
          cairo_curve_to(c, 1010, bankY - 24, 1070, bankY - rise - 10, 1160, bankY - rise - 10);
          cairo_curve_to(c, 1250, bankY - rise - 10, 1310, bankY - 26, 1400, bankY + 4);
          cairo_close_path(c);
        },
        riseWash);
    const Colour templeInk = kInk.mix(kIndigo, 0.4).withAlpha(0.6);
    // Two halls, each a roof with upturned eaves over a paler wall with its door.
    for (const double x : {1010.0 + templeX, 1100.0 + templeX}) {
      const double base = bankY - rise;
      WashStyle wall;
      wall.colour = templeInk.withAlpha(0.4);
      wall.spread = 1.5;
      wall.seed = seed + static_cast<std::uint32_t>(x) + 1;
      wash(cr, {{x - 32, base - 38}, {x + 32, base - 38}, {x + 32, base}, {x - 32, base}}, wall);
      WashStyle door = wall;
      door.colour = templeInk.withAlpha(0.7);
      door.seed = wall.seed + 1;
      wash(cr, {{x - 7, base - 20}, {x + 7, base - 20}, {x + 7, base}, {x - 7, base}}, door);
      WashStyle roofWash;
      roofWash.colour = templeInk;
      roofWash.spread = 1.5;
      roofWash.seed = seed + static_cast<std::uint32_t>(x);
      wash(
          cr,
          [&](cairo_t* c) {
            cairo_move_to(c, x - 24, base - 62);
            cairo_line_to(c, x + 24, base - 62);
            cairo_curve_to(c, x + 34, base - 50, x + 46, base - 44, x + 58, base - 46);
            cairo_curve_to(c, x + 50, base - 38, x + 40, base - 36, x + 30, base - 36);
            cairo_line_to(c, x - 30, base - 36);
            cairo_curve_to(c, x - 40, base - 36, x - 50, base - 38, x - 58, base - 46);
            cairo_curve_to(c, x - 46, base - 44, x - 34, base - 50, x - 24, base - 62);
            cairo_close_path(c);
          },
          roofWash);
    }
    // The pagoda: seven storeys of eaves narrowing upwards, a spire on top.
    const double pagodaX = 1180 + templeX, pagodaBase = bankY - rise;
    for (int k = 0; k < 7; ++k) {
      const double y = pagodaBase - 30 - k * 24, w = 30 - k * 3;
      WashStyle eave;
      eave.colour = templeInk;
      eave.spread = 1.5;
      eave.seed = seed + 40 + k;
      wash(cr,
           {{pagodaX - w - 6, y + 2},
            {pagodaX, y - 10},
            {pagodaX + w + 6, y + 2},
            {pagodaX + w * 0.6, y + 6},
            {pagodaX + w * 0.55, y + 18},
            {pagodaX - w * 0.55, y + 18},
            {pagodaX - w * 0.6, y + 6}},
           eave);
    }
    stroke(cr, {{pagodaX, pagodaBase - 226}, {pagodaX, pagodaBase - 190}}, 3, templeInk, 0.2,
           seed + 50);
    cv.mark("temple", {1010, pagodaBase - 230, 1280, bankY});
    // Fishing lights (渔火) along the far water.
    for (const double x : {380.0, 560.0, 760.0}) {
      const double y = bankY + 30 + rng.uniform(0, 20);
      dot(cr, {x, y}, 4, kLamp, static_cast<std::uint32_t>(rng.next()));
      for (int k = 0; k < 4; ++k)
        stroke(cr, {{x - 10, y + 10 + k * 8}, {x + 10, y + 11 + k * 8}}, 2,
               kLamp.withAlpha(0.35 - k * 0.07), 0.4, static_cast<std::uint32_t>(rng.next()));
    }
    // The stone bridge: one high arch over the water, its reflection closing the circle.
    const double water = 610, cx = 1000, r = 150;
    WashStyle body;
    body.colour = kStone.withAlpha(0.92);
    body.spread = 3;
    body.rim = 0.35;
    body.granulation = 0.4;
    body.seed = seed + 6;
    wash(
        cr,
        [&](cairo_t* c) {
          cairo_move_to(c, cx - 330, water);
          cairo_curve_to(c, cx - 220, water - 110, cx - 120, water - 190, cx, water - 196);
          cairo_curve_to(c, cx + 120, water - 190, cx + 220, water - 110, cx + 330, water);
          cairo_line_to(c, cx + r + 20, water);
          cairo_arc_negative(c, cx, water, r + 20, 0, kPi);
          cairo_close_path(c);
        },
        body);
    WashStyle opening;
    opening.colour = kNightWater.mix(kInk, 0.3).withAlpha(0.55);
    opening.spread = 2;
    opening.seed = seed + 7;
    wash(
        cr, [&](cairo_t* c) { cairo_arc_negative(c, cx, water, r, 0, kPi); }, opening);
    StrokeStyle arch;
    arch.width = 7;
    arch.colour = ink(Tone::kNong, kStone);
    arch.start = End::kBlunt;
    arch.dryness = 0.45;
    arch.seed = seed + 5;
    std::vector<Pt> ring, echo;
    for (int k = 0; k <= 12; ++k) {
      const double t = kPi * k / 12;
      ring.push_back({cx - (r + 20) * std::cos(t), water - (r + 20) * std::sin(t)});
      echo.push_back({cx - (r + 20) * std::cos(t), water + (r + 20) * std::sin(t) * 0.8});
    }
    stroke(cr, ring, arch);
    stroke(cr,
           {{cx - 330, water},
            {cx - 180, water - 150},
            {cx, water - 198},
            {cx + 180, water - 150},
            {cx + 330, water}},
           arch);
    StrokeStyle echoStyle = arch;
    echoStyle.colour = kStone.withAlpha(0.35);
    echoStyle.seed = seed + 8;
    stroke(cr, echo, echoStyle);
    cv.mark("bridge", {cx - 330, water - 200, cx + 330, water});
    // The maples on the right bank, leaning over the water.
    StrokeStyle bankLine;
    bankLine.width = 9;
    bankLine.colour = ink(Tone::kNong);
    bankLine.dryness = 0.5;
    bankLine.seed = seed + 8;
    WashStyle bank;
    bank.colour = kInk.mix(kIndigo, 0.3).withAlpha(0.9);
    bank.spread = 5;
    bank.rim = 0.3;
    bank.granulation = 0.5;
    bank.seed = seed + 9;
    wash(cr,
         {{1520, 700},
          {1620, 640},
          {1800, 610},
          {kW + 40.0, 600},
          {kW + 40.0, kH + 40.0},
          {1760, kH + 40.0},
          {1600, 940},
          {1530, 820}},
         bank);
    stroke(cr, {{1510, 706}, {1620, 646}, {1800, 614}, {1940, 604}}, bankLine);
    for (int t = 0; t < 3; ++t) {
      const double x = 1660 + t * 90, foot = 640 - t * 14;
      const std::vector<Pt> trunk{{x, foot}, {x - 50, 440}, {x - 170 - t * 50, 250.0 + t * 20}};
      const std::vector<Pt> tips =
          branch(cr, trunk, 26 - t * 5, ink(Tone::kJiao), seed + 60 + t, 5);
      for (const Pt& tip : tips) {
        for (int k = 0; k < 16; ++k) {
          const Pt at{tip.x + rng.uniform(-80, 80), tip.y + rng.uniform(-50, 70)};
          mapleLeaf5(cr, at, rng.uniform(13, 22), -kPi / 2 + rng.uniform(-0.7, 0.7),
                     (rng.chance(0.5) ? kMapleRed : kMapleDeep).withAlpha(0.85),
                     static_cast<std::uint32_t>(rng.next()));
        }
      }
    }
    cv.mark("maples", {1330, 150, 1860, 640});
    // The boat moored under the maples (江枫渔火对愁眠).
    coveredBoat(cr, {1380, 676}, 320, seed + 80);
    cv.mark("moored boat", {1210, 570, 1550, 698}, true);
    // Crows across the falling moon (月落乌啼).
    for (const Pt at : {Pt{800, 330}, Pt{870, 300}, Pt{950, 350}, Pt{1030, 315}})
      crow(cr, at, 16, static_cast<std::uint32_t>(rng.next()));
    cv.mark("crows", {770, 280, 1060, 370});
  }
  // Frost-mist over the water, and a crow crossing slowly.
  cv.out.mist = mistVeil(kW + 300, kH / 4, kMoonlight.withAlpha(0.3), seed + 90);
  cv.out.mistY = bankY - kH / 8.0;
  cv.out.moving = Surface(80, 50);
  {
    Pen cr(cv.out.moving);
    crow(cr, {40, 26}, 18, seed + 91);
  }
  cv.out.movingX = 760;
  cv.out.movingY = 200;
  cv.out.movingToX = 1160;
  cv.out.movingToY = 170;
  cv.out.movingToScale = 0.8;
  return cv.finish();
}

void emblemFengqiaoYebo(cairo_t* cr, double cx, double cy, double u) {
  WashStyle night;
  night.colour = kNightSky.withAlpha(0.85);
  night.spread = 1.5;
  night.seed = 9;
  wash(cr, {{cx - u, cy - u}, {cx + u, cy - u}, {cx + u, cy + u}, {cx - u, cy + u}}, night);
  StrokeStyle arch;
  arch.width = u * 0.12;
  arch.colour = kMoonlight.withAlpha(0.55);
  arch.seed = 10;
  stroke(
      cr,
      {{cx - 0.9 * u, cy + 0.5 * u}, {cx - 0.2 * u, cy - 0.05 * u}, {cx + 0.5 * u, cy + 0.5 * u}},
      arch);
  coveredBoat(cr, {cx + 0.2 * u, cy + 0.72 * u}, 1.1 * u, 11);
  for (int k = 0; k < 6; ++k)
    mapleLeaf5(cr, {cx + 0.5 * u + (k % 3) * 0.18 * u, cy - 0.6 * u + (k / 3) * 0.2 * u}, 0.14 * u,
               -kPi / 2 + k * 0.3, kMapleRed, 12 + k);
}

}  // namespace shici::pack::art
