// 春望: the broken city wall in spring, grass and trees grown deep over it, peach blossom
// on a branch in front, the hills and the river still there beyond, and a beacon's smoke far
// off on the hills. The wall runs across the right of the picture; the eye looks over it into
// the distance (深远).

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kWallGrey = Colour::hex(0x9C9183);
const Colour kWallShade = Colour::hex(0x6E6558);
const Colour kSpringGreen = Colour::hex(0x7C9A3E);
const Colour kTreeGreen = Colour::hex(0x3F6133);
const Colour kPeach = Colour::hex(0xE59AA0);
const Colour kFarBlue = Colour::hex(0x7E8F98);
const Colour kBark = Colour::hex(0x3A3028);

// The wall's top edge and foot at x: near and tall at the left, going away to the right.
double wallTop(double x) {
  return 300 + (x - 760) * 0.15;
}
double wallFoot(double x) {
  return 694 - (x - 760) * 0.07;
}
// Near the breach the wall has fallen: how far below its top the broken edge lies.
double fallen(double x) {
  if (x < 1190 || x > 1420) return 0;
  const double u = (x - 1190) / 230;
  const double steps = std::floor(u * 7) / 7;  // it broke away in blocks
  return (wallFoot(x) - wallTop(x)) * 0.8 * std::pow(std::sin((0.6 * u + 0.4 * steps) * kPi), 0.7);
}

// A tuft of grass: blades fanning out from one root, the outer ones arching over, the inner
// ones standing; their lengths and greens vary, so that a row of tufts reads as a mass.
void grassTuft(cairo_t* cr, Pt at, double h, Rng& rng, double hang = 0) {
  const int blades = 6 + rng.below(7);
  for (int k = 0; k < blades; ++k) {
    const double lean = rng.uniform(-0.9, 0.9), l = h * rng.uniform(0.45, 1.0);
    const double arch = lean * std::abs(lean) * 0.5;
    const Pt root{at.x + rng.uniform(-3, 3), at.y};
    const Pt tip{root.x + (lean + arch) * l,
                 at.y - l * (1 - hang) * (1 - std::abs(arch)) + hang * l * 0.6};
    StrokeStyle s;
    s.width = rng.uniform(1.4, 3.0);
    s.colour = kSpringGreen.mix(kTreeGreen, rng.uniform(0, 0.7)).withAlpha(rng.uniform(0.6, 0.9));
    s.start = End::kBlunt;
    s.press = 0.05;
    s.lift = 0.8;
    s.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, {root, {root.x + lean * l * 0.3, at.y - l * 0.6 * (1 - hang)}, tip}, s);
  }
}

}  // namespace

