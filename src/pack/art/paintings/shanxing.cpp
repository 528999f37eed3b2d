// 山行: a cold mountain climbing to the upper right, a stone path slanting up it to houses
// where the white clouds rise, and below them a whole maple wood blazing red in the evening;
// at the path's foot the carriage stopped and its traveller sitting to look. High distance
// (高远): looking up the mountain from below.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kColdStone = Colour::hex(0x6E7F8C);
const Colour kMapleReds[] = {Colour::hex(0xB8432A), Colour::hex(0xC8572C), Colour::hex(0x962E22),
                             Colour::hex(0xD4733A)};
const Colour kPathStone = Colour::hex(0xA39A86);
const Colour kWood = kInk.mix(Colour::hex(0x5A3A22), 0.45);

// A maple tree of the wood: trunk and boughs, crowned with five-lobed leaves.
void mapleTree(cairo_t* cr, Pt foot, double height, Rng& rng) {
  const double lean = rng.uniform(-0.25, 0.25) * height;
  const std::vector<Pt> trunk{
      foot, {foot.x + lean * 0.3, foot.y - height * 0.5}, {foot.x + lean, foot.y - height}};
  const auto tips = branch(cr, trunk, height * 0.06, ink(Tone::kNong, kWood),
                           static_cast<std::uint32_t>(rng.next()), 4);
  for (const Pt& tip : tips) {
    for (int k = 0; k < 9; ++k) {
      const Pt at{tip.x + rng.uniform(-0.3, 0.3) * height,
                  tip.y + rng.uniform(-0.15, 0.25) * height};
      mapleLeaf5(cr, at, rng.uniform(0.05, 0.08) * height, -kPi / 2 + rng.uniform(-0.8, 0.8),
                 kMapleReds[rng.below(4)].withAlpha(rng.uniform(0.75, 0.95)),
                 static_cast<std::uint32_t>(rng.next()));
    }
  }
}

// A house in the clouds: white walls, a dark roof.
void hillHouse(cairo_t* cr, Pt at, double w, std::uint32_t seed) {
  WashStyle wall;
  wall.colour = kPaper.mix(kWhite, 0.6).withAlpha(0.95);
  wall.spread = 1.5;
  wall.seed = seed;
  wash(cr, {{at.x, at.y}, {at.x + w, at.y}, {at.x + w, at.y - w * 0.4}, {at.x, at.y - w * 0.4}},
       wall);
  WashStyle roof = wall;
  roof.colour = kInk.mix(kIndigo, 0.3).withAlpha(0.85);
  roof.seed = seed + 1;
  wash(cr,
       {{at.x - w * 0.15, at.y - w * 0.36},
        {at.x + w * 0.1, at.y - w * 0.62},
        {at.x + w * 0.9, at.y - w * 0.62},
        {at.x + w * 1.15, at.y - w * 0.36}},
       roof);
  stroke(cr, {{at.x + w * 0.4, at.y}, {at.x + w * 0.4, at.y - w * 0.22}}, w * 0.06,
         ink(Tone::kNong), 0, seed + 2);
}

// The stopped carriage: two spoked wheels, the box under its canopy, the shafts set down.
void carriage(cairo_t* cr, Pt at, double s, std::uint32_t seed) {
  const Colour c = ink(Tone::kNong, kWood);
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 8;
    stroke(cr,
           {{at.x - s * 0.5 * std::cos(a), at.y - s * 0.5 - s * 0.5 * std::sin(a)},
            {at.x + s * 0.5 * std::cos(a), at.y - s * 0.5 + s * 0.5 * std::sin(a)}},
           s * 0.025, c.withAlpha(0.6), 0.2, seed + k);
  }
  cairo_arc(cr, at.x, at.y - s * 0.5, s * 0.5, 0, 2 * kPi);
  setColour(cr, c);
  cairo_set_line_width(cr, s * 0.06);
  cairo_stroke(cr);
  WashStyle box;
  box.colour = kWood.withAlpha(0.8);
  box.spread = 2;
  box.rim = 0.4;
  box.seed = seed + 10;
  wash(cr,
       {{at.x - s * 0.9, at.y - s * 0.55},
        {at.x + s * 0.7, at.y - s * 0.55},
        {at.x + s * 0.65, at.y - s * 1.05},
        {at.x - s * 0.85, at.y - s * 1.05}},
       box);
  WashStyle canopy = box;
  canopy.colour = Colour::hex(0x4D6A73).withAlpha(0.85);
  canopy.seed = seed + 11;
  wash(cr,
       {{at.x - s * 1.0, at.y - s * 1.05},
        {at.x - s * 0.7, at.y - s * 1.55},
        {at.x + s * 0.55, at.y - s * 1.55},
        {at.x + s * 0.85, at.y - s * 1.05}},
       canopy);
  stroke(cr, {{at.x + s * 0.6, at.y - s * 0.7}, {at.x + s * 1.9, at.y - s * 0.05}}, s * 0.07, c,
         0.3, seed + 12);
}

