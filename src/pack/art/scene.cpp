/*
 * Turns a plan into finished layers: it validates the plan, fixes the frame, paints sky, bodies
 * and land on separate surfaces, and composes those twice, with and without the sun and moon. The
 * foreground, the mist and the sprite follow. Parts record what they place through the frame's
 * pointer to one list, and that list is checked against the interface zones at the very end, so a
 * plan can still be refused after everything is painted.
 */
#include "pack/art/scene.h"

#include <initializer_list>
#include <stdexcept>

#include "pack/art/panels.h"
#include "pack/art/scene_parts.h"

namespace shici::pack {

using namespace art;

namespace {

// Runs before any drawing; a bad word is reported with its field and the full list of allowed
// values.
void validate(const ScenePlan& p, int w, int h) {
  checkSize(w, h, "scene");
  auto oneOf = [](const std::string& v, std::initializer_list<const char*> allowed,
                  const char* field) {
    std::string list;
    for (const char* a : allowed) {
      if (v == a) return;
      list += list.empty() ? a : std::string(", ") + a;
    }
    throw std::invalid_argument("scene: " + std::string(field) + " \"" + v + "\" is not one of " +
                                list);
  };
  oneOf(p.time, {"day", "dawn", "dusk", "night"}, "time");
  oneOf(p.season, {"spring", "summer", "autumn", "winter"}, "season");
  oneOf(p.water, {"none", "river", "lake", "sea"}, "water");
  if (p.mountains < 0 || p.mountains > 6) {
    throw std::invalid_argument("scene: mountains must be 0 to 6 layers");
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(p.mountainHeight >= 0 && p.mountainHeight <= 1)) {
    throw std::invalid_argument("scene: mountainHeight must be between 0 and 1");
  }
  if ((p.sail || p.boat || p.bridge) && p.water == "none") {
    throw std::invalid_argument("scene: a sail, boat or bridge needs water (river, lake or sea)");
  }
}

}  // namespace

SceneLayers scene(const ScenePlan& p, int w, int h) {
  validate(p, w, h);
  Rng rng(p.seed * 2654435761u + 17);
  // The horizon stands above the lesson menu's button row, so that what stands on it (a wall,
  // a temple, a far sail) shows; a tower needs the right-hand bank, clear of the captions.
  SceneFrame f{w, h, h / 1080.0, h * rng.uniform(0.55, 0.58), rng.chance(0.5)};
  if (p.water == "none") f.horizon = h * rng.uniform(0.58, 0.6);
  // Overrides the side only after chance has drawn it, so a tower does not shift the random
  // sequence for later parts.
  if (p.tower) f.nearLeft = false;
  f.keepOut = keepOuts(h);
  std::vector<SceneElement> elements;
  // Must be set before the first part runs: the frame is passed as const, and marks reach the list
  // through this pointer.
  f.elements = &elements;
  const bool night = p.time == "night";
  SceneLayers out;
  out.background = paper(w, h, p.seed);
  skyWash(out.background, p, f);
  {
    Pen cr(out.background);
    cloudWisps(cr, f, rng, (night ? kPaper : kPaleInk).withAlpha(night ? 0.08 : 0.07), 3);
  }
  // Sun and moon on their own layer, so that a copy can leave them out.
  Surface bodies(w, h), land(w, h);
  SkyBodies sky;
  {
    Pen cr(bodies);
    // The sun's place is kept because the river and the lowland, painted on another surface, need
    // it for their reflections.
    sky = skyBodies(cr, p, f, rng);
  }
  {
    Pen cr(land);
    if (p.birds) birdFlock(cr, p, f, rng);
    if (p.desert) {
      dunes(cr, f, rng);
      if (p.water != "none") desertRiver(cr, p, f, rng, sky.sunX);
      beaconSmoke(cr, p, f);
    }
    hillRange(cr, p, f, rng);
    if (!p.desert) distantShore(cr, p, f, rng);
    farShore(cr, p, f, rng);
    lowland(cr, p, f, rng, sky);
    if (p.bridge) {
      const double span = 0.13 * w, y = f.horizon + 0.04 * h;
      // The search area has no height, so the bridge can only slide sideways along its water line,
      // starting from the side away from the near bank.
      const Pt at = placeFree(f, p, "bridge",
                              {(f.nearLeft ? rng.uniform(0.6, 0.7) : rng.uniform(0.3, 0.4)) * w, y},
                              {0.1 * w, y, 0.9 * w, y}, [&](Pt q) {
                                return Box{q.x - 0.75 * span, q.y - 0.28 * span - 12 * f.s,
                                           q.x + 0.75 * span, q.y + 6 * f.s};
                              });
      archBridge(cr, f, at.x, y, span,
                 (night ? kInk.mix(kIndigo, 0.4) : kInk.mix(kPaleInk, 0.35)).withAlpha(0.8));
    }
    if (p.sail && p.boat) {
      // The sail is the moving sprite; the boat stays moored here.
      boatShape(cr, (f.nearLeft ? 0.5 : 0.36) * w, f.horizon + 0.2 * h, 150 * f.s, night, false);
    }
  }
  // Composed while the background is still bare sky; after the next block the sun and moon would
  // be in this copy too.
  out.withoutBodies = Surface(w, h);
  {
    Pen cr(out.withoutBodies);
    paintSurface(cr, out.background, 0, 0);
    paintSurface(cr, land, 0, 0);
  }
  {
    Pen cr(out.background);
    paintSurface(cr, bodies, 0, 0);
    paintSurface(cr, land, 0, 0);
  }
  std::vector<Pt> treeTips;
  // Fills the twig tips that the moving sprite reads below, so the two calls cannot be swapped.
  out.near = nearLayer(p, f, rng, treeTips);
  out.mist = mistBand(p, f, rng);
  // Puts 60 % of the band above the horizon: with a horizon at 600 and a band 270 high, the top is
  // at 438.
  out.mistY = f.horizon - out.mist.height() * 0.6;
  movingSprite(out, p, f, rng, treeTips);
  // The hills are the setting that the interface may stand on; their summits are no motif.
  std::erase_if(elements, [](const SceneElement& e) { return e.name == "peaks"; });
  // The first element found under a zone ends the call, and the finished layers are dropped with
  // it.
  for (const SceneElement& e : elements) {
    if (const InterfaceZone* z = hidingZone(e, f.keepOut)) {
      throw std::invalid_argument("scene: the " + e.name + " would stand in the interface's " +
                                  z->name);
    }
  }
  out.elements = std::move(elements);
  return out;
}

}  // namespace shici::pack
