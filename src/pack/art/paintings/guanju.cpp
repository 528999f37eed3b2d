// 关雎: a pair of ospreys calling to each other on a river islet in summer, the floating
// 荇菜 drifting left and right in the current below them. Level distance (平远): a low far
// bank high in the picture, wide water, the islet to the right of the middle.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kBrownInk = kInk.mix(Colour::hex(0x5A3A1E), 0.45);
const Colour kReedGreen = Colour::hex(0x5E7F3A);
const Colour kDeepGreen = Colour::hex(0x34552F);
const Colour kWater = Colour::hex(0x6F9A93);
const Colour kSand = Colour::hex(0xC9B48A);
const Colour kFloatGreen = Colour::hex(0x6C9442);
const Colour kFlowerYellow = Colour::hex(0xE2B93B);

// An osprey standing upright with its feet at `feet`, `size` tall, facing right unless
// `left`: white breast and head, the dark stripe through the eye, dark brown back and folded
// wings, the tail below them. `calling` lifts the head and opens the hooked beak.
void osprey(cairo_t* cr, Pt feet, double size, bool left, bool calling, std::uint32_t seed) {
  cairo_save(cr);
  cairo_translate(cr, feet.x, feet.y);
  cairo_scale(cr, left ? -size : size, size);
  const double px = 1.0 / size;  // one pixel in these units
  Rng rng(seed);
  const Colour leg = Colour::hex(0x8E9AA0);
  // Short legs and talons gripping the sand.
  stroke(cr, {{0.03, -0.3}, {0.035, -0.14}, {0.04, 0}}, 5 * px, ink(Tone::kZhong, leg), 0,
         seed + 1);
  stroke(cr, {{-0.03, -0.3}, {-0.04, -0.14}, {-0.03, 0.005}}, 5 * px, ink(Tone::kZhong, leg), 0,
         seed + 2);
  for (double fx : {0.04, -0.03}) {
    stroke(cr, {{fx - 0.05, 0.006}, {fx + 0.07, 0.004}}, 3 * px, ink(Tone::kNong), 0.2, seed + 3);
  }
  // The tail, below and behind the wings.
  StrokeStyle tail;
  tail.width = 16 * px;
  tail.colour = ink(Tone::kNong, kBrownInk);
  tail.start = End::kBlunt;
  tail.end = End::kBlunt;
  tail.press = 0;
  tail.lift = 0.4;
  tail.dryness = 0.5;
  tail.seed = seed + 4;
  stroke(cr, {{-0.2, -0.34}, {-0.3, -0.18}, {-0.36, -0.06}}, tail);
  // The body: paper white, its shaded underside a pale wash, the breast drawn in a few dry
  // strokes that leave the outline open.
  const std::vector<Pt> body{{0.1, -0.82},  {0.19, -0.68},  {0.2, -0.52},  {0.14, -0.38},
                             {0.04, -0.3},  {-0.08, -0.28}, {-0.2, -0.34}, {-0.22, -0.5},
                             {-0.14, -0.7}, {-0.02, -0.84}};
  WashStyle white;
  white.colour = kPaper.mix(kWhite, 0.7).withAlpha(1);
  white.spread = 1.5;
  white.rim = 0;
  white.granulation = 0;
  white.seed = seed + 5;
  wash(cr, body, white);
  WashStyle shade;
  shade.colour = kPaleInk.withAlpha(0.22);
  shade.spread = 4;
  shade.rim = 0.3;
  shade.seed = seed + 6;
  wash(cr,
       {{0.16, -0.5}, {0.13, -0.38}, {0.04, -0.31}, {-0.08, -0.3}, {-0.04, -0.42}, {0.08, -0.46}},
       shade);
  StrokeStyle edge;
  edge.width = 3.2 * px;
  edge.colour = ink(Tone::kZhong);
  edge.start = End::kTaper;
  edge.dryness = 0.45;
  edge.seed = seed + 7;
  stroke(cr, {{0.12, -0.8}, {0.19, -0.68}, {0.2, -0.54}}, edge);
  edge.seed = seed + 8;
  stroke(cr, {{0.18, -0.48}, {0.14, -0.38}, {0.03, -0.3}, {-0.07, -0.29}}, edge);
  // A faint brown necklace across the breast.
  for (int k = 0; k < 5; ++k) {
    const Pt c{0.04 + k * 0.03, -0.7 + k * 0.004};
    dab(cr, c, {c.x + 0.025, c.y + 0.03}, 5 * px, ink(Tone::kQing, kBrownInk),
        static_cast<std::uint32_t>(rng.next()));
  }
  // The folded wing: a brown wash with its rim, rows of covert feathers, the long primaries.
  const std::vector<Pt> wing{{-0.01, -0.76}, {0.08, -0.62},  {0.06, -0.48},
                             {-0.04, -0.36}, {-0.18, -0.24}, {-0.3, -0.12},
                             {-0.27, -0.3},  {-0.2, -0.5},   {-0.13, -0.68}};
  WashStyle back;
  back.colour = kBrownInk.withAlpha(0.82);
  back.spread = 3;
  back.rim = 0.5;
  back.granulation = 0.4;
  back.seed = seed + 9;
  wash(cr, wing, back);
  for (int row = 0; row < 3; ++row) {
    for (int k = 0; k < 4; ++k) {
      const Pt a{0.03 - 0.05 * k - 0.03 * row, -0.66 + 0.1 * row + 0.03 * k};
      dab(cr, a, {a.x - 0.05, a.y + 0.07}, 8 * px, ink(Tone::kNong, kBrownInk.mix(kInk, 0.3)),
          static_cast<std::uint32_t>(rng.next()));
    }
  }
  StrokeStyle primary;
  primary.colour = ink(Tone::kJiao);
  primary.start = End::kBlunt;
  primary.press = 0.05;
  primary.lift = 0.6;
  primary.dryness = 0.5;
  for (int k = 0; k < 4; ++k) {
    primary.width = (9 - k) * px;
    primary.seed = seed + 10 + k;
    stroke(cr,
           {{-0.02 - 0.02 * k, -0.46 + 0.02 * k},
            {-0.14 - 0.02 * k, -0.3},
            {-0.29 - 0.01 * k, -0.12 - 0.01 * k}},
           primary);
  }
  // The head, turned up when it calls.
  cairo_save(cr);
  cairo_translate(cr, 0.05, -0.82);
  if (calling) cairo_rotate(cr, -0.35);
  const Pt h{0.0, -0.07};
  WashStyle headWhite = white;
  headWhite.seed = seed + 20;
  wash(cr, ellipse({h.x, h.y}, 0.085, 0.085), headWhite);
  WashStyle crown;
  crown.colour = kBrownInk.withAlpha(0.75);
  crown.spread = 2;
  crown.rim = 0.4;
  crown.seed = seed + 21;
  wash(cr,
       {{h.x - 0.09, h.y - 0.01},
        {h.x - 0.05, h.y - 0.08},
        {h.x + 0.03, h.y - 0.09},
        {h.x + 0.02, h.y - 0.05},
        {h.x - 0.05, h.y - 0.02}},
       crown);
  // The dark stripe from the eye back down the neck.
  StrokeStyle stripe;
  stripe.width = 9 * px;
  stripe.colour = ink(Tone::kNong, kBrownInk);
  stripe.start = End::kTaper;
  stripe.seed = seed + 22;
  stroke(cr,
         {{h.x + 0.05, h.y - 0.005},
          {h.x - 0.02, h.y + 0.005},
          {h.x - 0.07, h.y + 0.06},
          {h.x - 0.08, h.y + 0.12}},
         stripe);
  stroke(cr,
         {{h.x + 0.08, h.y - 0.06},
          {h.x + 0.1, h.y - 0.02},
          {h.x + 0.08, h.y + 0.05},
          {h.x + 0.02, h.y + 0.08}},
         2.6 * px, ink(Tone::kDan), 0.4, seed + 23);
  dot(cr, {h.x + 0.04, h.y - 0.015}, 4.2 * px, kGoldOchre, seed + 24);
  dot(cr, {h.x + 0.043, h.y - 0.015}, 2.4 * px, ink(Tone::kJiao), seed + 25);
  // The hooked beak, dark at the tip; open when it calls: 关关.
  StrokeStyle beak;
  beak.width = 7 * px;
  beak.colour = ink(Tone::kJiao);
  beak.start = End::kBlunt;
  beak.seed = seed + 26;
  stroke(cr, {{h.x + 0.075, h.y - 0.03}, {h.x + 0.13, h.y - 0.02}, {h.x + 0.15, h.y + 0.015}},
         beak);
  if (calling)
    stroke(cr, {{h.x + 0.075, h.y + 0.0}, {h.x + 0.13, h.y + 0.03}}, 4 * px, ink(Tone::kNong), 0,
           seed + 27);
  cairo_restore(cr);
  cairo_restore(cr);
}