Painting paintChunwang(std::uint32_t seed) {
  Canvas cv(seed);
  Rng rng(seed ^ 0xC4E1u);
  {
    Pen cr(cv.land);
    skyWash(cr, Colour::hex(0xD8DCD2).withAlpha(0.5), kPaper.withAlpha(0), 420, seed);
    // The hills and the river, still there: far ranges in clear blue ink, a river's gleam.
    for (int layer = 0; layer < 3; ++layer) {
      std::vector<Pt> ridge;
      const double base = 380 + layer * 26, height = 120 - layer * 30;
      Noise1 n(rng);
      for (int x = -40; x <= kW + 40; x += 16) {
        const double u = x / double(kW);
        ridge.push_back(
            {double(x), base - height * (0.55 + 0.45 * n.fractal(u * 5 + layer * 3, 3)) *
                                   (0.6 + 0.4 * std::sin(u * 3.1 + layer))});
      }
      std::vector<Pt> shape = ridge;
      shape.push_back({kW + 40.0, base + 60});
      shape.push_back({-40, base + 60});
      WashStyle hill;
      hill.colour = kFarBlue.mix(kPaleInk, 0.3 - layer * 0.1).withAlpha(0.2 + layer * 0.1);
      hill.spread = 10 - layer * 2;
      hill.rim = 0.3;
      hill.granulation = 0.3;
      hill.seed = seed + 10 + layer;
      hill.density = [base](double, double y) {
        return std::clamp((base + 50 - y) / 90, 0.0, 1.0);
      };
      wash(cr, shape, hill);
      if (layer == 2) {
        TextureStyle hemp;
        hemp.colour = ink(Tone::kQing, kFarBlue.mix(kInk, 0.4));
        hemp.width = 2;
        hemp.seed = seed + 14;
        hemp.density = 0.5;
        hempFibreStrokes(cr, ridge, 70, hemp);
      }
    }
    // The beacon's smoke far off on the ranges at the left, rising and leaning in the wind:
    // 烽火连三月.
    for (int k = 0; k < 2; ++k) {
      const Pt fire{360.0 + k * 140, 300.0 + k * 12};
      std::vector<Pt> left, right;
      for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0, half = 5 + 26 * t;
        const Pt c{fire.x + 100 * t * t, fire.y - 190 * t};
        left.push_back({c.x - half, c.y + half * 0.3 * t});
        right.push_back({c.x + half, c.y - half * 0.3 * t});
      }
      std::vector<Pt> outline = left;
      outline.insert(outline.end(), right.rbegin(), right.rend());
      WashStyle smoke;
      smoke.colour = kPaleInk.mix(kInk, 0.15).withAlpha(0.32);
      smoke.spread = 12;
      smoke.rim = 0.3;
      smoke.ragged = 0.9;
      smoke.seed = seed + 20 + k;
      const double top = fire.y - 190;
      smoke.density = [=](double, double y) { return std::clamp((y - top) / 190, 0.15, 1.0); };
      wash(cr, outline, smoke);
      dot(cr, {fire.x, fire.y + 2}, 3.2, Colour::hex(0xD9822B).withAlpha(0.8), seed + 22 + k);
    }
    cv.mark("beacon smoke", {340, 110, 620, 320});
    // The river through the plain, a paper-white gleam between grey banks.
    WashStyle riverBank;
    riverBank.colour = kFarBlue.withAlpha(0.18);
    riverBank.spread = 8;
    riverBank.seed = seed + 30;
    wash(cr, {{-40, 440}, {500, 430}, {900, 452}, {900, 470}, {400, 470}, {-40, 480}}, riverBank);
    stroke(cr, {{40, 452}, {400, 446}, {800, 458}}, 3, kIndigo.withAlpha(0.22), 0.6, seed + 31);
    // The plain and the near ground, spring green, deepening forward.
    WashStyle ground;
    ground.colour = kSpringGreen.withAlpha(0.32);
    ground.spread = 24;
    ground.rim = 0.15;
    ground.granulation = 0.4;
    ground.seed = seed + 32;
    ground.density = [](double, double y) { return std::clamp((y - 440) / 500, 0.25, 1.0); };
    wash(cr, {{-60, 470}, {kW + 60, 440}, {kW + 60, kH + 60}, {-60, kH + 60}}, ground);
    // Spring grass in the field before the wall, in drifts rather than single blades.
    for (int k = 0; k < 22; ++k) {
      const Pt c{rng.uniform(0, kW), rng.uniform(740, 1060)};
      WashStyle patch;
      patch.colour = kSpringGreen.mix(kTreeGreen, 0.3).withAlpha(0.2);
      patch.spread = 26;
      patch.rim = 0;
      patch.ragged = 0.8;
      patch.seed = static_cast<std::uint32_t>(rng.next());
      wash(cr,
           {{c.x - 110, c.y + 8},
            {c.x - 40, c.y - 14},
            {c.x + 60, c.y - 12},
            {c.x + 120, c.y + 8},
            {c.x, c.y + 18}},
           patch);
      for (int j = 0; j < 9; ++j) {
        grassTuft(cr, {c.x + rng.uniform(-60, 60), c.y + rng.uniform(-10, 10)},
                  rng.uniform(14, 30) * (c.y / 900), rng);
      }
    }
    // The wall: its face a grey wash in perspective, courses of brick in dry strokes, broken
    // down in the middle: 国破.
    std::vector<Pt> face;
    for (double x = 760; x <= 1860; x += 10)
      face.push_back({x, wallTop(x) + fallen(x) + rng.uniform(-2, 2)});
    std::vector<Pt> outline = face;
    outline.push_back({1860, wallFoot(1860)});
    outline.push_back({760, wallFoot(760)});
    WashStyle wall;
    wall.colour = kWallGrey.withAlpha(0.7);
    wall.spread = 3;
    wall.rim = 0.45;
    wall.granulation = 0.6;
    wall.seed = seed + 40;
    wash(cr, outline, wall);
    WashStyle shade = wall;
    shade.colour = kWallShade.withAlpha(0.4);
    shade.seed = seed + 41;
    // Darker under the parapet and towards the foot, where grass and damp have stained it.
    shade.density = [](double x, double y) {
      const double t = (y - wallTop(x)) / (wallFoot(x) - wallTop(x));
      return std::clamp(std::max(1 - t * 5, (t - 0.6) * 1.6), 0.0, 1.0);
    };
    wash(cr, outline, shade);
    for (int course = 1; course < 11; ++course) {
      const double share = course / 11.0;
      for (double x = 770; x < 1850;) {
        const double l = rng.uniform(30, 120) * (1 - (x - 760) / 2400);
        const auto y = [&](double xx) {
          return wallTop(xx) + (wallFoot(xx) - wallTop(xx)) * share;
        };
        if (y(x) > wallTop(x) + fallen(x) + 6 && rng.chance(0.7)) {
          StrokeStyle line;
          line.width = rng.uniform(1.4, 2.6);
          line.colour = ink(Tone::kDan, kWallShade);
          line.start = End::kTaper;
          line.dryness = 0.8;
          line.seed = static_cast<std::uint32_t>(rng.next());
          stroke(cr, {{x, y(x)}, {x + l, y(x + l)}}, line);
        }
        x += l + rng.uniform(6, 40);
      }
    }
    // What is left of the battlements.
    for (double x = 770; x < 1850; x += 58 * (1 - (x - 760) / 2200)) {
      if (fallen(x) > 1 || fallen(x + 40) > 1 || rng.chance(0.3)) continue;
      const double scale = 1 - (x - 760) / 2200, t = wallTop(x);
      const double w = 34 * scale, h = rng.uniform(26, 42) * scale * (rng.chance(0.3) ? 0.5 : 1);
      const std::vector<Pt> merlon{
          {x, t + 3}, {x + 1, t - h}, {x + w * 0.8, t - h + rng.uniform(0, 8)}, {x + w, t + 3}};
      wash(cr, merlon, wall);
      stroke(cr, {{x + 1, t + 2}, {x + 1, t - h}, {x + w * 0.8, t - h + 2}}, 2.4,
             ink(Tone::kZhong, kWallShade), 0.6, static_cast<std::uint32_t>(rng.next()));
    }
    // The near end and the foot in strong dry strokes; the broken edge; cracks.
    StrokeStyle edge;
    edge.width = 7;
    edge.colour = ink(Tone::kNong, kWallShade.mix(kInk, 0.5));
    edge.dryness = 0.65;
    edge.seed = seed + 42;
    stroke(cr, {{762, wallTop(760) - 2}, {757, 500}, {764, wallFoot(760)}}, edge);
    edge.width = 4;
    edge.seed = seed + 43;
    stroke(cr, {{760, wallFoot(760)}, {1300, wallFoot(1300) + 3}, {1860, wallFoot(1860)}}, edge);
    std::vector<Pt> broken;
    for (double x = 1180; x <= 1430; x += 10) broken.push_back({x, wallTop(x) + fallen(x)});
    edge.width = 5;
    edge.seed = seed + 44;
    stroke(cr, broken, edge);
    for (int k = 0; k < 8; ++k) {
      const double x = rng.uniform(800, 1840);
      if (x > 1150 && x < 1450) continue;
      const double y = wallTop(x) + rng.uniform(40, 160);
      StrokeStyle crack;
      crack.width = 2.6;
      crack.colour = ink(Tone::kZhong, kWallShade.mix(kInk, 0.4));
      crack.start = End::kTaper;
      crack.seed = static_cast<std::uint32_t>(rng.next());
      stroke(cr, {{x, y}, {x + rng.uniform(-14, 14), y + 34}, {x + rng.uniform(-22, 22), y + 80}},
             crack);
    }
    // Rubble spilling from the breach.
    for (int k = 0; k < 34; ++k) {
      const double x = rng.uniform(1160, 1460), y = wallFoot(x) - rng.uniform(-10, 60);
      dot(cr, {x, y}, rng.uniform(5, 13),
          kWallGrey.mix(kWallShade, rng.uniform(0, 1)).withAlpha(0.8),
          static_cast<std::uint32_t>(rng.next()));
    }
    // 城春草木深: grass thick along the top and in the breach, hanging over the face, shrubs and
    // trees grown up out of the wall.
    // Vines and creepers hanging down the face.
    for (int k = 0; k < 12; ++k) {
      const double x = rng.uniform(780, 1840);
      if (fallen(x) > 1) continue;
      const double top = wallTop(x) + 2, l = rng.uniform(60, 180) * (1 - (x - 760) / 2400);
      std::vector<Pt> vine{
          {x, top}, {x + rng.uniform(-10, 10), top + l * 0.5}, {x + rng.uniform(-16, 16), top + l}};
      stroke(cr, vine, 2, kTreeGreen.withAlpha(0.6), 0.3, static_cast<std::uint32_t>(rng.next()));
      for (int j = 0; j < 7; ++j) {
        const double t = rng.uniform(0.05, 1);
        const Pt at{vine[0].x + (vine[2].x - vine[0].x) * t + rng.uniform(-6, 6), top + l * t};
        dab(cr, at, {at.x + rng.uniform(-9, 9), at.y + rng.uniform(4, 9)}, 6,
            kSpringGreen.mix(kTreeGreen, rng.uniform(0, 0.7)).withAlpha(0.8),
            static_cast<std::uint32_t>(rng.next()));
      }
    }
    for (double x = 762; x < 1860; x += rng.uniform(5, 12)) {
      grassTuft(cr, {x, wallTop(x) + fallen(x) + 4}, rng.uniform(28, 64) * (1 - (x - 760) / 2600),
                rng);
      if (rng.chance(0.3))
        grassTuft(cr, {x, wallTop(x) + fallen(x) + rng.uniform(14, 50)}, 26, rng, 0.9);
    }
    // Deep along the wall's foot: a soft green ground under close tufts of uneven height.
    {
      WashStyle sward;
      sward.colour = kSpringGreen.mix(kTreeGreen, 0.4).withAlpha(0.35);
      sward.spread = 8;
      sward.rim = 0;
      sward.ragged = 0.7;
      sward.seed = static_cast<std::uint32_t>(rng.next());
      std::vector<Pt> band;
      for (double x = 760; x <= 1870; x += 40) band.push_back({x, wallFoot(x) - 10});
      for (double x = 1870; x >= 760; x -= 40) band.push_back({x, wallFoot(x) + 14});
      wash(cr, band, sward);
    }
    for (double x = 770; x < 1860; x += rng.uniform(8, 22))
      grassTuft(cr, {x, wallFoot(x) + rng.uniform(0, 8)}, rng.uniform(22, 64), rng);
    for (const Pt c : {Pt{1010, 300}, Pt{1130, 330}, Pt{1560, 360}, Pt{1700, 410}, Pt{1800, 440}}) {
      treeCrown(cr, c, rng.uniform(50, 80), rng.uniform(30, 46),
                kSpringGreen.mix(kTreeGreen, rng.uniform(0.2, 0.6)).withAlpha(0.9),
                static_cast<std::uint32_t>(rng.next()));
    }
    {
      const Pt base{880, wallTop(880) + 4};
      const std::vector<Pt> tips = branch(cr, {base, {860, 230}, {900, 170}, {880, 110}}, 28,
                                          ink(Tone::kNong, kBark), seed + 50, 5);
      treeCrown(cr, {880, 160}, 130, 70, kTreeGreen.withAlpha(0.9), seed + 51);
      treeCrown(cr, {960, 220}, 90, 50, kSpringGreen.mix(kTreeGreen, 0.3).withAlpha(0.9),
                seed + 52);
      for (const Pt& t : tips)
        leafCluster(cr, t, 30, 10, kSpringGreen.withAlpha(0.85),
                    static_cast<std::uint32_t>(rng.next()));
    }
    {
      const Pt base{1300, wallFoot(1300) - 40};
      branch(cr, {base, {1310, 480}, {1290, 400}}, 14, ink(Tone::kNong, kBark), seed + 53, 3);
      treeCrown(cr, {1300, 410}, 70, 48, kSpringGreen.withAlpha(0.9), seed + 54);
    }
    cv.mark("broken wall", {740, 85, 1860, 700}, true);
    // A peach branch in front at the top right, in flower: 感时花溅泪.
    {
      const std::vector<Pt> tips = branch(cr, {{1930, 70}, {1800, 120}, {1700, 200}, {1610, 230}},
                                          18, ink(Tone::kJiao, kBark), seed + 60, 4);
      for (int k = 0; k < 22; ++k) {
        const double t = rng.uniform(0.05, 1);
        const Pt c{1930 - 320 * t + rng.uniform(-20, 20), 70 + 160 * t + rng.uniform(-25, 25)};
        if (rng.chance(0.7))
          blossom5(cr, c, rng.uniform(11, 17), rng.uniform(0, kPi), kPeach.withAlpha(0.88),
                   Colour::hex(0x7A2E2A), static_cast<std::uint32_t>(rng.next()));
        else
          bud(cr, c, 6, rng.uniform(-kPi, 0), kPeach.mix(Colour::hex(0xC0505A), 0.5),
              ink(Tone::kNong, kBark), static_cast<std::uint32_t>(rng.next()));
      }
      for (const Pt& t : tips) {
        blossom5(cr, t, 12, rng.uniform(0, kPi), kPeach.withAlpha(0.9), Colour::hex(0x7A2E2A),
                 static_cast<std::uint32_t>(rng.next()));
      }
    }
    cv.mark("peach blossom", {1580, 40, 1920, 270});
  }
  cv.out.mist = mistVeil(kW + 300, 170, kPaper.mix(kWhite, 0.4).withAlpha(0.75), seed + 70, 0.3);
  cv.out.mistY = 330;
  // Petals falling from the branch, slowly, like tears.
  cv.out.moving = Surface(90, 120);
  {
    Pen cr(cv.out.moving);
    Rng r2(seed ^ 0x7E4u);
    for (int k = 0; k < 5; ++k) {
      const Pt c{r2.uniform(15, 75), r2.uniform(15, 105)};
      const double a = r2.uniform(0, kPi);
      dab(cr, c, {c.x + 9 * std::cos(a), c.y + 9 * std::sin(a)}, 7, kPeach.withAlpha(0.85),
          static_cast<std::uint32_t>(r2.next()));
    }
  }
  cv.out.movingX = 1620;
  cv.out.movingY = 220;
  cv.out.movingToX = 1540;
  cv.out.movingToY = 420;
  cv.out.movingToAlpha = 0.6;
  return cv.finish();
}

