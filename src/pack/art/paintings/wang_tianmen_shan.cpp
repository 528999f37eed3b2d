// 望天门山: the two green cliffs of 天门 facing each other across the narrow river, the
// blue-green water turning back in eddies at their feet, and one sail coming from the sun low
// between them. Painted in blue and green on an ochre ground (青绿), axe-cut texture on the
// faces; the river opens towards us on the left, where the interface sits on water and mist.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kOchre = Colour::hex(0xB58A5A);
const Colour kMineralGreen = Colour::hex(0x4E8C63);
const Colour kMineralBlue = Colour::hex(0x3F7486);
const Colour kJadeWater = Colour::hex(0x5FA39A);
const Colour kPaleSun = Colour::hex(0xF0CF7E);
const Colour kPine = Colour::hex(0x2E4A32);

constexpr double kWaterLine = 700;
constexpr double kFarWater = 430;  // where the river meets the sky between the cliffs

// A cliff from its silhouette (closed, the foot along the water). `innerRight`: its steep
// face, which takes the axe-cut strokes and the shadow, faces right.
void cliff(cairo_t* cr, const std::vector<Pt>& outline, const std::vector<Pt>& ridge,
           bool innerRight, std::uint32_t seed) {
  double top = 1e9, left = 1e9, right = -1e9;
  for (const Pt& q : outline)
    top = std::min(top, q.y), left = std::min(left, q.x), right = std::max(right, q.x);
  WashStyle ground;
  ground.colour = kOchre.withAlpha(0.5);
  ground.spread = 4;
  ground.rim = 0.4;
  ground.granulation = 0.6;
  ground.seed = seed;
  // The foot dissolves into the spray and the water.
  ground.density = [](double, double y) { return std::clamp((716 - y) / 70, 0.25, 1.0); };
  wash(cr, outline, ground);
  // Green laid over the upper slopes and blue on the crests, thinning towards the water.
  WashStyle green = ground;
  green.colour = kMineralGreen.withAlpha(0.75);
  green.seed = seed + 1;
  green.density = [=](double, double y) {
    return std::clamp(1.15 - (y - top) / (kWaterLine - top) * 1.1, 0.1, 1.0) *
           std::clamp((716 - y) / 70, 0.25, 1.0);
  };
  wash(cr, outline, green);
  WashStyle blue = green;
  blue.colour = kMineralBlue.withAlpha(0.6);
  blue.seed = seed + 2;
  blue.density = [=](double, double y) { return std::clamp(1 - (y - top) / 160, 0.0, 1.0); };
  wash(cr, outline, blue);
  // The steep face in shadow, cut by the axe.
  TextureStyle axe;
  axe.colour = ink(Tone::kDan, kPine.mix(kInk, 0.4));
  axe.seed = seed + 3;
  axe.density = 1.1;
  axe.dryness = 0.8;
  const double span = right - left;
  // How far a point lies towards the steep face, 0..1.
  const auto toward = [=](Pt p) { return innerRight ? (p.x - left) / span : (right - p.x) / span; };
  axeCutStrokes(cr, outline, innerRight ? 1.2 : kPi - 1.2, 90, axe,
                [=](Pt p) { return 0.15 + 0.85 * toward(p) * toward(p); });
  // A pale layer of middling cuts over the whole face models it as stone: without it
  // the dark cuts stand alone, like shards, on a smooth green.
  TextureStyle pale = axe;
  pale.colour = ink(Tone::kQing, kPine.mix(kInk, 0.5));
  pale.seed = seed + 7;
  pale.density = 2.2;
  pale.dryness = 0.7;
  axeCutStrokes(cr, outline, innerRight ? 1.15 : kPi - 1.15, 56, pale,
                [=](Pt p) { return 0.45 + 0.55 * toward(p); });
  TextureStyle fine = axe;
  fine.seed = seed + 4;
  fine.density = 0.7;
  fine.colour = ink(Tone::kZhong, kPine.mix(kInk, 0.5));
  axeCutStrokes(cr, outline, innerRight ? 1.3 : kPi - 1.3, 34, fine,
                [=](Pt p) { return toward(p) * toward(p) * toward(p); });
  // The silhouette in strong dry strokes, broken into a few lengths as a painter lifts the brush.
  StrokeStyle edge;
  edge.width = 7;
  edge.colour = ink(Tone::kNong);
  edge.dryness = 0.55;
  for (std::size_t from = 0; from + 2 < ridge.size(); from += 4) {
    std::vector<Pt> part(ridge.begin() + from, ridge.begin() + std::min(ridge.size(), from + 6));
    edge.seed = seed + 10 + static_cast<std::uint32_t>(from);
    edge.width = 5 + (from % 3) * 1.5;
    stroke(cr, part, edge);
  }
  TextureStyle moss;
  moss.colour = ink(Tone::kJiao, kPine);
  moss.seed = seed + 5;
  moss.density = 1.2;
  mossDots(cr, ridge, 3.6, moss);
  // Small pines clinging to the crest.
  Rng rng(seed + 6);
  for (std::size_t i = 1; i + 1 < ridge.size(); i += 2) {
    if (!rng.chance(0.45)) continue;
    const Pt b = ridge[i];
    const double h = rng.uniform(26, 48);
    stroke(cr, {{b.x, b.y + 4}, {b.x + rng.uniform(-4, 4), b.y - h}}, 3, ink(Tone::kNong), 0.4,
           static_cast<std::uint32_t>(rng.next()));
    for (int k = 0; k < 4; ++k) {
      const double y = b.y - h * (0.35 + 0.2 * k), w = 14 - k * 3;
      StrokeStyle needles;
      needles.width = 6;
      needles.colour = ink(Tone::kNong, kPine);
      needles.start = End::kTaper;
      needles.dryness = 0.3;
      needles.seed = static_cast<std::uint32_t>(rng.next());
      stroke(cr, {{b.x - w, y + 3}, {b.x, y - 2}, {b.x + w, y + 4}}, needles);
    }
  }
}

