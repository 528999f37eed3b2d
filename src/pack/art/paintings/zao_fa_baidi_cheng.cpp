// 早发白帝城: looking up (高远) at 白帝城 high on its peak among the coloured clouds of
// dawn; below, the river running out of the gorges between range behind range (万重山), and a
// light boat racing down it. The ranges fade to the left, where the interface sits on mist; the
// river fills the foot of the picture.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kRose = Colour::hex(0xE7A49A);
const Colour kDawnGold = Colour::hex(0xEBC47C);
const Colour kLilac = Colour::hex(0xB8A6CB);
const Colour kRangeBlue = Colour::hex(0x6E8490);
const Colour kPeakInk = Colour::hex(0x3D4E48);
const Colour kMossGreen = Colour::hex(0x5B7F55);
const Colour kRiverGrey = Colour::hex(0x8FAAA8);
const Colour kWhiteWall = Colour::hex(0xE6DFD0);
const Colour kRoofInk = Colour::hex(0x3B3A40);

std::vector<Pt> rangeRidge(Rng& rng, double x0, double x1, double base, double height,
                           double bumps) {
  Noise1 n(rng);
  std::vector<Pt> r;
  for (double x = x0; x <= x1 + 1e-9; x += 12) {
    const double u = (x - x0) / (x1 - x0);
    // Sharp-topped peaks of unequal height, as the ranges of the gorges stand.
    const double v = 0.5 + 0.5 * n.fractal(u * bumps, 4);
    r.push_back({x, base - height * std::pow(v, 1.6) * 1.4});
  }
  return r;
}

void range(cairo_t* cr, const std::vector<Pt>& ridge, double foot, Colour c, double hemp,
           std::uint32_t seed) {
  std::vector<Pt> shape = ridge;
  shape.push_back({ridge.back().x, foot});
  shape.push_back({ridge.front().x, foot});
  double top = 1e9;
  for (const Pt& q : ridge) top = std::min(top, q.y);
  WashStyle w;
  w.colour = c;
  w.spread = 6;
  w.rim = 0.35;
  w.granulation = 0.4;
  w.seed = seed;
  // Darkest at the ridge, fading into the mist of the gorge below.
  w.density = [=](double, double y) {
    return std::clamp(1 - (y - top) / (foot - top) * 0.9, 0.1, 1.0);
  };
  wash(cr, shape, w);
  if (hemp > 0) {
    TextureStyle t;
    t.colour = ink(Tone::kDan, c.withAlpha(1).mix(kInk, 0.4));
    t.seed = seed + 1;
    t.density = hemp;
    t.width = 2.4;
    hempFibreStrokes(cr, ridge, (foot - top) * 0.6, t);
  }
}

// A cloud of dawn: a long band of soft lobes in one of the morning's colours, each drying
// with a darker rim.
void dawnCloud(cairo_t* cr, Pt c, double len, double thick, Colour colour, std::uint32_t seed) {
  Rng rng(seed);
  const int lobes = 5;
  for (int k = 0; k < lobes; ++k) {
    const double t = (k + 0.5) / lobes - 0.5;
    const double r = thick * rng.uniform(0.5, 0.9) * (1 - std::abs(t));
    const Pt at{c.x + t * len * 0.9, c.y - r * 0.3 + rng.uniform(-0.1, 0.1) * thick};
    WashStyle w;
    w.colour = colour.withAlpha(colour.a * rng.uniform(0.6, 0.9));
    w.spread = thick * 0.12;
    w.rim = 0.6;
    w.granulation = 0.15;
    w.ragged = 0.9;
    w.seed = static_cast<std::uint32_t>(rng.next());
    const double rx = len * 0.22 * rng.uniform(0.8, 1.2);
    wash(
        cr,
        [=](cairo_t* k2) {
          cairo_save(k2);
          cairo_translate(k2, at.x, at.y);
          cairo_scale(k2, rx, r);
          cairo_arc(k2, 0, 0, 1, kPi, 2 * kPi);
          cairo_restore(k2);
          cairo_line_to(k2, at.x - rx, at.y + r * 0.25);
          cairo_close_path(k2);
        },
        w);
  }
}

