// 题西林壁: 庐山 seen two ways in one picture, a long range side-on across the left and its
// peaks standing head-on to the right, ridge behind ridge in blue-green with mist between them;
// far inside the mountains a small traveller on a path, in the mist. Deep distance (深远)
// into the ranges, the peaks rising high.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kBlueGreen = Colour::hex(0x4E8A7C);
const Colour kMineralGreen = Colour::hex(0x6FA58A);
const Colour kRock = Colour::hex(0x5E6E6A);

// One peak seen head-on: a tall pointed mass from `base` up to `top`, faced with axe-cut
// strokes on its shadowed side and blue-green on its upper slopes.
void peak(cairo_t* cr, Pt top, double base, double halfWidth, Colour c, std::uint32_t seed) {
  Rng rng(seed);
  // Each flank its own profile: steep near the summit, a shoulder or two lower down.
  Noise1 noise(rng);
  std::vector<Pt> outline;
  auto flank = [&](double side, double phase) {
    std::vector<Pt> pts;
    for (int k = 0; k <= 16; ++k) {
      const double t = k / 16.0;  // 0 at the foot, 1 at the summit
      const double shoulder = 0.12 * std::sin(t * kPi * 2 + phase);
      const double reach =
          halfWidth * std::pow(1 - t, 0.75) * (1 + shoulder) + 14 * noise.at(k * 0.7 + phase * 10);
      pts.push_back({top.x + side * reach, base + (top.y - base) * t});
    }
    return pts;
  };
  const auto left = flank(-1, rng.uniform(0, 3)), right = flank(1, rng.uniform(0, 3));
  outline.insert(outline.end(), left.begin(), left.end() - 1);
  outline.push_back(top);
  outline.insert(outline.end(), right.rbegin() + 1, right.rend());
  WashStyle ws;
  ws.colour = c;
  ws.spread = 6;
  ws.rim = 0.4;
  ws.granulation = 0.4;
  ws.seed = seed;
  ws.density = [top, base](double, double y) {
    return std::clamp(1.15 - (y - top.y) / (base - top.y), 0.0, 1.0);
  };
  wash(cr, outline, ws);
  WashStyle green = ws;
  green.colour = kMineralGreen.withAlpha(0.35);
  green.seed = seed + 1;
  wash(cr,
       {{top.x - halfWidth * 0.4, top.y + (base - top.y) * 0.45},
        top,
        {top.x + halfWidth * 0.3, top.y + (base - top.y) * 0.5}},
       green);
  TextureStyle axe;
  axe.colour = ink(Tone::kZhong, kRock);
  axe.seed = seed + 2;
  axe.density = 0.7;
  axeCutStrokes(cr, outline, 1.2, 20, axe, [top](Pt p) { return p.x > top.x ? 1.0 : 0.3; });
  TextureStyle moss;
  moss.colour = ink(Tone::kNong);
  moss.seed = seed + 3;
  moss.density = 0.7;
  mossDots(cr, {left[12], left[14], top, right[14], right[12]}, 3, moss);
}

// A long range seen side-on: a ridge running across from x0 to x1 at about `y`.
void sideRange(cairo_t* cr, double x0, double x1, double y, double rise, Colour c,
               std::uint32_t seed) {
  Rng rng(seed);
  Noise1 noise(rng);
  std::vector<Pt> ridge;
  for (double x = x0; x <= x1; x += 20) {
    const double t = (x - x0) / (x1 - x0);
    ridge.push_back({x, y - rise * std::sin(t * kPi) * (0.7 + 0.3 * noise.fractal(x * 0.01, 3))});
  }
  std::vector<Pt> shape = ridge;
  shape.push_back({x1, y + 260});
  shape.push_back({x0, y + 260});
  WashStyle ws;
  ws.colour = c;
  ws.spread = 8;
  ws.rim = 0.35;
  ws.granulation = 0.3;
  ws.seed = seed + 1;
  ws.density = [y, rise](double, double py) {
    return std::clamp(1.1 - 1.2 * (py - y + rise) / (rise + 200), 0.0, 1.0);
  };
  wash(cr, shape, ws);
  TextureStyle hemp;
  hemp.colour = c.mix(kInk, 0.45).withAlpha(0.5);
  hemp.seed = seed + 2;
  hempFibreStrokes(cr, ridge, rise * 0.7, hemp);
}

// The traveller on the mountain path: a small figure with a staff and a bundle.
void traveller(cairo_t* cr, Pt foot, double s, std::uint32_t seed) {
  WashStyle robe;
  robe.colour = Colour::hex(0x8C5A3C).withAlpha(0.9);
  robe.spread = 1;
  robe.rim = 0.4;
  robe.seed = seed;
  wash(cr,
       {{foot.x - s * 0.18, foot.y},
        {foot.x - s * 0.1, foot.y - s * 0.75},
        {foot.x + s * 0.1, foot.y - s * 0.75},
        {foot.x + s * 0.2, foot.y}},
       robe);
  dot(cr, {foot.x + s * 0.02, foot.y - s * 0.86}, s * 0.11, ink(Tone::kNong), seed + 1);
  stroke(cr, {{foot.x + s * 0.25, foot.y - s * 0.95}, {foot.x + s * 0.32, foot.y + s * 0.02}},
         s * 0.05, ink(Tone::kJiao), 0.2, seed + 2);
  dot(cr, {foot.x - s * 0.16, foot.y - s * 0.62}, s * 0.12, ink(Tone::kZhong, kRock), seed + 3);
}

}  // namespace