void sailBoat(cairo_t* cr, Pt keel, double size, std::uint32_t seed) {
  // A small junk: its hull a dark stroke, one tall sail of matting with battens.
  StrokeStyle hull;
  hull.width = size * 0.12;
  hull.colour = ink(Tone::kNong, Colour::hex(0x4A3A2A));
  hull.start = End::kBlunt;
  hull.end = End::kBlunt;
  hull.seed = seed;
  stroke(cr,
         {{keel.x - size * 0.45, keel.y - size * 0.06},
          {keel.x, keel.y},
          {keel.x + size * 0.42, keel.y - size * 0.08}},
         hull);
  const Pt mast{keel.x - size * 0.02, keel.y - size * 0.05};
  stroke(cr, {mast, {mast.x + size * 0.01, mast.y - size * 1.0}}, size * 0.03, ink(Tone::kNong), 0,
         seed + 1);
  WashStyle sail;
  sail.colour = Colour::hex(0xE8DCC0).withAlpha(0.95);
  sail.spread = 1;
  sail.rim = 0.5;
  sail.granulation = 0.3;
  sail.seed = seed + 2;
  const std::vector<Pt> cloth{{mast.x + size * 0.02, mast.y - size * 0.95},
                              {mast.x + size * 0.36, mast.y - size * 0.85},
                              {mast.x + size * 0.42, mast.y - size * 0.12},
                              {mast.x + size * 0.02, mast.y - size * 0.1}};
  wash(cr, cloth, sail);
  for (int k = 0; k <= 5; ++k) {
    const double t = k / 5.0;
    const Pt a{mast.x + size * 0.02, mast.y - size * (0.95 - 0.85 * t)};
    const Pt b{mast.x + size * (0.36 + 0.06 * t), mast.y - size * (0.85 - 0.73 * t)};
    stroke(cr, {a, b}, std::max(0.8, size * 0.015), ink(Tone::kZhong, Colour::hex(0x6A5236)), 0.3,
           seed + 3 + k);
  }
}

}  // namespace

