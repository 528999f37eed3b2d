// 江南逢李龟年: Jiangnan at the end of spring, a river town of white walls and dark roofs under
// green willows across the water; on the near bank a tree letting fall its last petals, and
// under it two old men meeting again, bowing to each other. Level distance with the river
// running into the picture, the meeting near and to the right.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kPetal = Colour::hex(0xE8A4A0);
const Colour kPetalDeep = Colour::hex(0xD27C7A);
const Colour kWillow = Colour::hex(0x7FA84A);
const Colour kCanal = Colour::hex(0x8BAAB0);
const Colour kBark = kInk.mix(Colour::hex(0x50382A), 0.4);

// A petal falling: one small pointed dab.
void petal(cairo_t* cr, Pt at, double s, double angle, std::uint32_t seed) {
  dab(cr, at, {at.x + s * std::cos(angle), at.y + s * std::sin(angle)}, s * 0.7,
      (seed % 3 ? kPetal : kPetalDeep).withAlpha(0.85), seed);
}

// An old man in a long robe, `s` tall, standing at `foot`, bowing (bow 0..1) towards the
// other; facing right unless `left`. A white beard, a staff in hand when `staff`.
void oldMan(cairo_t* cr, Pt foot, double s, bool left, double bow, Colour robeColour, bool staff,
            std::uint32_t seed) {
  cairo_save(cr);
  cairo_translate(cr, foot.x, foot.y);
  cairo_scale(cr, left ? -s : s, s);
  const double px = 1.0 / s;
  WashStyle robe;
  robe.colour = robeColour.withAlpha(0.85);
  robe.spread = 1.5;
  robe.rim = 0.45;
  robe.seed = seed;
  const double lean = 0.18 * bow;
  wash(
      cr,
      {{-0.2, 0}, {-0.14, -0.5}, {-0.08 + lean, -0.78}, {0.1 + lean, -0.8}, {0.14, -0.5}, {0.2, 0}},
      robe);
  StrokeStyle fold;
  fold.width = 2.2 * px;
  fold.colour = ink(Tone::kNong);
  fold.dryness = 0.3;
  fold.seed = seed + 1;
  stroke(cr, {{0.1 + lean, -0.78}, {0.16, -0.4}, {0.21, 0}}, fold);
  fold.seed = seed + 2;
  stroke(cr, {{-0.06 + lean, -0.76}, {-0.15, -0.4}, {-0.2, 0}}, fold);
  // Arms raised together in greeting (拱手).
  stroke(cr, {{0.02 + lean, -0.7}, {0.2 + lean, -0.58}}, 7 * px, robeColour.mix(kInk, 0.3), 0.2,
         seed + 3);
  dot(cr, {0.22 + lean, -0.58}, 3 * px, Colour::hex(0xE2C6A8), seed + 4);
  // Head, hat and the white beard.
  const Pt head{0.06 + lean * 1.4, -0.88};
  dot(cr, head, 0.065, Colour::hex(0xE2C6A8), seed + 5);
  stroke(cr, {{head.x - 0.06, head.y - 0.05}, {head.x + 0.06, head.y - 0.07}}, 5 * px,
         ink(Tone::kJiao), 0, seed + 6);
  dab(cr, {head.x + 0.04, head.y + 0.03}, {head.x + 0.06, head.y + 0.16}, 5 * px,
      kWhite.withAlpha(0.95), seed + 7);
  if (staff)
    stroke(cr, {{-0.14, -0.7}, {-0.22, 0.01}}, 3 * px, ink(Tone::kNong, kBark), 0.3, seed + 8);
  cairo_restore(cr);
}

// A house of the river town: a white gable wall with a dark tiled roof.
void riverHouse(cairo_t* cr, Pt base, double w, double h, std::uint32_t seed) {
  WashStyle wall;
  wall.colour = kPaper.mix(kWhite, 0.6).withAlpha(0.92);
  wall.spread = 1.5;
  wall.seed = seed;
  wash(cr, {{base.x, base.y}, {base.x + w, base.y}, {base.x + w, base.y - h}, {base.x, base.y - h}},
       wall);
  WashStyle roof = wall;
  roof.colour = kInk.mix(kIndigo, 0.2).withAlpha(0.8);
  roof.seed = seed + 1;
  wash(cr,
       {{base.x - 8, base.y - h},
        {base.x + w * 0.5, base.y - h - w * 0.28},
        {base.x + w + 8, base.y - h}},
       roof);
  stroke(cr, {{base.x + w * 0.3, base.y}, {base.x + w * 0.3, base.y - h * 0.45}}, w * 0.08,
         ink(Tone::kZhong), 0, seed + 2);
}

}  // namespace