// A hall: white walls between red-brown columns, a band of shadow under the eaves, a dark
// roof whose slopes curve down to eaves that turn up at the corners, and a ridge.
void hall(cairo_t* cr, double cx, double ground, double w, double h, std::uint32_t seed) {
  WashStyle wall;
  wall.colour = kWhiteWall.withAlpha(0.95);
  wall.spread = 1;
  wall.rim = 0.3;
  wall.granulation = 0.2;
  wall.seed = seed;
  wash(cr,
       {{cx - w / 2, ground},
        {cx - w / 2, ground - h},
        {cx + w / 2, ground - h},
        {cx + w / 2, ground}},
       wall);
  const double ry = ground - h, rh = h * 0.75;
  WashStyle shade = wall;
  shade.colour = kRoofInk.withAlpha(0.3);
  shade.seed = seed + 6;
  wash(cr,
       {{cx - w / 2, ry},
        {cx + w / 2, ry},
        {cx + w / 2, ry + h * 0.18},
        {cx - w / 2, ry + h * 0.18}},
       shade);
  const Colour column = ink(Tone::kZhong, Colour::hex(0x7A3E2C));
  for (int k = 0; k <= 4; ++k) {
    const double x = cx - w / 2 + w * k / 4;
    stroke(cr, {{x, ry + 1}, {x, ground}}, k % 4 ? 1.4 : 1.8, column, 0.3,
           seed + 10 + static_cast<std::uint32_t>(k));
  }
  WashStyle roof;
  roof.colour = kRoofInk.withAlpha(0.88);
  roof.spread = 1;
  roof.rim = 0.4;
  roof.seed = seed + 3;
  wash(
      cr,
      [&](cairo_t* c) {
        cairo_move_to(c, cx - w * 0.32, ry - rh);
        cairo_line_to(c, cx + w * 0.32, ry - rh);
        cairo_curve_to(c, cx + w * 0.42, ry - rh * 0.45, cx + w * 0.58, ry - rh * 0.1, cx + w * 0.8,
                       ry - rh * 0.22);
        cairo_curve_to(c, cx + w * 0.68, ry + 2, cx + w * 0.6, ry + 2, cx + w * 0.5, ry + 2);
        cairo_line_to(c, cx - w * 0.5, ry + 2);
        cairo_curve_to(c, cx - w * 0.6, ry + 2, cx - w * 0.68, ry + 2, cx - w * 0.8,
                       ry - rh * 0.22);
        cairo_curve_to(c, cx - w * 0.58, ry - rh * 0.1, cx - w * 0.42, ry - rh * 0.45,
                       cx - w * 0.32, ry - rh);
        cairo_close_path(c);
      },
      roof);
  // The eaves' edge and the ridge in dense ink, the ridge's ends turned up.
  stroke(cr,
         {{cx - w * 0.8, ry - rh * 0.22},
          {cx - w * 0.58, ry + 1},
          {cx + w * 0.58, ry + 1},
          {cx + w * 0.8, ry - rh * 0.22}},
         2.2, ink(Tone::kJiao), 0.2, seed + 4);
  stroke(cr,
         {{cx - w * 0.38, ry - rh - 4},
          {cx - w * 0.3, ry - rh},
          {cx + w * 0.3, ry - rh},
          {cx + w * 0.38, ry - rh - 4}},
         2.6, ink(Tone::kJiao), 0.2, seed + 5);
}

