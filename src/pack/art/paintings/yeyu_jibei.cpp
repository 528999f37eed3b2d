// 夜雨寄北: the mountains of Ba fold after fold into a night of rain; on a slope above the
// autumn pool, swollen by the rain, one small house with one window lit by a candle, its warm
// light the only one in the picture. Deep distance (深远): range behind range up the picture.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kRainNight = kNightSky.mix(kInk, 0.25);
const Colour kCandle = kLamp.mix(kWhite, 0.25);
const Colour kPoolInk = kIndigo.mix(kInk, 0.5);

// A range of the Ba mountains: a ridge across the picture at `base`, peaks up to `rise`.
void range(cairo_t* cr, double base, double rise, double phase, Colour c, std::uint32_t seed) {
  Rng rng(seed);
  Noise1 noise(rng);
  std::vector<Pt> outline;
  for (int x = -40; x <= kW + 40; x += 20) {
    const double n = 0.5 + 0.5 * noise.fractal(x * 0.004 + phase, 3);
    outline.push_back({double(x), base - rise * n * n});
  }
  std::vector<Pt> ridge = outline;
  outline.push_back({kW + 40.0, base + 220});
  outline.push_back({-40, base + 220});
  WashStyle ws;
  ws.colour = c;
  ws.spread = 10;
  ws.rim = 0.3;
  ws.granulation = 0.2;
  ws.seed = seed + 1;
  ws.density = [base](double, double y) {
    return std::clamp(1.2 - (y - base + 200) / 420, 0.0, 1.0);
  };
  wash(cr, outline, ws);
  TextureStyle hemp;
  hemp.colour = c.mix(kInk, 0.4).withAlpha(c.a * 0.6);
  hemp.seed = seed + 2;
  hemp.density = 0.6;
  hempFibreStrokes(cr, ridge, rise * 0.5, hemp);
}

// Rain: long fine slanting strokes over the box.
void rainStreaks(cairo_t* cr, double x0, double y0, double x1, double y1, int count, double alpha,
                 std::uint32_t seed) {
  Rng rng(seed);
  for (int k = 0; k < count; ++k) {
    const double x = rng.uniform(x0, x1), y = rng.uniform(y0, y1), l = rng.uniform(30, 70);
    StrokeStyle s;
    s.width = rng.uniform(1.0, 1.8);
    s.colour = kMoonlight.withAlpha(alpha * rng.uniform(0.5, 1.0));
    s.start = End::kTaper;
    s.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, {{x, y}, {x - l * 0.18, y + l}}, s);
  }
}

}  // namespace

