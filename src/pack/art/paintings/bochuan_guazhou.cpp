// 泊船瓜洲: a boat moored at the north bank, its sail furled, looking across one stretch of
// the river to the south bank green with spring and the hills of 钟山 behind it, fold on fold;
// the moon rising pale over them. Level distance across water, the far bank high.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kSpringGreen = Colour::hex(0x5F9A3E);
const Colour kYoungGreen = Colour::hex(0x8DBB55);
const Colour kHillBlue = Colour::hex(0x4F7F86);
const Colour kRiver = Colour::hex(0x7FA3A8);
const Colour kHull = kInk.mix(Colour::hex(0x5B4028), 0.5);

// The moored boat, bow to the right: a planked hull, a low cabin, the mast with its sail
// furled, and the rope to its stake on the bank.
void mooredBoat(cairo_t* cr, Pt at, double len, Pt stake, std::uint32_t seed) {
  const double h = len * 0.12;
  WashStyle hull;
  hull.colour = kHull.withAlpha(0.88);
  hull.spread = 2.5;
  hull.rim = 0.45;
  hull.granulation = 0.4;
  hull.seed = seed;
  wash(cr,
       {{at.x - len * 0.5, at.y - h * 1.1},
        {at.x - len * 0.36, at.y},
        {at.x + len * 0.3, at.y},
        {at.x + len * 0.52, at.y - h * 1.3},
        {at.x + len * 0.2, at.y - h * 0.6},
        {at.x - len * 0.3, at.y - h * 0.55}},
       hull);
  StrokeStyle plank;
  plank.width = 2.5;
  plank.colour = ink(Tone::kNong, kHull);
  plank.dryness = 0.5;
  plank.seed = seed + 1;
  stroke(
      cr,
      {{at.x - len * 0.44, at.y - h * 0.8}, {at.x, at.y - h * 0.3}, {at.x + len * 0.46, at.y - h}},
      plank);
  WashStyle cabin = hull;
  cabin.colour = kHull.mix(kPaper, 0.35).withAlpha(0.85);
  cabin.seed = seed + 2;
  wash(cr,
       {{at.x - len * 0.26, at.y - h * 0.6},
        {at.x - len * 0.22, at.y - h * 1.9},
        {at.x + len * 0.04, at.y - h * 2.0},
        {at.x + len * 0.08, at.y - h * 0.6}},
       cabin);
  // The mast and the furled sail bound along the boom.
  StrokeStyle mast;
  mast.width = 6;
  mast.colour = ink(Tone::kJiao, kHull);
  mast.start = End::kBlunt;
  mast.seed = seed + 3;
  stroke(cr, {{at.x + len * 0.16, at.y - h * 0.6}, {at.x + len * 0.15, at.y - len * 0.75}}, mast);
  WashStyle sail;
  sail.colour = Colour::hex(0xB59B6A).withAlpha(0.85);
  sail.spread = 2;
  sail.rim = 0.4;
  sail.seed = seed + 4;
  wash(cr,
       {{at.x + len * 0.13, at.y - len * 0.7},
        {at.x + len * 0.19, at.y - len * 0.7},
        {at.x + len * 0.18, at.y - h * 2.2},
        {at.x + len * 0.14, at.y - h * 2.2}},
       sail);
  for (int k = 1; k < 5; ++k) {
    const double y = at.y - h * 2.2 - (len * 0.7 - h * 2.2) * k / 5;
    stroke(cr, {{at.x + len * 0.12, y}, {at.x + len * 0.2, y + 3}}, 2.5, ink(Tone::kNong), 0.2,
           seed + 5 + k);
  }
  // The rope to the stake, sagging.
  stroke(cr,
         {{at.x - len * 0.48, at.y - h}, {(at.x - len * 0.48 + stake.x) / 2, stake.y + 10}, stake},
         2, ink(Tone::kZhong), 0.3, seed + 11);
  stroke(cr, {{stake.x, stake.y - 30}, {stake.x + 2, stake.y + 40}}, 7, ink(Tone::kJiao, kHull),
         0.4, seed + 12);
}

}  // namespace