void lightBoat(cairo_t* cr, Pt at, double len, std::uint32_t seed) {
  StrokeStyle hull;
  hull.width = len * 0.1;
  hull.colour = ink(Tone::kNong, Colour::hex(0x4A3828));
  hull.start = End::kTaper;
  hull.end = End::kTaper;
  hull.press = 0.3;
  hull.lift = 0.3;
  hull.seed = seed;
  stroke(cr,
         {{at.x - len / 2, at.y - len * 0.08},
          {at.x, at.y + len * 0.02},
          {at.x + len / 2, at.y - len * 0.1}},
         hull);
  // A little awning, and the boatman leaning on his oar.
  WashStyle awning;
  awning.colour = Colour::hex(0x8C7A5C).withAlpha(0.85);
  awning.spread = 1;
  awning.rim = 0.4;
  awning.seed = seed + 1;
  wash(
      cr,
      [=](cairo_t* k) {
        cairo_move_to(k, at.x - len * 0.05, at.y - len * 0.05);
        cairo_curve_to(k, at.x - len * 0.02, at.y - len * 0.28, at.x + len * 0.26,
                       at.y - len * 0.28, at.x + len * 0.28, at.y - len * 0.06);
        cairo_close_path(k);
      },
      awning);
  const Pt head{at.x - len * 0.26, at.y - len * 0.27};
  dot(cr, head, len * 0.035, ink(Tone::kJiao), seed + 2);
  stroke(cr, {{head.x, head.y + len * 0.03}, {head.x + len * 0.03, at.y - len * 0.07}}, len * 0.045,
         ink(Tone::kNong), 0.2, seed + 3);
  stroke(cr,
         {{head.x - len * 0.1, head.y + len * 0.02},
          {head.x + len * 0.06, head.y + len * 0.1},
          {head.x - len * 0.22, at.y + len * 0.08}},
         len * 0.02, ink(Tone::kNong), 0.1, seed + 4);
  // Its wake, quick strokes behind it.
  for (int k = 0; k < 3; ++k) {
    stroke(cr,
           {{at.x + len * (0.5 + 0.1 * k), at.y - len * 0.02 + k * len * 0.03},
            {at.x + len * (0.9 + 0.25 * k), at.y + k * len * 0.04}},
           len * 0.02, kRiverGrey.mix(kInk, 0.3).withAlpha(0.5), 0.5, seed + 5 + k);
  }
}

}  // namespace