void emblemChunwang(cairo_t* cr, double cx, double cy, double u) {
  Rng rng(0xC4E2u);
  std::vector<Pt> outline{
      {cx - 0.95 * u, cy - 0.05 * u}, {cx - 0.2 * u, cy - 0.15 * u}, {cx, cy + 0.25 * u},
      {cx + 0.2 * u, cy - 0.2 * u},   {cx + 0.95 * u, cy - 0.3 * u}, {cx + 0.95 * u, cy + 0.6 * u},
      {cx - 0.95 * u, cy + 0.6 * u}};
  WashStyle wall;
  wall.colour = kWallGrey.withAlpha(0.7);
  wall.spread = 1.5;
  wall.rim = 0.5;
  wall.granulation = 0.6;
  wash(cr, outline, wall);
  for (double x = -0.9; x < 0.9; x += 0.14) {
    const double top = x < -0.2  ? -0.05 - (x + 0.95) * 0.13
                       : x > 0.2 ? -0.2 - (x - 0.2) * 0.13
                                 : 0.2;
    grassTuft(cr, {cx + x * u, cy + top * u}, 0.25 * u, rng);
  }
  branch(
      cr,
      {{cx - 0.6 * u, cy - 0.08 * u}, {cx - 0.65 * u, cy - 0.5 * u}, {cx - 0.55 * u, cy - 0.8 * u}},
      0.12 * u, ink(Tone::kNong, kBark), 3, 2);
  leafCluster(cr, {cx - 0.6 * u, cy - 0.7 * u}, 0.3 * u, 10, kTreeGreen.withAlpha(0.85), 4);
  for (int k = 0; k < 3; ++k)
    blossom5(cr, {cx + (0.35 + k * 0.2) * u, cy - (0.7 - k * 0.12) * u}, 0.12 * u, k, kPeach,
             Colour::hex(0x7A2E2A), 5 + k);
}

}  // namespace shici::pack::art