Painting paintBochuanGuazhou(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kWhite, 0.05));
  Rng rng(seed ^ 0x1313u);
  const double farY = 420;  // the south bank across the water
  {
    Pen cr(cv.paper);
    skyWash(cr, Colour::hex(0x8FA7B4).withAlpha(0.55), Colour::hex(0xEBDDBE).withAlpha(0.5), farY,
            seed);
  }
  {
    Pen cr(cv.bodies);
    // The moon rising over 钟山, pale and cool.
    const Pt moon{1560, 170};
    glow(cr, {moon.x, moon.y}, 30, 160, kMoonlight, 0.4);
    WashStyle disc;
    disc.colour = kMoonlight.withAlpha(0.95);
    disc.spread = 2.5;
    disc.rim = 0.2;
    disc.seed = seed + 1;
    wash(
        cr, [&](cairo_t* c) { cairo_arc(c, moon.x, moon.y, 40, 0, 2 * kPi); }, disc);
    cv.mark("moon", {moon.x - 45, moon.y - 45, moon.x + 45, moon.y + 45});
  }
  {
    Pen cr(cv.land);
    // 钟山: a few folds of blue-green hill behind the south bank (只隔数重山).
    for (int layer = 0; layer < 3; ++layer) {
      Noise1 noise(rng);
      std::vector<Pt> ridge;
      const double base = farY - 10, rise = 150 - layer * 40;
      for (int x = -40; x <= kW + 40; x += 24) {
        const double n = 0.5 + 0.5 * noise.fractal(x * 0.003 + layer * 5, 3);
        const double swell = std::exp(-std::pow((x - 1500.0 + layer * 330) / 380.0, 2));
        ridge.push_back({double(x), base - rise * (0.25 + 0.75 * swell) * (0.6 + 0.4 * n)});
      }
      std::vector<Pt> shape = ridge;
      shape.push_back({kW + 40.0, base + 30});
      shape.push_back({-40, base + 30});
      WashStyle ws;
      ws.colour = kHillBlue.mix(kSpringGreen, 0.3 * layer).withAlpha(0.3 + 0.15 * layer);
      ws.spread = 8 - layer * 2;
      ws.rim = 0.3;
      ws.granulation = 0.3;
      ws.seed = seed + 10 + layer;
      wash(cr, shape, ws);
      TextureStyle hemp;
      hemp.colour = kHillBlue.mix(kInk, 0.4).withAlpha(0.25 + 0.1 * layer);
      hemp.seed = seed + 20 + layer;
      hemp.density = 0.7;
      hempFibreStrokes(cr, ridge, rise * 0.6, hemp);
    }
    cv.mark("hills of Zhongshan", {720, farY - 160, 1860, farY});
    // The river: one stretch of water between the banks (一水间).
    WashStyle river;
    river.colour = kRiver.withAlpha(0.45);
    river.spread = 20;
    river.rim = 0.1;
    river.granulation = 0.1;
    river.seed = seed + 2;
    wash(cr, {{-60, farY + 10}, {kW + 60.0, farY + 10}, {kW + 60.0, kH + 60.0}, {-60, kH + 60.0}},
         river);
    RippleStyle current;
    current.count = 40;
    current.x0 = 0, current.x1 = kW, current.y0 = farY + 40, current.y1 = 760;
    current.maxLength = 140;
    current.minWidth = 1.5, current.maxWidth = 3;
    current.colour = kRiver.mix(kIndigo, 0.4).withAlpha(0.25);
    ripples(cr, rng, current);
    // The moon's light on the water.
    for (int k = 0; k < 8; ++k) {
      const double y = farY + 40 + k * 22, w = 50 - k * 4;
      stroke(cr, {{1560 - w, y}, {1560 + w, y + 1}}, 3, kMoonlight.withAlpha(0.5 - k * 0.05), 0.3,
             static_cast<std::uint32_t>(rng.next()));
    }
    // The south bank, green with spring (春风又绿江南岸): a long low shore with young trees.
    WashStyle shore;
    shore.colour = kSpringGreen.withAlpha(0.75);
    shore.spread = 5;
    shore.rim = 0.4;
    shore.granulation = 0.4;
    shore.seed = seed + 3;
    wash(cr,
         {{-40, farY + 18},
          {400, farY + 4},
          {900, farY - 6},
          {1400, farY + 2},
          {kW + 40.0, farY - 8},
          {kW + 40.0, farY + 26},
          {-40, farY + 34}},
         shore);
    for (int k = 0; k < 90; ++k) {
      const double x = rng.uniform(-20, kW + 20);
      leafCluster(cr, {x, farY - rng.uniform(0, 26)}, rng.uniform(12, 26), 9,
                  (rng.chance(0.5) ? kSpringGreen : kYoungGreen).withAlpha(0.7),
                  static_cast<std::uint32_t>(rng.next()));
    }
    cv.mark("green south bank", {0, farY - 40, double(kW), farY + 30});
    // The north bank where the boat is moored: spring grass along the foot of the picture.
    WashStyle near;
    near.colour = kSpringGreen.mix(kInk, 0.2).withAlpha(0.7);
    near.density = [](double, double y) { return std::clamp(1.0 - (y - 700) / 500, 0.25, 1.0); };
    near.spread = 6;
    near.rim = 0.4;
    near.granulation = 0.5;
    near.seed = seed + 4;
    wash(cr,
         {{-40, 700},
          {500, 690},
          {900, 720},
          {1300, 760},
          {kW + 40.0, 800},
          {kW + 40.0, kH + 40.0},
          {-40, kH + 40.0}},
         near);
    for (int k = 0; k < 20; ++k) {
      const double x = rng.uniform(40, kW - 40);
      reeds(cr, {x, 700 + x * 0.05 + rng.uniform(10, 40)}, rng.uniform(60, 130), 8,
            rng.uniform(-0.2, 0.2), kYoungGreen.mix(kSpringGreen, rng.uniform(0, 1)).withAlpha(0.8),
            static_cast<std::uint32_t>(rng.next()));
    }
    mooredBoat(cr, {1160, 672}, 420, {840, 712}, seed + 40);
    cv.mark("moored boat", {940, 350, 1390, 690}, true);
  }
  cv.out.mist = mistVeil(kW + 300, kH / 5, kWhite.withAlpha(0.45), seed + 60);
  cv.out.mistY = farY - 70;
  cv.out.moving = Surface(200, 20);
  {
    Pen cr(cv.out.moving);
    stroke(cr, {{10, 10}, {190, 11}}, 3, kMoonlight.withAlpha(0.7), 0.4, seed + 61);
  }
  cv.out.movingX = 1460;
  cv.out.movingY = 520;
  cv.out.movingToX = 1470;
  cv.out.movingToY = 560;
  cv.out.movingToAlpha = 0.4;
  return cv.finish();
}