Painting paintZaoFaBaidiCheng(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kRose, 0.05));
  Rng rng(seed ^ 0xBA1Du);
  // Dawn: a rose flush high up, gold low behind the far ranges.
  skyWash(Pen(cv.paper), kRose.withAlpha(0.28), kDawnGold.withAlpha(0.35), 520, seed);
  {
    Pen cr(cv.land);
    // Range behind range, far to near, paling into the morning air: 万重山.
    for (int layer = 0; layer < 4; ++layer) {
      const double base = 470 + layer * 70, height = 150 + layer * 30;
      const std::vector<Pt> ridge = rangeRidge(rng, -40, kW + 40, base, height, 5 + 2 * layer);
      const Colour c = kRangeBlue.mix(kPaper, 0.55 - layer * 0.15).withAlpha(0.35 + layer * 0.12);
      range(cr, ridge, base + 180, c, layer >= 2 ? 0.5 : 0, seed + 10 + layer);
    }
    // The gorge opening in the middle distance, the river coming out of it towards us.
    WashStyle river;
    river.colour = kRiverGrey.withAlpha(0.55);
    river.spread = 14;
    river.rim = 0.2;
    river.granulation = 0.15;
    river.seed = seed + 20;
    wash(cr,
         {{1420, 735},
          {1560, 728},
          {1700, 760},
          {kW + 60, 850},
          {kW + 60, kH + 60},
          {-60, kH + 60},
          {-60, 900},
          {500, 850},
          {1000, 780}},
         river);
    for (int k = 0; k < 30; ++k) {
      const double y = rng.uniform(760, 1060), x = rng.uniform(-40, 1880),
                   l = rng.uniform(60, 200) * (y / 900);
      stroke(cr, {{x, y}, {x - l * 0.5, y + 3}, {x - l, y + 8}}, rng.uniform(1.4, 2.6),
             kRangeBlue.mix(kInk, 0.2).withAlpha(0.3), 0.5, static_cast<std::uint32_t>(rng.next()));
    }
    // The mountain of 白帝城, tall and near, its cliffs dropping to the river.
    // A sheer cliff on the river side, shoulders and a second crag on the right.
    std::vector<Pt> ridge{{960, 800},  {985, 700},  {1000, 640}, {1040, 600}, {1060, 520},
                          {1080, 470}, {1095, 400}, {1120, 350}, {1130, 300}, {1160, 272},
                          {1200, 262}, {1260, 256}, {1330, 262}, {1390, 275}, {1430, 300},
                          {1460, 360}, {1500, 330}, {1540, 300}, {1580, 330}, {1610, 420},
                          {1650, 470}, {1690, 560}, {1730, 640}, {1780, 800}};
    for (std::size_t i = 1; i + 1 < ridge.size(); ++i) ridge[i].x += rng.uniform(-6, 6);
    std::vector<Pt> shape = ridge;
    shape.push_back({1780, 820});
    shape.push_back({960, 820});
    WashStyle rock;
    rock.colour = kPeakInk.withAlpha(0.55);
    rock.spread = 4;
    rock.rim = 0.45;
    rock.granulation = 0.5;
    rock.seed = seed + 30;
    // Into the gorge's mist at the foot.
    rock.density = [](double, double y) {
      return std::clamp(1.05 - (y - 260) / 600, 0.3, 1.0) * std::clamp((820 - y) / 120, 0.0, 1.0);
    };
    // Paper first, so that the ranges behind do not show through the near mountain.
    WashStyle body = rock;
    body.colour = kPaper.mix(kRose, 0.05).withAlpha(1);
    body.rim = 0;
    body.granulation = 0;
    wash(cr, shape, body);
    wash(cr, shape, rock);
    WashStyle green = rock;
    green.colour = kMossGreen.withAlpha(0.5);
    green.seed = seed + 31;
    green.density = [](double, double y) {
      return std::clamp((y - 250) / 300, 0.0, 1.0) * 0.9 * std::clamp((820 - y) / 120, 0.0, 1.0);
    };
    wash(cr, shape, green);
    TextureStyle hemp;
    hemp.colour = ink(Tone::kZhong, kPeakInk);
    hemp.width = 3;
    hemp.seed = seed + 32;
    hemp.density = 1.3;
    cairo_save(cr);
    cairo_move_to(cr, shape[0].x, shape[0].y);
    for (const Pt& q : shape) cairo_line_to(cr, q.x, q.y);
    cairo_close_path(cr);
    cairo_clip(cr);
    hempFibreStrokes(cr, ridge, 300, hemp);
    cairo_restore(cr);
    TextureStyle axe;
    axe.colour = ink(Tone::kDan, kPeakInk.mix(kInk, 0.5));
    axe.seed = seed + 33;
    axe.density = 0.6;
    axe.dryness = 0.8;
    axeCutStrokes(cr, shape, 1.3, 60, axe,
                  [](Pt p) { return p.y > 690 ? 0.0 : std::clamp((p.y - 420) / 200, 0.0, 1.0); });
    StrokeStyle edge;
    edge.width = 6;
    edge.colour = ink(Tone::kNong, kPeakInk);
    edge.dryness = 0.55;
    for (std::size_t from = 0; from + 2 < ridge.size(); from += 3) {
      edge.seed = seed + 40 + static_cast<std::uint32_t>(from);
      stroke(
          cr,
          std::vector<Pt>(ridge.begin() + from, ridge.begin() + std::min(ridge.size(), from + 5)),
          edge);
    }
    TextureStyle moss;
    moss.colour = ink(Tone::kJiao, kMossGreen.mix(kInk, 0.5));
    moss.seed = seed + 34;
    mossDots(cr, ridge, 3.5, moss);
    // Trees on the shoulders.
    for (int k = 0; k < 16; ++k) {
      const std::size_t i = 1 + rng.below(static_cast<int>(ridge.size()) - 2);
      const Pt at{ridge[i].x + rng.uniform(-10, 10), ridge[i].y + rng.uniform(10, 80)};
      if (at.y < 300) continue;
      leafCluster(cr, at, rng.uniform(16, 26), 8, kMossGreen.mix(kInk, 0.3).withAlpha(0.8),
                  static_cast<std::uint32_t>(rng.next()));
    }
    // The city on the summit: a wall along the crest, a gate tower and halls behind it.
    WashStyle wallWash;
    wallWash.colour = kWhiteWall.withAlpha(0.95);
    wallWash.spread = 1.5;
    wallWash.rim = 0.4;
    wallWash.granulation = 0.3;
    wallWash.seed = seed + 50;
    const std::vector<Pt> wallTop{{1135, 258}, {1200, 246}, {1270, 242}, {1340, 248}, {1400, 262}};
    std::vector<Pt> wallShape = wallTop;
    wallShape.push_back({1405, 300});
    wallShape.push_back({1330, 286});
    wallShape.push_back({1200, 284});
    wallShape.push_back({1130, 300});
    // Old trees round the city, behind its wall.
    for (const Pt c : {Pt{1140, 232}, Pt{1390, 236}, Pt{1320, 214}}) {
      treeCrown(cr, c, rng.uniform(34, 48), rng.uniform(22, 30),
                kMossGreen.mix(kInk, 0.2).withAlpha(0.9), static_cast<std::uint32_t>(rng.next()));
    }
    hall(cr, 1185, 246, 54, 30, seed + 60);
    hall(cr, 1330, 244, 60, 34, seed + 62);
    hall(cr, 1255, 236, 84, 52, seed + 64);
    wash(cr, wallShape, wallWash);
    stroke(cr, wallTop, 3, ink(Tone::kNong), 0.4, seed + 51);
    // Its parapet: small merlons in the white, their shadows drawn in.
    for (double x = 1140; x < 1398; x += 13) {
      const auto top = [&](double xx) {
        for (std::size_t i = 1; i < wallTop.size(); ++i)
          if (xx <= wallTop[i].x) {
            const double u = (xx - wallTop[i - 1].x) / (wallTop[i].x - wallTop[i - 1].x);
            return wallTop[i - 1].y + (wallTop[i].y - wallTop[i - 1].y) * u;
          }
        return wallTop.back().y;
      };
      const double t = top(x);
      wash(cr, {{x, t + 1}, {x, t - 7}, {x + 7, t - 7}, {x + 7, t + 1}}, wallWash);
      stroke(cr, {{x + 7, t - 7}, {x + 7, t + 1}}, 1.4, ink(Tone::kZhong), 0,
             static_cast<std::uint32_t>(rng.next()));
    }
    // The gatehouse over the gate.
    hall(cr, 1262, 246, 46, 18, seed + 66);
    // The wall's face shaded below the parapet.
    WashStyle wallShade = wallWash;
    wallShade.colour = kPaleInk.withAlpha(0.3);
    wallShade.seed = seed + 52;
    wallShade.density = [](double, double y) { return std::clamp((y - 255) / 40, 0.0, 1.0); };
    wash(cr, wallShape, wallShade);
    // The gate, dark in the white wall.
    wash(
        cr,
        [](cairo_t* k) {
          cairo_move_to(k, 1252, 286);
          cairo_line_to(k, 1252, 268);
          cairo_arc(k, 1262, 268, 10, kPi, 2 * kPi);
          cairo_line_to(k, 1272, 286);
          cairo_close_path(k);
        },
        rock);
    cv.mark("白帝城 on its peak", {1120, 175, 1420, 320}, true);
    // Coloured clouds of dawn wrapping the summit, in front of it and behind: 彩云间.
    const struct {
      double x, y, len, thick;
      Colour c;
    } clouds[] = {{1010, 300, 300, 46, kRose},  {1500, 250, 340, 50, kDawnGold},
                  {1290, 345, 420, 54, kLilac}, {880, 200, 260, 40, kDawnGold},
                  {1640, 360, 300, 44, kRose},  {1120, 400, 260, 40, kDawnGold.mix(kRose, 0.5)}};
    for (const auto& c : clouds) {
      dawnCloud(cr, {c.x, c.y}, c.len, c.thick, c.c.withAlpha(0.55),
                static_cast<std::uint32_t>(rng.next()));
    }
    cv.mark("coloured clouds", {750, 175, 1800, 430});
    // Monkeys' cries from both banks: a gibbon hanging from a branch on the near cliff.
    {
      const Pt b{1585, 640};
      stroke(cr, {{1610, 610}, b, {1550, 660}}, 5, ink(Tone::kNong), 0.4, seed + 70);
      stroke(cr, {{1568, 650}, {1565, 680}}, 2, ink(Tone::kNong), 0, seed + 71);
      dot(cr, {1563, 690}, 7, ink(Tone::kNong), seed + 72);
      stroke(cr, {{1563, 696}, {1560, 716}, {1568, 730}}, 5, ink(Tone::kNong), 0.3, seed + 73);
      stroke(cr, {{1562, 700}, {1578, 716}}, 2, ink(Tone::kNong), 0, seed + 74);
    }
  }
  cv.out.mist = mistVeil(kW + 300, 240, kRose.mix(kWhite, 0.6).withAlpha(0.55), seed + 80);
  cv.out.mistY = 560;
  // The light boat racing down out of the gorge: 轻舟已过万重山.
  cv.out.moving = Surface(240, 90);
  {
    Pen cr(cv.out.moving);
    lightBoat(cr, {80, 60}, 130, seed + 90);
  }
  cv.out.movingX = 1480;
  cv.out.movingY = 700;
  cv.out.movingFromScale = 0.55;
  cv.out.movingToX = 820;
  cv.out.movingToY = 800;
  cv.out.movingToScale = 1.0;
  cv.mark("light boat", {820, 700, 1620, 890});
  return cv.finish();
}