Painting paintWangTianmenShan(std::uint32_t seed) {
  Canvas cv(seed);
  Rng rng(seed ^ 0x7E11u);
  const Pt sun{1290, kFarWater - 28};
  {
    Pen cr(cv.bodies);
    WashStyle disc;
    disc.colour = kPaleSun.withAlpha(0.85);
    disc.spread = 6;
    disc.rim = 0.3;
    disc.granulation = 0.1;
    disc.seed = seed + 1;
    wash(cr, ellipse({sun.x, sun.y}, 36, 36), disc);
    WashStyle glow = disc;
    glow.colour = kPaleSun.withAlpha(0.25);
    glow.spread = 40;
    glow.rim = 0;
    wash(cr, ellipse({sun.x, sun.y}, 90, 90), glow);
  }
  cv.mark("sun", {sun.x - 36, sun.y - 36, sun.x + 36, sun.y + 36});
  // The sky on the paper itself, under the sun.
  skyWash(Pen(cv.paper), Colour::hex(0xD3DEDA).withAlpha(0.45), kPaper.withAlpha(0), kFarWater,
          seed);
  {
    Pen cr(cv.land);
    // The river: jade green, from the sky's edge between the cliffs out to the whole foreground.
    WashStyle river;
    river.colour = kJadeWater.withAlpha(0.5);
    river.spread = 20;
    river.rim = 0.15;
    river.granulation = 0.25;
    river.seed = seed + 2;
    river.density = [](double, double y) { return std::clamp((y - kFarWater) / 500, 0.15, 1.0); };
    wash(cr,
         {{1180, kFarWater},
          {1400, kFarWater},
          {kW + 80, 760},
          {kW + 80, kH + 80},
          {-80, kH + 80},
          {-80, 600}},
         river);
    // Far, low banks of the wider river beyond the gate, at the left.
    WashStyle far;
    far.colour = kMineralBlue.mix(kPaleInk, 0.6).withAlpha(0.25);
    far.spread = 8;
    far.seed = seed + 3;
    wash(cr, {{-40, 560}, {200, 530}, {420, 545}, {640, 580}, {760, 610}, {760, 640}, {-40, 640}},
         far);
    // The two cliffs, facing each other: 两岸青山相对出.
    std::vector<Pt> leftRidge{
        {740, 700},  {760, 640},  {790, 600},  {800, 540},  {830, 500},  {845, 430},  {870, 400},
        {880, 330},  {905, 300},  {915, 240},  {945, 200},  {960, 150},  {990, 128},  {1020, 118},
        {1045, 126}, {1062, 112}, {1080, 140}, {1085, 200}, {1098, 240}, {1100, 320}, {1112, 360},
        {1115, 440}, {1128, 480}, {1132, 560}, {1150, 620}, {1170, 700}};
    std::vector<Pt> rightRidge{{1410, 700}, {1430, 640}, {1432, 560}, {1448, 500}, {1452, 420},
                               {1470, 380}, {1475, 300}, {1495, 260}, {1510, 200}, {1540, 170},
                               {1570, 150}, {1600, 160}, {1630, 138}, {1660, 150}, {1690, 190},
                               {1720, 230}, {1740, 300}, {1770, 340}, {1790, 420}, {1815, 470},
                               {1830, 560}, {1850, 620}, {1855, 700}};
    for (auto* ridge : {&leftRidge, &rightRidge}) {
      for (std::size_t i = 1; i + 1 < ridge->size(); ++i) {
        (*ridge)[i].x += rng.uniform(-5, 5);
        (*ridge)[i].y += rng.uniform(-5, 5);
      }
    }
    auto closed = [](std::vector<Pt> ridge) {
      ridge.push_back({ridge.back().x, 712});
      ridge.push_back({ridge.front().x, 712});
      return ridge;
    };
    cliff(cr, closed(leftRidge), leftRidge, true, seed + 10);
    cliff(cr, closed(rightRidge), rightRidge, false, seed + 30);
    // The planes of the steep faces: long dry strokes following the inner edges down.
    for (int side = 0; side < 2; ++side) {
      const std::vector<Pt>& ridge = side == 0 ? leftRidge : rightRidge;
      for (int k = 1; k <= 3; ++k) {
        std::vector<Pt> plane;
        const std::size_t from = side == 0 ? 15 : 1, to = side == 0 ? ridge.size() - 1 : 9;
        for (std::size_t i = from; i <= to; i += 2) {
          plane.push_back(
              {ridge[i].x + (side == 0 ? -1 : 1) * k * rng.uniform(26, 40), ridge[i].y + k * 24});
        }
        StrokeStyle line;
        line.width = 4.5 - k;
        line.colour = ink(Tone::kZhong, kPine.mix(kInk, 0.5));
        line.start = End::kTaper;
        line.dryness = 0.7;
        line.seed = static_cast<std::uint32_t>(rng.next());
        stroke(cr, plane, line);
      }
    }
    // The cliffs' green broken in the water below them.
    for (int k = 0; k < 40; ++k) {
      const bool leftSide = k % 2 == 0;
      const double x = leftSide ? rng.uniform(760, 1150) : rng.uniform(1420, 1840),
                   y = rng.uniform(716, 800);
      stroke(cr, {{x, y}, {x + rng.uniform(30, 90), y + rng.uniform(-1, 1)}}, rng.uniform(3, 6),
             kMineralGreen.mix(kJadeWater, 0.3).withAlpha(0.3 * (1 - (y - 716) / 110)), 0.5,
             static_cast<std::uint32_t>(rng.next()));
    }
    // Nearer rocks at the feet, darker, with the water breaking on them.
    for (const auto& rock : {std::vector<Pt>{{748, 702},
                                             {790, 650},
                                             {850, 628},
                                             {930, 645},
                                             {990, 612},
                                             {1060, 650},
                                             {1120, 668},
                                             {1168, 704}},
                             std::vector<Pt>{{1412, 704},
                                             {1470, 664},
                                             {1540, 640},
                                             {1610, 655},
                                             {1690, 620},
                                             {1770, 648},
                                             {1852, 704}}}) {
      WashStyle w;
      w.colour = kMineralGreen.mix(kPine, 0.5).withAlpha(0.7);
      w.spread = 3;
      w.rim = 0.5;
      w.granulation = 0.6;
      w.seed = static_cast<std::uint32_t>(rng.next());
      wash(cr, closed(rock), w);
      StrokeStyle edge;
      edge.width = 5;
      edge.colour = ink(Tone::kNong);
      edge.dryness = 0.6;
      edge.seed = static_cast<std::uint32_t>(rng.next());
      stroke(cr, rock, edge);
      TextureStyle moss;
      moss.colour = ink(Tone::kJiao, kPine);
      moss.seed = static_cast<std::uint32_t>(rng.next());
      mossDots(cr, rock, 3, moss);
    }
    cv.mark("two green cliffs", {730, 100, 1858, 700}, true);
    // The current pouring through the gate and swinging back east round the right cliff's
    // foot: 碧水东流至此回.
    {
      std::vector<Pt> centre{{1290, kFarWater + 10},
                             {1285, 560},
                             {1300, 680},
                             {1380, 760},
                             {1540, 800},
                             {1720, 790},
                             {1900, 740}};
      const std::vector<Pt> line = smooth(centre, 12);
      std::vector<Pt> a, b;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const double t = double(i) / (line.size() - 1),
                     half = 6 + 70 * std::sin(std::min(1.0, t * 1.6) * kPi / 2);
        const Pt p0 = line[i == 0 ? 0 : i - 1], p1 = line[std::min(i + 1, line.size() - 1)];
        const double dx = p1.x - p0.x, dy = p1.y - p0.y, d = std::max(1e-6, std::hypot(dx, dy));
        a.push_back({line[i].x - dy / d * half, line[i].y + dx / d * half});
        b.push_back({line[i].x + dy / d * half, line[i].y - dx / d * half});
      }
      std::vector<Pt> band = a;
      band.insert(band.end(), b.rbegin(), b.rend());
      WashStyle current;
      current.colour = kJadeWater.mix(kWhite, 0.45).withAlpha(0.4);
      current.spread = 18;
      current.rim = 0.2;
      current.granulation = 0;
      current.ragged = 0.7;
      current.seed = seed + 4;
      wash(cr, band, current);
      for (int k = 0; k < 5; ++k) {
        std::vector<Pt> flow;
        const std::size_t from = 8 + rng.below(12), to = line.size() - rng.below(20);
        for (std::size_t i = from; i < to; i += 4) {
          const double off = (k - 2) * rng.uniform(10, 16);
          const Pt p0 = line[i - 1], p1 = line[std::min(i + 1, line.size() - 1)];
          const double dx = p1.x - p0.x, dy = p1.y - p0.y, d = std::max(1e-6, std::hypot(dx, dy));
          flow.push_back({line[i].x - dy / d * off, line[i].y + dx / d * off});
        }
        StrokeStyle lineStyle;
        lineStyle.width = 2.2;
        lineStyle.colour = kMineralBlue.withAlpha(0.26);
        lineStyle.start = End::kTaper;
        lineStyle.dryness = 0.85;
        lineStyle.seed = seed + 5 + k;
        stroke(cr, flow, lineStyle);
      }
    }
    // The water turning back at their feet: eddies, and the current's long lines.
    for (int k = 0; k < 10; ++k) {
      const bool leftSide = k % 2 == 0;
      const Pt c{leftSide ? rng.uniform(1130, 1230) : rng.uniform(1360, 1460),
                 rng.uniform(600, 760)};
      const double r = rng.uniform(14, 30);
      std::vector<Pt> swirl;
      for (int i = 0; i <= 14; ++i) {
        const double a = (leftSide ? 1 : -1) * i * 0.45, rr = r * (1 - i / 20.0);
        swirl.push_back({c.x + rr * std::cos(a) * 1.8, c.y + rr * std::sin(a) * 0.6});
      }
      stroke(cr, swirl, 2.2, kMineralBlue.mix(kInk, 0.2).withAlpha(0.45), 0.4,
             static_cast<std::uint32_t>(rng.next()));
    }
    for (int k = 0; k < 36; ++k) {
      const double y = rng.uniform(720, 1060), x = rng.uniform(-40, 1900), l = rng.uniform(80, 220);
      StrokeStyle line;
      line.width = rng.uniform(1.5, 3);
      line.colour = kMineralBlue.withAlpha(rng.uniform(0.18, 0.35));
      line.start = End::kTaper;
      line.dryness = 0.5;
      line.seed = static_cast<std::uint32_t>(rng.next());
      // Curving back: 碧水东流至此回.
      stroke(cr, {{x, y}, {x + l * 0.5, y - 6}, {x + l, y + 4}, {x + l * 1.15, y + 14}}, line);
    }
    for (int k = 0; k < 10; ++k) {
      const double y = kFarWater + 20 + k * 22, half = 30 + k * 18;
      stroke(cr, {{1290 - half, y}, {1290 + half, y + 2}}, 2,
             kPaleSun.mix(kJadeWater, 0.4).withAlpha(0.35), 0.6,
             static_cast<std::uint32_t>(rng.next()));
    }
  }
  cv.out.mist = mistVeil(kW + 300, 200, kPaper.mix(kWhite, 0.5).withAlpha(0.7), seed + 60);
  cv.out.mistY = 520;
  // The one sail coming from the sun: small far off, larger as it nears.
  cv.out.moving = Surface(140, 150);
  {
    Pen cr(cv.out.moving);
    sailBoat(cr, {66, 138}, 120, seed + 70);
  }
  cv.out.movingX = 1270;
  cv.out.movingY = 395;
  cv.out.movingToScale = 1.0;
  cv.out.movingToX = 1220;
  cv.out.movingToY = 520;
  // Starts a third of its size: the lesson menu's opening grows it to full.
  cv.out.movingFromScale = 0.35;
  cv.mark("sail", {1220, 395, 1360, 670});
  return cv.finish();
}

