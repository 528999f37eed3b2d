#pragma once

// The lessons' paintings, one function a lesson in a file of its own, and the helpers they
// share for putting a picture into the screens' layers. Internal to pack/art.
//
// To paint a lesson: write paintings/<poem>.cpp with a paint and an emblem function, declare
// them below and list them in painting.cpp's table. In the paint function, make a Canvas;
// lay the sky on cv.paper, a sun or moon on cv.bodies (the faint copy behind the poem page
// leaves that layer out) and everything else on cv.land, all at 1920 x 1080; mark the hero
// motif with cv.mark(name, box, true) inside kSubjectArea and the supporting images without
// the flag; give cv.out a mist band (mistVeil) and, for the poem's slow motion, a moving
// sprite with its path (movingX/Y, movingFromScale, movingTo*); return cv.finish(). Take
// every chance from an Rng seeded from `seed`, so that the pack stays deterministic.

#include <cairo.h>

#include <cstdint>
#include <string>

#include "pack/art/brush.h"
#include "pack/art/foliage.h"
#include "pack/art/painting.h"
#include "pack/art/rice_paper.h"
#include "pack/art/texture.h"
#include "pack/art/wash.h"

namespace shici::pack::art {

inline constexpr int kW = 1920, kH = 1080;

// What a painting is made on: the paper and the land on it, the sun or moon on a layer of its
// own (so that a faint copy can leave it out), and the elements placed so far.
struct Canvas {
  explicit Canvas(std::uint32_t seed, Colour paperTint = kPaper);
  Surface paper, bodies, land;
  PaintingLayers out;
  // Records an element; the first one marked hero is the painting's hero motif.
  void mark(const std::string& name, Box box, bool hero = false);
  // Folds paper, bodies and land into the layers' background and withoutBodies.
  Painting finish();

 private:
  SceneElement hero_;
  bool hasHero_ = false;
};

// A band of mist w wide and h high, soft wisps of `colour` fading out at both ends, for the
// screens to drift sideways across the picture; `reach` keeps the wisps to that share of the
// band from its left (to leave a hero on the right unveiled).
Surface mistVeil(int w, int h, Colour colour, std::uint32_t seed, double reach = 1.0);

// A sky of level washes from `top` at the top to `bottom` at y = `to`, laid over the paper.
void skyWash(cairo_t* cr, Colour top, Colour bottom, double to, std::uint32_t seed);

// A soft round light of `colour` about `at`: `alpha` at radius `inner`, gone by `outer` (a
// moon's or a sun's halo, a lamp's glow).
void glow(cairo_t* cr, Pt at, double inner, double outer, Colour colour, double alpha);
// A wash over the ellipse about `centre` with radii rx, ry (a cloud, a band of mist).
void washEllipse(cairo_t* cr, Pt centre, double rx, double ry, const WashStyle& style);

// The lessons' own paintings and emblems.
Painting paintGuanju(std::uint32_t seed);
void emblemGuanju(cairo_t* cr, double cx, double cy, double u);
Painting paintChunwang(std::uint32_t seed);
void emblemChunwang(cairo_t* cr, double cx, double cy, double u);
Painting paintShizhiSaishang(std::uint32_t seed);
void emblemShizhiSaishang(cairo_t* cr, double cx, double cy, double u);
Painting paintWangTianmenShan(std::uint32_t seed);
void emblemWangTianmenShan(cairo_t* cr, double cx, double cy, double u);
Painting paintZaoFaBaidiCheng(std::uint32_t seed);
void emblemZaoFaBaidiCheng(cairo_t* cr, double cx, double cy, double u);
Painting paintHuanghelou(std::uint32_t seed);
void emblemHuanghelou(cairo_t* cr, double cx, double cy, double u);
Painting paintChuSai(std::uint32_t seed);
void emblemChuSai(cairo_t* cr, double cx, double cy, double u);
Painting paintLiangzhouCi(std::uint32_t seed);
void emblemLiangzhouCi(cairo_t* cr, double cx, double cy, double u);
Painting paintFengqiaoYebo(std::uint32_t seed);
void emblemFengqiaoYebo(cairo_t* cr, double cx, double cy, double u);
Painting paintJiangnanFengLiGuinian(std::uint32_t seed);
void emblemJiangnanFengLiGuinian(cairo_t* cr, double cx, double cy, double u);
Painting paintShanxing(std::uint32_t seed);
void emblemShanxing(cairo_t* cr, double cx, double cy, double u);
Painting paintYeyuJibei(std::uint32_t seed);
void emblemYeyuJibei(cairo_t* cr, double cx, double cy, double u);
Painting paintBochuanGuazhou(std::uint32_t seed);
void emblemBochuanGuazhou(cairo_t* cr, double cx, double cy, double u);
Painting paintTiXilinBi(std::uint32_t seed);
void emblemTiXilinBi(cairo_t* cr, double cx, double cy, double u);
Painting paintYouyuanBuzhi(std::uint32_t seed);
void emblemYouyuanBuzhi(cairo_t* cr, double cx, double cy, double u);
Painting paintJihaiZashi(std::uint32_t seed);
void emblemJihaiZashi(cairo_t* cr, double cx, double cy, double u);

}  // namespace shici::pack::art