// The traveller sitting on a rock to look at the maples: a small seated figure.
void seatedTraveller(cairo_t* cr, Pt at, double s, std::uint32_t seed) {
  WashStyle rock;
  rock.colour = kColdStone.withAlpha(0.7);
  rock.spread = 2;
  rock.rim = 0.5;
  rock.seed = seed;
  wash(cr,
       {{at.x - s * 0.5, at.y},
        {at.x - s * 0.4, at.y - s * 0.3},
        {at.x + s * 0.4, at.y - s * 0.35},
        {at.x + s * 0.55, at.y}},
       rock);
  WashStyle robe = rock;
  robe.colour = Colour::hex(0x5C6F78).withAlpha(0.9);
  robe.seed = seed + 1;
  wash(cr,
       {{at.x - s * 0.25, at.y - s * 0.3},
        {at.x - s * 0.15, at.y - s * 0.95},
        {at.x + s * 0.12, at.y - s * 0.95},
        {at.x + s * 0.35, at.y - s * 0.3}},
       robe);
  dot(cr, {at.x, at.y - s * 1.08}, s * 0.13, ink(Tone::kNong), seed + 2);
  stroke(cr, {{at.x + s * 0.05, at.y - s * 0.75}, {at.x + s * 0.5, at.y - s * 0.95}}, s * 0.06,
         ink(Tone::kZhong), 0.2, seed + 3);
}

}  // namespace