// 荇菜: small round floating leaves, a few raised yellow flowers, the stems trailing in the
// current under the water.
void floatingHeart(cairo_t* cr, Pt at, double size, int leaves, Rng& rng) {
  for (int k = 0; k < leaves; ++k) {
    const Pt c{at.x + rng.uniform(-2.5, 2.5) * size, at.y + rng.uniform(-0.5, 0.5) * size};
    // Trailing stem, downstream of the leaf.
    stroke(cr,
           {{c.x, c.y + size * 0.2},
            {c.x - size * 0.8, c.y + size * 0.9},
            {c.x - size * 1.8, c.y + size * 1.3}},
           std::max(1.0, size * 0.06), kFloatGreen.withAlpha(0.3), 0.2,
           static_cast<std::uint32_t>(rng.next()));
    WashStyle leaf;
    leaf.colour =
        kFloatGreen.mix(kDeepGreen, rng.uniform(0, 0.5)).withAlpha(rng.uniform(0.65, 0.85));
    leaf.spread = 1.5;
    leaf.rim = 0.6;
    leaf.granulation = 0.3;
    leaf.seed = static_cast<std::uint32_t>(rng.next());
    const double r = size * rng.uniform(0.6, 1.0), notch = rng.uniform(0, 2 * kPi);
    wash(
        cr,
        [&](cairo_t* c2) {
          // A round leaf seen flat on the water, with the notch where the stalk meets it.
          cairo_save(c2);
          cairo_translate(c2, c.x, c.y);
          cairo_scale(c2, r, r * 0.42);
          cairo_move_to(c2, 0, 0);
          cairo_arc(c2, 0, 0, 1, notch + 0.25, notch + 2 * kPi - 0.25);
          cairo_close_path(c2);
          cairo_restore(c2);
        },
        leaf);
    stroke(
        cr,
        {{c.x - r * 0.9, c.y + r * 0.05}, {c.x, c.y + r * 0.44}, {c.x + r * 0.9, c.y + r * 0.05}},
        std::max(0.8, size * 0.05), kDeepGreen.withAlpha(0.35), 0.4,
        static_cast<std::uint32_t>(rng.next()));
  }
  const int flowers = 1 + rng.below(2);
  for (int k = 0; k < flowers; ++k) {
    const Pt f{at.x + rng.uniform(-1.5, 1.5) * size, at.y - size * rng.uniform(0.5, 0.9)};
    stroke(cr, {{f.x, at.y}, {f.x + size * 0.05, f.y + size * 0.3}, f}, std::max(0.8, size * 0.05),
           kFloatGreen.withAlpha(0.7));
    blossom5(cr, f, size * 0.32, rng.uniform(0, kPi), kFlowerYellow.withAlpha(0.9),
             kGoldOchre.mix(kInk, 0.4), static_cast<std::uint32_t>(rng.next()));
  }
}

