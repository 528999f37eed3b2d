#include "pack/art/scene.h"

#include <initializer_list>
#include <stdexcept>

#include "pack/art/panels.h"
#include "pack/art/scene_parts.h"

namespace shici::pack {

using namespace art;

namespace {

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
  SceneFrame f{w, h, h / 1080.0, h * rng.uniform(0.57, 0.63), rng.chance(0.5)};
  if (p.water == "none" && !p.desert) f.horizon = h * rng.uniform(0.68, 0.74);
  const bool night = p.time == "night";
  SceneLayers out;
  out.background = paper(w, h, p.seed);
  {
    Pen cr(out.background);
    skyWash(cr, p, f);
    cloudWisps(cr, f, rng, (night ? kPaper : kPaleInk).withAlpha(night ? 0.08 : 0.07), 3);
    const SkyBodies sky = skyBodies(cr, p, f, rng);
    if (p.birds) birdFlock(cr, p, f, rng);
    if (p.desert) {
      dunes(cr, f, rng);
      if (p.water != "none") desertRiver(cr, p, f, rng, sky.sunX);
      beaconSmoke(cr, f);
    }
    hillRange(cr, p, f, rng);
    farShore(cr, p, f, rng);
    lowland(cr, p, f, rng, sky);
    if (p.bridge) {
      archBridge(cr, f, (f.nearLeft ? rng.uniform(0.6, 0.7) : rng.uniform(0.3, 0.4)) * w,
                 f.horizon + 0.09 * h, 0.16 * w,
                 (night ? kInk.mix(kIndigo, 0.4) : kInk).withAlpha(0.8));
    }
    if (p.sail && p.boat) {
      // The sail is the moving sprite; the boat stays moored here.
      boatShape(cr, (f.nearLeft ? 0.5 : 0.36) * w, f.horizon + 0.2 * h, 150 * f.s, night, false);
    }
  }
  std::vector<Pt> treeTips;
  out.near = nearLayer(p, f, rng, treeTips);
  out.mist = mistBand(f, rng);
  out.mistY = f.horizon - out.mist.height() * 0.6;
  movingSprite(out, p, f, rng, treeTips);
  return out;
}

}  // namespace shici::pack