Painting paintShanxing(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kGoldOchre, 0.06));
  Rng rng(seed ^ 0x1111u);
  {
    Pen cr(cv.paper);
    skyWash(cr, Colour::hex(0xB7BFC4).withAlpha(0.45), Colour::hex(0xEBCF9E).withAlpha(0.45), 500,
            seed);
  }
  {
    Pen cr(cv.land);
    // The cold mountain: its shoulder rising from the lower left to a summit near the top.
    std::vector<Pt> ridge{{-40, 620},  {300, 560},  {620, 470},  {900, 360},  {1150, 250},
                          {1380, 150}, {1520, 100}, {1640, 130}, {1780, 210}, {kW + 40.0, 260}};
    std::vector<Pt> shape = smooth(ridge, 8);
    shape.push_back({kW + 40.0, kH + 40.0});
    shape.push_back({-40, kH + 40.0});
    WashStyle mountain;
    mountain.colour = kColdStone.withAlpha(0.55);
    mountain.spread = 10;
    mountain.rim = 0.35;
    mountain.granulation = 0.35;
    mountain.seed = seed + 1;
    mountain.density = [](double, double y) { return std::clamp(1.1 - y / 1400, 0.3, 1.0); };
    wash(cr, shape, mountain);
    TextureStyle hemp;
    hemp.colour = kColdStone.mix(kInk, 0.5).withAlpha(0.5);
    hemp.seed = seed + 2;
    hempFibreStrokes(cr, smooth(ridge, 8), 360, hemp);
    TextureStyle moss;
    moss.colour = ink(Tone::kZhong, kColdStone.mix(kInk, 0.5));
    moss.seed = seed + 3;
    moss.density = 0.6;
    mossDots(cr, {{900, 362}, {1150, 252}, {1380, 152}, {1640, 132}}, 2.6, moss);
    // The houses where the white clouds rise (白云生处有人家), and the clouds about them left
    // as paper.
    hillHouse(cr, {1330, 300}, 90, seed + 4);
    hillHouse(cr, {1450, 280}, 70, seed + 5);
    cv.mark("houses in the clouds", {1310, 220, 1540, 300});
    for (const Pt c : {Pt{1250, 330}, Pt{1480, 320}, Pt{1650, 300}, Pt{1380, 200}}) {
      WashStyle cloud;
      cloud.colour = kWhite.withAlpha(0.85);
      cloud.spread = 22;
      cloud.rim = 0;
      cloud.granulation = 0;
      cloud.seed = static_cast<std::uint32_t>(rng.next());
      washEllipse(cr, {c.x, c.y}, 150, 26, cloud);
    }
    // The stone path slanting up the mountain (远上寒山石径斜), set with steps.
    const std::vector<Pt> path{{820, 700},  {980, 640},  {1060, 560}, {1000, 480},
                               {1120, 420}, {1240, 380}, {1300, 320}};
    StrokeStyle way;
    way.width = 26;
    way.colour = kPathStone.withAlpha(0.85);
    way.start = End::kBlunt;
    way.end = End::kTaper;
    way.dryness = 0.25;
    way.seed = seed + 6;
    stroke(cr, path, way);
    const auto steps = smooth(path, 6);
    for (std::size_t i = 0; i + 1 < steps.size(); i += 2) {
      const Pt a = steps[i];
      const double w = 12 * (1.0 - double(i) / steps.size()) + 4;
      stroke(cr, {{a.x - w, a.y}, {a.x + w, a.y - 1}}, 2.2, ink(Tone::kZhong), 0.4,
             static_cast<std::uint32_t>(rng.next()));
    }
    cv.mark("stone path", {800, 300, 1320, 710});
    // The maple wood blazing red beside the path, tree behind tree (霜叶红于二月花).
    for (int k = 0; k < 26; ++k) {
      const double x = rng.uniform(1080, 1860), y = 520 + (x - 1080) * 0.05 + rng.uniform(0, 170);
      mapleTree(cr, {x, y}, rng.uniform(170, 260) * (0.7 + y / 1800), rng);
    }
    for (int k = 0; k < 8; ++k) {
      const double x = rng.uniform(760, 1000), y = rng.uniform(560, 680);
      mapleTree(cr, {x, y}, rng.uniform(120, 170), rng);
    }
    cv.mark("maple wood", {1060, 340, 1860, 700}, true);
    // The carriage stopped at the foot of the path, and the traveller sitting to look.
    carriage(cr, {820, 700}, 60, seed + 30);
    seatedTraveller(cr, {990, 700}, 60, seed + 40);
    cv.mark("stopped carriage", {760, 600, 1040, 700});
  }
  cv.out.mist = mistVeil(kW + 300, kH / 4, kWhite.withAlpha(0.55), seed + 60);
  cv.out.mistY = 180;
  cv.out.moving = Surface(40, 40);
  {
    Pen cr(cv.out.moving);
    mapleLeaf5(cr, {20, 22}, 14, -kPi / 2 + 0.5, kMapleReds[1], seed + 61);
  }
  cv.out.movingX = 1180;
  cv.out.movingY = 360;
  cv.out.movingToX = 1120;
  cv.out.movingToY = 640;
  cv.out.movingToAlpha = 0.4;
  return cv.finish();
}

void emblemShanxing(cairo_t* cr, double cx, double cy, double u) {
  WashStyle mountain;
  mountain.colour = kColdStone.withAlpha(0.55);
  mountain.spread = 1.5;
  mountain.seed = 11;
  wash(cr,
       {{cx - u, cy + 0.4 * u},
        {cx + 0.3 * u, cy - 0.9 * u},
        {cx + u, cy - 0.4 * u},
        {cx + u, cy + u},
        {cx - u, cy + u}},
       mountain);
  Rng rng(12);
  for (int k = 0; k < 11; ++k) {
    mapleLeaf5(cr, {cx + rng.uniform(-0.8, 0.7) * u, cy + rng.uniform(0.0, 0.8) * u}, 0.22 * u,
               -kPi / 2 + rng.uniform(-0.6, 0.6), kMapleReds[k % 4], 13 + k);
  }
}

}  // namespace shici::pack::art