void emblemWangTianmenShan(cairo_t* cr, double cx, double cy, double u) {
  const std::vector<Pt> left{{cx - 0.95 * u, cy + 0.6 * u},
                             {cx - 0.7 * u, cy - 0.3 * u},
                             {cx - 0.45 * u, cy - 0.85 * u},
                             {cx - 0.25 * u, cy - 0.4 * u},
                             {cx - 0.15 * u, cy + 0.6 * u}};
  const std::vector<Pt> right{{cx + 0.2 * u, cy + 0.6 * u},
                              {cx + 0.35 * u, cy - 0.2 * u},
                              {cx + 0.55 * u, cy - 0.75 * u},
                              {cx + 0.8 * u, cy - 0.3 * u},
                              {cx + 0.95 * u, cy + 0.6 * u}};
  for (const auto* side : {&left, &right}) {
    WashStyle g;
    g.colour = kMineralGreen.withAlpha(0.85);
    g.spread = 1.5;
    g.rim = 0.5;
    g.granulation = 0.5;
    wash(cr, *side, g);
    stroke(cr, std::vector<Pt>(side->begin(), side->end() - 1), 0.07 * u, ink(Tone::kNong), 0.4, 3);
  }
  stroke(cr, {{cx - 0.95 * u, cy + 0.65 * u}, {cx + 0.95 * u, cy + 0.65 * u}}, 0.06 * u,
         kJadeWater.withAlpha(0.9), 0.3, 4);
  sailBoat(cr, {cx + 0.02 * u, cy + 0.5 * u}, 0.5 * u, 5);
}

}  // namespace shici::pack::art
