// 游园不值: a whitewashed garden wall under its dark tiles, the brushwood gate shut, moss on the
// path that leads to it, and one branch of red apricot blossom leaning out over the wall. Seen
// level and close, from the path: the wall's long top a little above the middle.

#include "pack/art/paintings/paintings.h"

namespace shici::pack::art {

namespace {

const Colour kWhitewash = kPaper.mix(kWhite, 0.7);
const Colour kTile = kInk.mix(kIndigo, 0.25);
const Colour kApricot = Colour::hex(0xD7644F);
const Colour kApricotPale = Colour::hex(0xEFA08C);
const Colour kMoss = Colour::hex(0x5D7F3C);
const Colour kBark = kInk.mix(Colour::hex(0x4A3222), 0.4);
const Colour kBrushwood = Colour::hex(0x7A5A34);

// The tiled coping along the wall's top from x0 to x1, its ridge at y.
void coping(cairo_t* cr, double x0, double x1, double y, std::uint32_t seed) {
  WashStyle roof;
  roof.colour = kTile.withAlpha(0.82);
  roof.spread = 2.5;
  roof.rim = 0.4;
  roof.granulation = 0.35;
  roof.seed = seed;
  wash(cr, {{x0 - 20, y + 30}, {x0, y}, {x1, y}, {x1 + 20, y + 30}}, roof);
  Rng rng(seed);
  for (double x = x0 + 6; x < x1; x += 22) {
    stroke(cr, {{x, y + 4}, {x - 3, y + 30}}, 3.2, ink(Tone::kNong, kTile), 0.3,
           static_cast<std::uint32_t>(rng.next()));
    dot(cr, {x - 4, y + 32}, 5, ink(Tone::kZhong, kTile), static_cast<std::uint32_t>(rng.next()));
  }
  StrokeStyle ridge;
  ridge.width = 9;
  ridge.colour = ink(Tone::kJiao, kTile);
  ridge.start = End::kBlunt;
  ridge.end = End::kBlunt;
  ridge.dryness = 0.3;
  ridge.seed = seed + 1;
  stroke(cr, {{x0 - 8, y + 2}, {x1 + 8, y}}, ridge);
}

// A shut gate of brushwood sticks lashed to two rails, in the box x0..x1, y0..y1.
void brushwoodGate(cairo_t* cr, double x0, double y0, double x1, double y1, std::uint32_t seed) {
  Rng rng(seed);
  WashStyle shade;
  shade.colour = kInk.withAlpha(0.3);
  shade.spread = 3;
  shade.seed = seed;
  wash(cr, {{x0 - 10, y0 - 8}, {x1 + 10, y0 - 8}, {x1 + 10, y1}, {x0 - 10, y1}}, shade);
  for (double x = x0; x <= x1; x += rng.uniform(9, 14)) {
    StrokeStyle stick;
    stick.width = rng.uniform(5, 8);
    stick.colour = ink(Tone::kZhong, kBrushwood).withAlpha(0.85);
    stick.start = End::kBlunt;
    stick.dryness = 0.55;
    stick.seed = static_cast<std::uint32_t>(rng.next());
    stroke(cr, {{x + rng.uniform(-2, 2), y0 + rng.uniform(-14, 4)}, {x + rng.uniform(-3, 3), y1}},
           stick);
  }
  for (const double t : {0.25, 0.72}) {
    const double y = y0 + (y1 - y0) * t;
    stroke(cr, {{x0 - 6, y + 3}, {x1 + 6, y - 3}}, 8, ink(Tone::kNong, kBark), 0.4,
           static_cast<std::uint32_t>(rng.next()));
  }
}

// The apricot branch: a dark bough rising from behind the wall and reaching out over it,
// blossom along its twigs; returns nothing, its box is the caller's.
void apricotBranch(cairo_t* cr, const std::vector<Pt>& bough, double width, double blossomSize,
                   int perTip, std::uint32_t seed) {
  Rng rng(seed);
  const std::vector<Pt> tips = branch(cr, bough, width, ink(Tone::kJiao, kBark), seed, 6);
  std::vector<Pt> along = smooth(bough, 6);
  for (std::size_t i = along.size() / 3; i < along.size(); i += 3) {
    const Pt p = along[i];
    if (rng.chance(0.6))
      blossom5(cr, {p.x + rng.uniform(-10, 10), p.y + rng.uniform(-10, 6)},
               blossomSize * rng.uniform(0.8, 1.1), rng.uniform(0, kPi), kApricot.withAlpha(0.9),
               kGoldOchre, static_cast<std::uint32_t>(rng.next()));
  }
  for (const Pt& tip : tips) {
    for (int k = 0; k < perTip; ++k) {
      const Pt at{tip.x + rng.uniform(-1.6, 1.6) * blossomSize,
                  tip.y + rng.uniform(-1.2, 1.6) * blossomSize};
      if (rng.chance(0.3))
        bud(cr, at, blossomSize * 0.45, rng.uniform(-kPi, 0), kApricot, kBark,
            static_cast<std::uint32_t>(rng.next()));
      else
        blossom5(cr, at, blossomSize * rng.uniform(0.75, 1.15), rng.uniform(0, kPi),
                 (rng.chance(0.4) ? kApricotPale : kApricot).withAlpha(0.92), kGoldOchre,
                 static_cast<std::uint32_t>(rng.next()));
    }
  }
}

}  // namespace

Painting paintYouyuanBuzhi(std::uint32_t seed) {
  Canvas cv(seed, kPaper.mix(kWhite, 0.15));
  Rng rng(seed ^ 0x15A1u);
  const double top = 400, foot = 660;  // the wall's coping and its foot
  {
    Pen cr(cv.land);
    // Spring haze over the garden, and its trees' green above the wall.
    skyWash(cr, kPaper.withAlpha(0), Colour::hex(0xE6E4C8).withAlpha(0.5), top, seed);
    for (int k = 0; k < 70; ++k) {
      leafCluster(cr, {rng.uniform(720, 1900), top - rng.uniform(0, 130)}, rng.uniform(30, 60), 14,
                  kMoss.mix(kPaleInk, 0.45).withAlpha(0.32),
                  static_cast<std::uint32_t>(rng.next()));
    }
    // The one branch of red apricot over the wall (一枝红杏出墙来), growing from behind it.
    apricotBranch(cr,
                  {{1540, top + 40},
                   {1500, top - 60},
                   {1370, top - 170},
                   {1190, top - 240},
                   {1020, top - 262}},
                  22, 17, 7, seed + 20);
    apricotBranch(cr, {{1490, top - 40}, {1580, top - 170}, {1720, top - 250}}, 12, 15, 5,
                  seed + 40);
    cv.mark("apricot branch", {1000, 100, 1780, top + 20}, true);
    // The wall: a white face with the weather's faint stains, left as paper mostly.
    WashStyle face;
    face.colour = kWhitewash.withAlpha(0.95);
    face.spread = 2;
    face.rim = 0.05;
    face.granulation = 0.1;
    face.seed = seed + 1;
    wash(cr, {{560, top + 24}, {kW + 40.0, top + 24}, {kW + 40.0, foot}, {560, foot}}, face);
    for (int k = 0; k < 9; ++k) {
      WashStyle stain;
      stain.colour = kPaleInk.withAlpha(0.08);
      stain.spread = 18;
      stain.rim = 0.3;
      stain.seed = static_cast<std::uint32_t>(rng.next());
      const double x = rng.uniform(600, 1900), w = rng.uniform(40, 120);
      wash(cr,
           {{x, top + 30},
            {x + w, top + 30},
            {x + w * 0.7, top + rng.uniform(80, 200)},
            {x + w * 0.2, top + rng.uniform(60, 160)}},
           stain);
    }
    StrokeStyle edge;
    edge.width = 3;
    edge.colour = ink(Tone::kDan);
    edge.dryness = 0.6;
    edge.seed = seed + 2;
    stroke(cr, {{560, foot}, {kW + 10.0, foot - 4}}, edge);
    stroke(cr, {{566, top + 30}, {572, foot}}, edge);
    coping(cr, 560, kW + 30, top, seed + 3);
    // The gate, shut, under a little tiled hood.
    brushwoodGate(cr, 860, 470, 1010, foot, seed + 4);
    coping(cr, 835, 1035, 440, seed + 5);
    cv.mark("brushwood gate", {835, 440, 1035, foot});
    // The ground, and the path to the gate with moss along it (应怜屐齿印苍苔).
    WashStyle ground;
    ground.colour = Colour::hex(0xB9B48A).withAlpha(0.35);
    ground.spread = 16;
    ground.seed = seed + 6;
    wash(cr, {{-40, foot}, {kW + 40.0, foot - 4}, {kW + 40.0, kH + 40.0}, {-40, kH + 40.0}},
         ground);
    WashStyle path;
    path.colour = Colour::hex(0xC8B48C).withAlpha(0.5);
    path.spread = 10;
    path.rim = 0.3;
    path.granulation = 0.5;
    path.seed = seed + 7;
    wash(cr,
         {{850, foot}, {1020, foot}, {1000, 800}, {820, kH + 40.0}, {300, kH + 40.0}, {700, 800}},
         path);
    TextureStyle moss;
    moss.colour = ink(Tone::kNong, kMoss);
    moss.seed = seed + 8;
    moss.density = 2.5;
    mossDots(cr, {{840, foot + 6}, {760, 760}, {620, 900}, {420, 1060}}, 6, moss);
    moss.seed = seed + 9;
    mossDots(cr, {{1030, foot + 6}, {1010, 780}, {960, 920}, {900, 1060}}, 6, moss);
    moss.colour = ink(Tone::kDan, kMoss);
    moss.seed = seed + 10;
    mossDots(cr, {{600, foot + 10}, {1200, foot + 8}, {1800, foot + 6}}, 3.5, moss);
  }
  // Spring haze drifting along the wall, and a petal falling from the branch.
  cv.out.mist = mistVeil(kW + 300, kH / 5, kWhite.withAlpha(0.35), seed + 60);
  cv.out.mistY = top - 120;
  cv.out.moving = Surface(40, 40);
  {
    Pen cr(cv.out.moving);
    blossom5(cr, {20, 20}, 9, 0.4, kApricot.withAlpha(0.85), kGoldOchre, seed + 61);
  }
  cv.out.movingX = 1120;
  cv.out.movingY = 200;
  cv.out.movingToX = 1060;
  cv.out.movingToY = 560;
  cv.out.movingToAlpha = 0.3;
  return cv.finish();
}

void emblemYouyuanBuzhi(cairo_t* cr, double cx, double cy, double u) {
  // Drawn in a box 600 units across, the painting's own units, scaled to the card and kept
  // inside it.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, u / 300, u / 300);
  cairo_rectangle(cr, -300, -300, 600, 600);
  cairo_clip(cr);
  WashStyle face;
  face.colour = kWhitewash;
  face.spread = 2;
  face.seed = 15;
  wash(cr, {{-300, 0}, {300, 0}, {300, 260}, {-300, 260}}, face);
  stroke(cr, {{-300, 258}, {300, 258}}, 8, ink(Tone::kDan), 0.5, 16);
  coping(cr, -300, 300, -36, 17);
  apricotBranch(cr, {{140, 40}, {70, -150}, {-200, -250}}, 22, 44, 2, 18);
  cairo_restore(cr);
}

}  // namespace shici::pack::art