void emblemBochuanGuazhou(cairo_t* cr, double cx, double cy, double u) {
  // Drawn in a box 600 units across, the painting's own units, scaled to the card and kept
  // inside it.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, u / 300, u / 300);
  cairo_rectangle(cr, -300, -300, 600, 600);
  cairo_clip(cr);
  // The green south bank (又绿江南岸): low hills rolling along the far side of the river,
  // their foot lost in the water, grass and trees dotted along the ridge.
  WashStyle shore;
  shore.colour = kSpringGreen.withAlpha(0.85);
  shore.spread = 6;
  shore.rim = 0.3;
  shore.seed = 13;
  wash(
      cr,
      [](cairo_t* c) {
        cairo_move_to(c, -280, 16);
        cairo_curve_to(c, -250, -80, -200, -120, -130, -90);
        cairo_curve_to(c, -70, -66, -20, -120, 60, -130);
        cairo_curve_to(c, 140, -140, 220, -90, 270, -80);
        cairo_curve_to(c, 290, -50, 290, -10, 280, 10);
        cairo_curve_to(c, 100, 24, -100, 6, -280, 16);
        cairo_close_path(c);
      },
      shore);
  const Pt tufts[] = {{-210, -104}, {-150, -96}, {20, -122}, {70, -128}, {130, -118}, {250, -94}};
  for (std::size_t k = 0; k < sizeof tufts / sizeof tufts[0]; ++k)
    dot(cr, tufts[k], 16 + 4 * (k % 2), ink(Tone::kZhong, kSpringGreen.mix(kInk, 0.3)),
        static_cast<std::uint32_t>(30 + k));
  // The river between, a few pale lines of current.
  for (int k = 0; k < 3; ++k)
    stroke(cr, {{-260.0 + 60 * k, 70.0 + 40 * k}, {-60.0 + 60 * k, 66.0 + 40 * k}}, 8,
           kPaleInk.withAlpha(0.3), 0.4, static_cast<std::uint32_t>(40 + k));
  dot(cr, {170, -220}, 46, kMoonlight.mix(kPaleInk, 0.3), 14);
  mooredBoat(cr, {40, 200}, 420, {-250, 240}, 15);
  cairo_restore(cr);
}

}  // namespace shici::pack::art