void ripples(cairo_t* cr, Box area, int count, Colour c, Rng& rng) {
  for (int k = 0; k < count; ++k) {
    const double y = rng.uniform(area.y0, area.y1), x = rng.uniform(area.x0, area.x1);
    const double l =
        rng.uniform(40, 160) * (0.5 + (y - area.y0) / std::max(1.0, area.y1 - area.y0));
    StrokeStyle s;
    s.width = rng.uniform(1.2, 2.6);
    s.colour = c.withAlpha(c.a * rng.uniform(0.5, 1.0));
    s.start = End::kTaper;
    s.dryness = 0.4;
    s.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, {{x, y}, {x + l * 0.5, y - rng.uniform(0.5, 2.5)}, {x + l, y + rng.uniform(-1, 1)}},
           s);
  }
}

}  // namespace

Painting paintGuanju(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kWhite, 0.1));
  Rng rng(seed ^ 0x6A11u);
  const double bankY = 330;  // the far bank, high: a wide reach of water below it
  {
    Pen cr(cv.land);
    // A summer haze over the far sky, paper left bare above.
    skyWash(cr, kPaper.withAlpha(0), Colour::hex(0xDCE3CF).withAlpha(0.55), bankY + 20, seed);
    // The river: a pale blue-green wash deepening towards us.
    WashStyle river;
    river.colour = kWater.withAlpha(0.32);
    river.spread = 30;
    river.rim = 0.1;
    river.granulation = 0.2;
    river.seed = seed + 1;
    river.density = [&](double, double y) {
      return 0.35 + 0.65 * std::clamp((y - bankY) / 700, 0.0, 1.0);
    };
    wash(cr, {{-80, bankY + 6}, {kW + 80, bankY + 2}, {kW + 80, kH + 80}, {-80, kH + 80}}, river);
    // The far bank: a low line of willowless summer trees and a long spit, clear ink.
    std::vector<Pt> far;
    for (int x = -40; x <= kW + 40; x += 40) {
      far.push_back(
          {double(x), bankY - 6 - 10 * std::max(0.0, std::sin(x * 0.004 + 1)) - rng.uniform(0, 5)});
    }
    std::vector<Pt> farShape = far;
    farShape.push_back({kW + 40.0, bankY + 8});
    farShape.push_back({-40, bankY + 10});
    WashStyle farBank;
    farBank.colour = kDeepGreen.mix(kPaleInk, 0.6).withAlpha(0.32);
    farBank.spread = 5;
    farBank.seed = seed + 2;
    wash(cr, farShape, farBank);
    // Summer trees in full leaf along the far bank, in loose groves soft with distance: layers
    // of level dots (米点), paler at the top.
    for (double x = -20; x < kW + 20; x += rng.uniform(5, 9)) {
      if (std::sin(x * 0.006 + 2) < -0.5) continue;
      const double h = 10 + 14 * (0.5 + 0.5 * std::sin(x * 0.02 + std::cos(x * 0.007) * 3));
      const double y = bankY - 6 - rng.uniform(0, h);
      dab(cr, {x - 7, y}, {x + 7, y + rng.uniform(-1, 1)}, rng.uniform(6, 9),
          kDeepGreen.mix(kPaleInk, 0.45).withAlpha(rng.uniform(0.14, 0.3) * (1 - (bankY - y) / 50)),
          static_cast<std::uint32_t>(rng.next()));
    }
    ripples(cr, {0, bankY + 20, double(kW), 470}, 40, kWater.mix(kIndigo, 0.3).withAlpha(0.25),
            rng);
    ripples(cr, {0, 700, double(kW), 1060}, 28, kWater.mix(kIndigo, 0.4).withAlpha(0.3), rng);
    // The islet (洲): a long low bar of sand and grass, right of the middle.
    std::vector<Pt> islet{{930, 640},  {1010, 606}, {1150, 590}, {1330, 584},
                          {1520, 590}, {1700, 606}, {1800, 628}, {1840, 650},
                          {1700, 662}, {1400, 668}, {1100, 664}, {960, 656}};
    WashStyle sand;
    sand.colour = kSand.withAlpha(0.6);
    sand.spread = 6;
    sand.rim = 0.5;
    sand.granulation = 0.6;
    sand.seed = seed + 3;
    wash(cr, islet, sand);
    WashStyle grass = sand;
    grass.colour = kReedGreen.withAlpha(0.45);
    grass.seed = seed + 4;
    wash(cr,
         {{1000, 612},
          {1150, 594},
          {1330, 588},
          {1520, 594},
          {1700, 610},
          {1780, 630},
          {1500, 622},
          {1200, 626}},
         grass);
    StrokeStyle shore;
    shore.width = 5;
    shore.colour = ink(Tone::kZhong, kBrownInk);
    shore.start = End::kTaper;
    shore.dryness = 0.6;
    shore.seed = seed + 5;
    stroke(cr, {{920, 644}, {1100, 662}, {1400, 668}, {1700, 660}, {1850, 648}}, shore);
    TextureStyle moss;
    moss.colour = ink(Tone::kNong, kDeepGreen);
    moss.seed = seed + 6;
    mossDots(cr, {{1010, 610}, {1150, 594}, {1330, 588}, {1520, 594}, {1700, 610}}, 3.2, moss);
    // The islet's reflection, broken by the current.
    RippleStyle broken;
    broken.count = 14;
    broken.x0 = 960, broken.x1 = 1800, broken.y0 = 674, broken.y1 = 700;
    broken.maxLength = 110;
    broken.maxWidth = 4;
    broken.colour = kSand.mix(kInk, 0.3).withAlpha(0.18);
    ripples(cr, rng, broken);
    // Summer reeds, green and full, behind the pair and at the islet's ends.
    struct Clump {
      double x, h, lean;
      int blades;
    };
    for (const Clump& c :
         {Clump{985, 240, -0.15, 22}, Clump{1070, 300, -0.08, 26}, Clump{1620, 280, 0.12, 26},
          Clump{1720, 230, 0.18, 22}, Clump{1790, 160, 0.2, 14}, Clump{1140, 150, -0.1, 12}}) {
      reeds(cr, {c.x, 612}, c.h, c.blades, c.lean,
            kReedGreen.mix(kDeepGreen, rng.uniform(0.1, 0.5)).withAlpha(0.8),
            static_cast<std::uint32_t>(rng.next()));
    }
    // The pair, calling to each other: 关关雎鸠，在河之洲.
    osprey(cr, {1260, 592}, 170, false, true, seed + 20);
    osprey(cr, {1450, 594}, 180, true, false, seed + 40);
    cv.mark("ospreys", {1150, 405, 1570, 600}, true);
    cv.mark("islet", {920, 584, 1850, 670});
    // 参差荇菜，左右流之: floating hearts drifting in the current, near and far.
    for (const Pt at : {Pt{820, 760}, Pt{1130, 720}, Pt{1560, 760}, Pt{1880, 800}, Pt{380, 880},
                        Pt{1000, 930}, Pt{1400, 1000}}) {
      floatingHeart(cr, at, rng.uniform(12, 20) * (0.6 + at.y / 1600), 5 + rng.below(4), rng);
    }
    cv.mark("floating hearts", {300, 700, 1900, 1010});
  }
  // Mist over the far water, and a cluster of 荇菜 drifting slowly in the current.
  cv.out.mist = mistVeil(kW + 300, kH / 4, kPaper.mix(kWhite, 0.4).withAlpha(0.7), seed + 60);
  cv.out.mistY = bankY - kH / 8.0 + 30;
  cv.out.moving = Surface(220, 90);
  {
    Pen cr(cv.out.moving);
    Rng r2(seed ^ 0xF10u);
    floatingHeart(cr, {120, 55}, 16, 5, r2);
  }
  cv.out.movingX = 420;
  cv.out.movingY = 740;
  cv.out.movingToX = 560;
  cv.out.movingToY = 752;
  return cv.finish();
}

void emblemGuanju(cairo_t* cr, double cx, double cy, double u) {
  Rng rng(0x6A12u);
  StrokeStyle bank;
  bank.width = u * 0.09;
  bank.colour = ink(Tone::kZhong, kBrownInk);
  bank.start = End::kTaper;
  bank.dryness = 0.5;
  stroke(cr, {{cx - 0.95 * u, cy + 0.62 * u}, {cx, cy + 0.55 * u}, {cx + 0.95 * u, cy + 0.6 * u}},
         bank);
  reeds(cr, {cx + 0.75 * u, cy + 0.58 * u}, 0.9 * u, 7, 0.15, kReedGreen.withAlpha(0.85), 5);
  osprey(cr, {cx - 0.45 * u, cy + 0.56 * u}, 1.05 * u, false, true, 3);
  osprey(cr, {cx + 0.42 * u, cy + 0.57 * u}, 1.1 * u, true, false, 4);
}

}  // namespace shici::pack::art