Painting paintJiangnanFengLiGuinian(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kWhite, 0.12));
  Rng rng(seed ^ 0x1010u);
  const double farY = 400;
  {
    Pen cr(cv.paper);
    skyWash(cr, Colour::hex(0xC9D6D2).withAlpha(0.4), Colour::hex(0xF2E6D6).withAlpha(0.3), farY,
            seed);
  }
  {
    Pen cr(cv.land);
    // Far hills, pale and low.
    WashStyle hills;
    hills.colour = Colour::hex(0x8FA89A).withAlpha(0.3);
    hills.spread = 14;
    hills.seed = seed + 1;
    std::vector<Pt> hillLine;
    Noise1 noise(rng);
    for (int x = -40; x <= kW + 40; x += 30)
      hillLine.push_back({double(x), farY - 60 - 50 * (0.5 + 0.5 * noise.fractal(x * 0.004, 3))});
    std::vector<Pt> hillShape = hillLine;
    hillShape.push_back({kW + 40.0, farY});
    hillShape.push_back({-40, farY});
    wash(cr, hillShape, hills);
    // The river, running into the picture.
    WashStyle river;
    river.colour = kCanal.withAlpha(0.5);
    river.spread = 16;
    river.rim = 0.1;
    river.granulation = 0.1;
    river.seed = seed + 2;
    wash(cr, {{-60, farY + 40}, {kW + 60.0, farY + 30}, {kW + 60.0, kH + 60.0}, {-60, kH + 60.0}},
         river);
    RippleStyle current;
    current.count = 36;
    current.x0 = 0, current.x1 = kW, current.y0 = farY + 60, current.y1 = 900;
    current.colour = kCanal.mix(kIndigo, 0.4).withAlpha(0.25);
    ripples(cr, rng, current);
    // The river town across the water: white walls and dark roofs among green willows.
    WashStyle bank;
    bank.colour = kWillow.mix(kPaleInk, 0.4).withAlpha(0.45);
    bank.spread = 5;
    bank.seed = seed + 3;
    wash(cr, {{-40, farY + 46}, {kW + 40.0, farY + 36}, {kW + 40.0, farY + 10}, {-40, farY + 16}},
         bank);
    // Houses in clusters, one behind another, as a river town stands.
    for (const double cluster : {120.0, 520.0, 820.0, 1350.0}) {
      for (int k = 0; k < 4; ++k) {
        const double x = cluster + k * rng.uniform(55, 90), back = rng.uniform(0, 14);
        riverHouse(cr, {x, farY + 20 + back}, rng.uniform(60, 110), rng.uniform(36, 64),
                   static_cast<std::uint32_t>(rng.next()));
      }
    }
    // Willows in full green leaf between the clusters.
    for (const double x : {60.0, 420.0, 720.0, 1080.0, 1250.0, 1700.0, 1850.0}) {
      const std::vector<Pt> tips =
          branch(cr, {{x, farY + 40}, {x + 6, farY - 30}, {x + 2, farY - 100}}, 9,
                 ink(Tone::kNong, kBark), static_cast<std::uint32_t>(rng.next()), 6);
      for (const Pt& t : tips)
        leafCluster(cr, t, 26, 10, kWillow.mix(kInk, 0.15).withAlpha(0.6),
                    static_cast<std::uint32_t>(rng.next()));
      willowStrands(cr, tips, 110, rng.uniform(-0.15, 0.15), kWillow.withAlpha(0.85),
                    static_cast<std::uint32_t>(rng.next()));
    }
    cv.mark("river town", {0, farY - 120, double(kW), farY + 46});
    // The near bank on the right, where the two meet.
    WashStyle near;
    near.colour = Colour::hex(0x9DB06A).withAlpha(0.6);
    near.spread = 6;
    near.rim = 0.4;
    near.granulation = 0.4;
    near.seed = seed + 4;
    wash(cr,
         {{1000, 720},
          {1200, 680},
          {1500, 660},
          {kW + 40.0, 640},
          {kW + 40.0, kH + 40.0},
          {1150, kH + 40.0},
          {1020, 960},
          {960, 820}},
         near);
    StrokeStyle edge;
    edge.width = 6;
    edge.colour = ink(Tone::kZhong, kBark);
    edge.dryness = 0.6;
    edge.seed = seed + 5;
    stroke(cr, {{990, 724}, {1200, 684}, {1500, 664}, {1940, 644}}, edge);
    // The tree at the end of its flowering, petals on the grass beneath.
    const std::vector<Pt> trunk{{1640, 662}, {1600, 480}, {1480, 300}, {1300, 200}};
    const std::vector<Pt> tips = branch(cr, trunk, 34, ink(Tone::kJiao, kBark), seed + 6, 7);
    const std::vector<Pt> tips2 = branch(cr, {{1610, 520}, {1720, 380}, {1840, 300}}, 18,
                                         ink(Tone::kJiao, kBark), seed + 7, 4);
    for (const auto* set : {&tips, &tips2}) {
      for (const Pt& t : *set) {
        for (int k = 0; k < 10; ++k) {
          blossom5(cr, {t.x + rng.uniform(-40, 40), t.y + rng.uniform(-30, 40)}, rng.uniform(9, 14),
                   rng.uniform(0, kPi), (rng.chance(0.5) ? kPetal : kPetalDeep).withAlpha(0.85),
                   kGoldOchre, static_cast<std::uint32_t>(rng.next()));
        }
        for (int k = 0; k < 4; ++k)
          leafCluster(cr, {t.x + rng.uniform(-40, 40), t.y + rng.uniform(-20, 40)}, 14, 4,
                      kWillow.withAlpha(0.55), static_cast<std::uint32_t>(rng.next()));
      }
    }
    // Petals falling (落花时节) and lying on the grass.
    for (int k = 0; k < 70; ++k) {
      const Pt at{rng.uniform(1150, 1860), rng.uniform(260, 660)};
      petal(cr, at, rng.uniform(7, 11), rng.uniform(0, 2 * kPi),
            static_cast<std::uint32_t>(rng.next()));
    }
    for (int k = 0; k < 50; ++k) {
      const Pt at{rng.uniform(1100, 1900), rng.uniform(680, 760)};
      petal(cr, at, rng.uniform(6, 9), rng.uniform(-0.3, 0.3),
            static_cast<std::uint32_t>(rng.next()));
    }
    // The two old friends meeting again (又逢君).
    oldMan(cr, {1330, 684}, 170, false, 0.7, Colour::hex(0x5E6F86), true, seed + 20);
    oldMan(cr, {1470, 676}, 165, true, 0.5, Colour::hex(0x8A6A4A), false, seed + 30);
    cv.mark("petals falling over the two old men", {1150, 150, 1860, 700}, true);
  }
  cv.out.mist = mistVeil(kW + 300, kH / 5, kWhite.withAlpha(0.4), seed + 60);
  cv.out.mistY = farY - 90;
  cv.out.moving = Surface(260, 200);
  {
    Pen cr(cv.out.moving);
    Rng r2(seed ^ 0x77u);
    for (int k = 0; k < 9; ++k)
      petal(cr, {r2.uniform(20, 240), r2.uniform(20, 180)}, r2.uniform(8, 12),
            r2.uniform(0, 2 * kPi), static_cast<std::uint32_t>(r2.next()));
  }
  cv.out.movingX = 1250;
  cv.out.movingY = 220;
  cv.out.movingToX = 1210;
  cv.out.movingToY = 470;
  cv.out.movingToAlpha = 0.5;
  return cv.finish();
}

void emblemJiangnanFengLiGuinian(cairo_t* cr, double cx, double cy, double u) {
  const std::vector<Pt> tips =
      branch(cr, {{cx + 0.9 * u, cy - 0.1 * u}, {cx + 0.2 * u, cy - 0.7 * u}}, 0.08 * u,
             ink(Tone::kJiao, kBark), 10, 2);
  for (const Pt& t : tips) blossom5(cr, t, 0.14 * u, 0.3, kPetal, kGoldOchre, 11);
  oldMan(cr, {cx - 0.35 * u, cy + 0.85 * u}, 1.0 * u, false, 0.7, Colour::hex(0x5E6F86), true, 12);
  oldMan(cr, {cx + 0.35 * u, cy + 0.85 * u}, 0.95 * u, true, 0.5, Colour::hex(0x8A6A4A), false, 13);
  Rng rng(14);
  for (int k = 0; k < 5; ++k)
    petal(cr, {cx + rng.uniform(-0.8, 0.8) * u, cy + rng.uniform(-0.5, 0.2) * u}, 0.1 * u, k,
          15 + k);
}

}  // namespace shici::pack::art
