#pragma once

// A lesson's painting, composed from its plan: sky, hills, water, shore, mist and a sprite.

#include <cstdint>
#include <string>

#include "pack/art/surface.h"

namespace shici::pack {

// A lesson's painting. time: "day", "dawn", "dusk" or "night"; season: "spring", "summer",
// "autumn" or "winter"; water: "none", "river", "lake" or "sea". mountains: 0 to 6 layers;
// mountainHeight: 0 to 1, the tallest peak's rise as a share of the stage height.
struct ScenePlan {
  std::string time = "day";
  std::string season = "spring";
  std::string water = "none";
  int mountains = 2;
  double mountainHeight = 0.3;
  bool moon = false, sun = false, sail = false, boat = false, town = false, tower = false,
       bridge = false, temple = false, maple = false, willow = false, flowers = false, snow = false,
       rain = false, desert = false, birds = false;
  std::uint32_t seed = 1;
};

// Layers, back to front: background (opaque), mist (a transparent band that fades out at both
// ends, meant to drift sideways), near (the transparent foreground: near bank, trees, snow or
// rain), and moving, a small transparent sprite for slow motion.
struct SceneLayers {
  Surface background;  // w x h
  Surface mist;        // w x about h/4
  Surface near;        // w x h
  Surface moving;
  std::string movingKind;  // "sail" or "boat" (drift across), "leaf" or "petal" (fall),
                           // "bird" (fly across), "cloud" (drift)
  double mistY = 0;        // suggested top of the mist band on the stage
  double movingX = 0;      // suggested top-left of the sprite on the stage
  double movingY = 0;
};

SceneLayers scene(const ScenePlan& plan, int width = 1920, int height = 1080);

}  // namespace shici::pack