Painting paintTiXilinBi(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kWhite, 0.08));
  Rng rng(seed ^ 0x1414u);
  {
    Pen cr(cv.paper);
    skyWash(cr, Colour::hex(0xCFD8D2).withAlpha(0.4), kPaper.withAlpha(0), 400, seed);
  }
  {
    Pen cr(cv.land);
    // Far to near: the long range side-on (横看成岭) behind, the peaks head-on (侧成峰) in front
    // of it to the right, each paler with distance.
    sideRange(cr, -100, 1300, 420, 200, kBlueGreen.mix(kPaleInk, 0.5).withAlpha(0.35), seed + 1);
    sideRange(cr, -150, 1500, 540, 180, kBlueGreen.mix(kPaleInk, 0.25).withAlpha(0.45), seed + 2);
    peak(cr, {1560, 90}, 640, 230, kBlueGreen.mix(kRock, 0.4).withAlpha(0.7), seed + 3);
    peak(cr, {1330, 200}, 660, 190, kBlueGreen.mix(kRock, 0.3).withAlpha(0.75), seed + 4);
    peak(cr, {1760, 230}, 660, 170, kBlueGreen.mix(kRock, 0.5).withAlpha(0.7), seed + 5);
    peak(cr, {1060, 330}, 680, 170, kBlueGreen.mix(kRock, 0.2).withAlpha(0.7), seed + 6);
    // The path winding in among them, and the traveller on it, small (只缘身在此山中).
    StrokeStyle way;
    way.width = 6;
    way.colour = Colour::hex(0xB8A884).withAlpha(0.8);
    way.dryness = 0.4;
    way.seed = seed + 7;
    stroke(cr, {{900, 700}, {1060, 640}, {1180, 600}, {1240, 560}, {1330, 540}, {1420, 500}}, way);
    traveller(cr, {1230, 566}, 46, seed + 8);
    // Near pines at the foot, in ink.
    for (int k = 0; k < 9; ++k) {
      const double x = 760 + k * 130 + rng.uniform(-30, 30), y = 690 + rng.uniform(-10, 20);
      const auto tips = branch(
          cr, {{x, y}, {x + rng.uniform(-10, 10), y - 60}, {x + rng.uniform(-14, 14), y - 110}}, 9,
          ink(Tone::kNong), static_cast<std::uint32_t>(rng.next()), 5);
      for (const Pt& t : tips)
        leafCluster(cr, t, 34, 14, ink(Tone::kZhong, kBlueGreen.mix(kInk, 0.5)),
                    static_cast<std::uint32_t>(rng.next()));
    }
    // Mist lying between the ranges, left as paper.
    for (const Pt c : {Pt{900, 460}, Pt{1400, 520}, Pt{1700, 440}, Pt{1200, 640}}) {
      WashStyle mist;
      mist.colour = kWhite.withAlpha(0.75);
      mist.spread = 30;
      mist.rim = 0;
      mist.granulation = 0;
      mist.seed = static_cast<std::uint32_t>(rng.next());
      washEllipse(cr, {c.x, c.y}, 260, 30, mist);
    }
    cv.mark("Lushan's ranges and peaks", {760, 80, 1860, 700}, true);
    cv.mark("traveller", {1200, 510, 1260, 570});
  }
  // Mist moving through the ranges.
  cv.out.mist = mistVeil(kW + 300, kH / 3, kWhite.withAlpha(0.7), seed + 60);
  cv.out.mistY = 360;
  cv.out.moving = Surface(520, 90);
  {
    Pen cr(cv.out.moving);
    WashStyle wisp;
    wisp.colour = kWhite.withAlpha(0.7);
    wisp.spread = 20;
    wisp.rim = 0;
    wisp.granulation = 0;
    wisp.seed = seed + 61;
    washEllipse(cr, {260, 45}, 200, 18, wisp);
  }
  cv.out.movingX = 900;
  cv.out.movingY = 300;
  cv.out.movingToX = 1300;
  cv.out.movingToY = 290;
  return cv.finish();
}

void emblemTiXilinBi(cairo_t* cr, double cx, double cy, double u) {
  // Drawn in a box 600 units across, the painting's own units, scaled to the card and kept
  // inside it.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, u / 300, u / 300);
  cairo_rectangle(cr, -300, -300, 600, 600);
  cairo_clip(cr);
  sideRange(cr, -320, 80, 170, 160, kBlueGreen.withAlpha(0.5), 14);
  peak(cr, {120, -260}, 280, 170, kBlueGreen.mix(kRock, 0.4).withAlpha(0.8), 15);
  traveller(cr, {-60, 250}, 110, 16);
  cairo_restore(cr);
}

}  // namespace shici::pack::art