Painting paintYeyuJibei(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kIndigo, 0.12));
  Rng rng(seed ^ 0x1212u);
  {
    Pen cr(cv.paper);
    skyWash(cr, kRainNight.withAlpha(0.95), kRainNight.mix(kPaleInk, 0.3).withAlpha(0.8), 500,
            seed);
  }
  const double poolY = 640;
  {
    Pen cr(cv.land);
    // Range behind range, paler with distance through the rain.
    range(cr, 300, 170, 0.0, kIndigo.mix(kPaleInk, 0.4).withAlpha(0.35), seed + 1);
    range(cr, 400, 200, 3.1, kIndigo.mix(kInk, 0.2).withAlpha(0.45), seed + 2);
    range(cr, 520, 230, 6.7, kIndigo.mix(kInk, 0.45).withAlpha(0.6), seed + 3);
    cv.mark("mountains of Ba", {0, 130, double(kW), 520});
    // The slope the house stands on, coming down to the pool.
    WashStyle slope;
    slope.colour = kInk.mix(kIndigo, 0.3).withAlpha(0.85);
    slope.spread = 6;
    slope.rim = 0.35;
    slope.granulation = 0.4;
    slope.seed = seed + 4;
    wash(cr,
         {{980, poolY},
          {1100, 590},
          {1300, 560},
          {1560, 548},
          {1760, 520},
          {kW + 40.0, 500},
          {kW + 40.0, poolY + 10}},
         slope);
    TextureStyle moss;
    moss.colour = ink(Tone::kJiao);
    moss.seed = seed + 5;
    mossDots(cr, {{1100, 592}, {1300, 562}, {1560, 550}, {1760, 522}}, 4, moss);
    // The house: pale walls, a dark tiled roof, the west window lit.
    const double hx = 1240, hy = 560, hw = 300, hh = 130;
    WashStyle wall;
    wall.colour = kPaleInk.mix(kPaper, 0.3).withAlpha(0.7);
    wall.spread = 2;
    wall.seed = seed + 6;
    wash(cr, {{hx, hy}, {hx + hw, hy}, {hx + hw, hy - hh}, {hx, hy - hh}}, wall);
    WashStyle roof;
    roof.colour = kInk.withAlpha(0.9);
    roof.spread = 2.5;
    roof.rim = 0.4;
    roof.granulation = 0.4;
    roof.seed = seed + 7;
    wash(cr,
         {{hx - 60, hy - hh + 8},
          {hx - 20, hy - hh - 70},
          {hx + hw + 20, hy - hh - 70},
          {hx + hw + 60, hy - hh + 8},
          {hx + hw + 10, hy - hh - 4},
          {hx - 10, hy - hh - 4}},
         roof);
    StrokeStyle eave;
    eave.width = 6;
    eave.colour = ink(Tone::kJiao);
    eave.dryness = 0.3;
    eave.seed = seed + 8;
    stroke(cr, {{hx - 70, hy - hh - 2}, {hx + hw / 2, hy - hh - 8}, {hx + hw + 70, hy - hh - 2}},
           eave);
    // The window: its glow, the candle's warm paper behind the lattice, the flame.
    const double wx = hx + 40, wy = hy - 105, ww = 110, wh = 80;
    glow(cr, {wx + ww / 2, wy + wh / 2}, 10, 230, kLamp, 0.45);
    WashStyle pane;
    pane.colour = kCandle.withAlpha(0.95);
    pane.spread = 2;
    pane.rim = 0.2;
    pane.seed = seed + 9;
    wash(cr, {{wx, wy}, {wx + ww, wy}, {wx + ww, wy + wh}, {wx, wy + wh}}, pane);
    // The candle's shadow on the paper, and its flame.
    stroke(cr, {{wx + ww * 0.55, wy + wh}, {wx + ww * 0.55, wy + wh * 0.5}}, 9,
           kInk.withAlpha(0.35), 0, seed + 10);
    dab(cr, {wx + ww * 0.55, wy + wh * 0.48}, {wx + ww * 0.55, wy + wh * 0.28}, 8,
        kLamp.mix(kWhite, 0.5), seed + 11);
    for (int k = 1; k < 4; ++k) {
      stroke(cr, {{wx + ww * k / 4, wy}, {wx + ww * k / 4, wy + wh}}, 2.5, ink(Tone::kNong), 0,
             seed + 12 + k);
    }
    stroke(cr, {{wx, wy + wh / 2}, {wx + ww, wy + wh / 2}}, 2.5, ink(Tone::kNong), 0, seed + 17);
    StrokeStyle frame;
    frame.width = 5;
    frame.colour = ink(Tone::kJiao);
    frame.start = End::kBlunt;
    frame.end = End::kBlunt;
    frame.seed = seed + 18;
    const Pt corners[] = {
        {wx - 4, wy - 4}, {wx + ww + 4, wy - 4}, {wx + ww + 4, wy + wh + 4}, {wx - 4, wy + wh + 4}};
    for (int k = 0; k < 4; ++k) {
      frame.seed = seed + 18 + k;
      stroke(cr, {corners[k], corners[(k + 1) % 4]}, frame);
    }
    cv.mark("candle-lit window", {hx - 70, hy - hh - 80, hx + hw + 70, hy + 10}, true);
    // The autumn pool, brimming: dark water right up to the bank, the window's light on it,
    // and the rain's rings.
    WashStyle pool;
    pool.colour = kPoolInk.withAlpha(0.85);
    pool.spread = 12;
    pool.rim = 0.2;
    pool.granulation = 0;
    pool.seed = seed + 19;
    wash(cr,
         {{-40, poolY - 10},
          {980, poolY - 6},
          {kW + 40.0, poolY + 6},
          {kW + 40.0, kH + 40.0},
          {-40, kH + 40.0}},
         pool);
    for (int k = 0; k < 7; ++k) {
      const double y = poolY + 24 + k * 16, w = 46 - k * 5;
      stroke(cr, {{wx + ww / 2 - w, y}, {wx + ww / 2 + w, y + 1}}, 3,
             kLamp.withAlpha(0.4 - k * 0.05), 0.4, static_cast<std::uint32_t>(rng.next()));
    }
    for (int k = 0; k < 60; ++k) {
      const double x = rng.uniform(0, kW), y = rng.uniform(poolY + 20, kH), r = rng.uniform(6, 18);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 1, 0.3);
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      cairo_restore(cr);
      setColour(cr, kMoonlight.withAlpha(0.12));
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
    }
    cv.mark("autumn pool", {0, poolY, double(kW), kH});
    rainStreaks(cr, 0, -40, kW, kH, 1400, 0.22, seed + 30);
  }
  // Cloud low on the ranges, and the rain falling.
  cv.out.mist = mistVeil(kW + 300, kH / 4, kPaleInk.mix(kPaper, 0.5).withAlpha(0.4), seed + 60);
  cv.out.mistY = 260;
  cv.out.moving = Surface(1000, 500);
  {
    Pen cr(cv.out.moving);
    rainStreaks(cr, 0, 0, 1000, 500, 500, 0.4, seed + 61);
  }
  cv.out.movingX = 760;
  cv.out.movingY = 20;
  cv.out.movingToX = 700;
  cv.out.movingToY = 280;
  cv.out.movingToAlpha = 0.6;
  return cv.finish();
}