void emblemZaoFaBaidiCheng(cairo_t* cr, double cx, double cy, double u) {
  const std::vector<Pt> peak{{cx - 0.5 * u, cy + 0.6 * u},
                             {cx - 0.2 * u, cy - 0.55 * u},
                             {cx + 0.15 * u, cy - 0.62 * u},
                             {cx + 0.4 * u, cy - 0.2 * u},
                             {cx + 0.6 * u, cy + 0.6 * u}};
  WashStyle rock;
  rock.colour = kPeakInk.withAlpha(0.7);
  rock.spread = 1.5;
  rock.rim = 0.5;
  rock.granulation = 0.5;
  wash(cr, peak, rock);
  cairo_save(cr);
  cairo_translate(cr, cx - 0.02 * u, cy - 0.58 * u);
  cairo_scale(cr, u / 120, u / 120);
  hall(cr, 0, 0, 54, 30, 3);
  cairo_restore(cr);
  dawnCloud(cr, {cx - 0.5 * u, cy - 0.3 * u}, 0.8 * u, 0.16 * u, kRose.withAlpha(0.7), 4);
  dawnCloud(cr, {cx + 0.6 * u, cy - 0.55 * u}, 0.6 * u, 0.14 * u, kDawnGold.withAlpha(0.7), 5);
  stroke(cr, {{cx - 0.95 * u, cy + 0.66 * u}, {cx + 0.95 * u, cy + 0.62 * u}}, 0.05 * u,
         kRiverGrey.mix(kInk, 0.3), 0.3, 6);
  lightBoat(cr, {cx + 0.15 * u, cy + 0.55 * u}, 0.55 * u, 7);
}

}  // namespace shici::pack::art
