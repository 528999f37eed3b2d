#pragma once

// The elements a scene is painted from, each drawn by its own file, in the order scene() lays
// them down. They share one random sequence, so the order of the calls is part of the picture.
// Internal to pack/art.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "pack/art/ink.h"
#include "pack/art/scene.h"
#include "pack/art/zones.h"

namespace shici::pack::art {

struct SceneFrame {
  int w, h;
  double s;        // scale: stage height / 1080
  double horizon;  // where far water or plain meets the hills
  bool nearLeft;   // which side the near bank stands on
  // The interface zones in this scene's pixels, and the key elements placed so far.
  std::vector<KeepOut> keepOut = {};
  std::vector<SceneElement>* elements = nullptr;

  bool isFree(const Box& r) const;
  void mark(const std::string& name, const Box& r) const;
};

// ---- Composition (composition.cpp)
// The rectangle an element covers when its anchor stands at a point.
using Footprint = std::function<Box(Pt)>;
Footprint disc(double r);
// The anchor nearest `preferred`, on a grid over `area`, at which the element stands clear of
// every interface zone; the plan's own place for it when the plan names one. The element is
// marked where it goes. When no place is free the preferred one is kept, and the scene's check
// refuses the plan.
Pt placeFree(const SceneFrame& f, const ScenePlan& p, const std::string& name, Pt preferred,
             const Box& area, const Footprint& footprint);
// Lowers a ridge, keeping its shape, until no point of it stands under an interface zone.
void clearOfZones(const SceneFrame& f, std::vector<double>& ridge, double base);

// Hills' ink for a plan: pale far, darker near (nearness 0 to 1), tinted by season and time.
Colour hillColour(const ScenePlan& p, double nearness);

// ---- Sky (sky.cpp)
// The sky's wash over the paper (opaque), down to a little past the horizon.
void skyWash(Surface& background, const ScenePlan& p, const SceneFrame& f);
void cloudWisps(cairo_t* cr, const SceneFrame& f, Rng& rng, Colour c, int count);
// A sun or moon with its halo.
void orb(cairo_t* cr, double x, double y, double r, Colour body, double halo);
// Where the moon and sun stand: skyX as a share of the width, sunX in pixels.
struct SkyBodies {
  double skyX = 0, sunX = 0;
};
// The moon and the sun where the plan has them; the places are chosen either way.
SkyBodies skyBodies(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);
void birdFlock(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);

// ---- Hills (hills.cpp)
// A skyline of peaks: the tallest of a few shaped bumps at each x, roughened by noise.
// peakX places the tallest peak; below zero, chance does.
std::vector<double> ridgeLine(Rng& rng, const SceneFrame& f, double base, double height,
                              double sharp, double peakX = -1);
void ridgePath(cairo_t* cr, const std::vector<double>& y, double bottom);
// One layer of hills: a wash darkest at the ridge and fading into mist at the foot, with a
// darker ridge line, then blurred by distance.
Surface hillLayer(const SceneFrame& f, const std::vector<double>& ridge, double base, double height,
                  Colour c, double alpha, int blurRadius, bool snowy, std::uint32_t seed);
// The plan's layers of hills, far to near, reflected in still water.
void hillRange(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);
// Low lengths of far bank along the horizon, broken by open water, so no ruled line shows.
void distantShore(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);
// Dunes: smooth, long swells in ochre washes.
void dunes(cairo_t* cr, const SceneFrame& f, Rng& rng);

// ---- Water (water.cpp)
void waterWash(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);
void reflection(cairo_t* cr, const SceneFrame& f, double x, double halfWidth, Colour c);
// Below the horizon: water with the moon's and the sun's reflections, or a quiet plain.
void lowland(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng, const SkyBodies& sky);
// The long river crossing a desert plain, catching the sun.
void desertRiver(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng, double sunX);

// ---- Buildings (buildings.cpp)
// A roof with upturned eaves, its ridge at y, eaves reaching half-width w.
void roof(cairo_t* cr, double cx, double y, double w, double h, Colour c);
// A storeyed pavilion tower standing on (cx, groundY).
void tower(cairo_t* cr, double cx, double groundY, double height, Colour c);
void cityWall(cairo_t* cr, const SceneFrame& f, double x0, double x1, double groundY, Colour c);
void archBridge(cairo_t* cr, const SceneFrame& f, double cx, double y, double span, Colour c);
void temple(cairo_t* cr, const SceneFrame& f, double cx, double groundY, Colour c);
// The town and the temple on the far shore.
void farShore(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);
// The lone smoke column from a beacon tower: straight, widening as it rises.
void beaconSmoke(cairo_t* cr, const ScenePlan& p, const SceneFrame& f);

// ---- The near shore (shore.cpp, trees.cpp, weather.cpp)
// The bank's top edge, from the frame's side down into the water at the bottom.
struct Bank {
  std::vector<Pt> edge;
  // A point on the top edge, 0 outer to 1 inner.
  Pt at(double share) const;
};
Bank drawBank(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);
// The plan's trees on the bank; returns the tips of their twigs.
std::vector<Pt> bankTrees(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng,
                          const Bank& bank);
void weather(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng);
// The transparent foreground: the bank, its trees, the tower, and weather over everything.
Surface nearLayer(const ScenePlan& p, const SceneFrame& f, Rng& rng, std::vector<Pt>& treeTips);

// ---- Mist (mist.cpp)
// Soft paper-white wisps, f.h / 4 high, fading at both ends.
Surface mistBand(const ScenePlan& p, const SceneFrame& f, Rng& rng);

// ---- Sprites (sprites.cpp)
void birdMark(cairo_t* cr, double x, double y, double size, Colour c);
// A lamp at night: a warm core and a glow wide enough to read across a classroom, with its
// broken reflection below when it stands over water.
void lampGlow(cairo_t* cr, double x, double y, double r, bool overWater);
void boatShape(cairo_t* cr, double x, double y, double len, bool night, bool sail);
void mapleLeaf(cairo_t* cr, double cx, double cy, double r, Colour c);
// The small sprite that moves slowly over the scene, with its kind and resting place.
void movingSprite(SceneLayers& out, const ScenePlan& p, const SceneFrame& f, Rng& rng,
                  const std::vector<Pt>& treeTips);

}  // namespace shici::pack::art