void emblemYeyuJibei(cairo_t* cr, double cx, double cy, double u) {
  WashStyle night;
  night.colour = kRainNight.withAlpha(0.9);
  night.spread = 1.5;
  night.seed = 12;
  wash(cr, {{cx - u, cy - u}, {cx + u, cy - u}, {cx + u, cy + u}, {cx - u, cy + u}}, night);
  WashStyle roof;
  roof.colour = kInk;
  roof.spread = 1;
  roof.seed = 13;
  wash(cr,
       {{cx - 0.75 * u, cy - 0.15 * u},
        {cx - 0.5 * u, cy - 0.5 * u},
        {cx + 0.5 * u, cy - 0.5 * u},
        {cx + 0.75 * u, cy - 0.15 * u}},
       roof);
  WashStyle pane;
  pane.colour = kCandle;
  pane.spread = 1;
  pane.seed = 14;
  wash(cr,
       {{cx - 0.3 * u, cy - 0.05 * u},
        {cx + 0.3 * u, cy - 0.05 * u},
        {cx + 0.3 * u, cy + 0.4 * u},
        {cx - 0.3 * u, cy + 0.4 * u}},
       pane);
  stroke(cr, {{cx, cy - 0.05 * u}, {cx, cy + 0.4 * u}}, u * 0.05, ink(Tone::kNong), 0, 15);
  Rng rng(16);
  for (int k = 0; k < 14; ++k) {
    const double x = cx + rng.uniform(-u, u), y = cy + rng.uniform(-u, 0.7 * u);
    stroke(cr, {{x, y}, {x - 0.06 * u, y + 0.3 * u}}, u * 0.03, kMoonlight.withAlpha(0.6), 0,
           17 + k);
  }
}

}  // namespace shici::pack::art
