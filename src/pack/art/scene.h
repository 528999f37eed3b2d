#pragma once

// A lesson's painting, composed from its plan: sky, hills, water, shore, mist and a sprite.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pack/art/surface.h"
#include "pack/art/zones.h"
#include "runtime/module_file/stage_format.h"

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
  // Where the plan itself puts a key element (sun, moon, birds, sail, boat, bird, wall, temple,
  // bridge, smoke): its anchor in stage pixels. Unnamed elements are composed into free space.
  std::map<std::string, std::array<double, 2>> at;
};

// Layers, back to front: background (opaque), mist (a transparent band that fades out at both
// ends, meant to drift sideways), near (the transparent foreground: near bank, trees, snow or
// rain), and moving, a small transparent sprite for slow motion.
struct SceneLayers {
  Surface background;  // w x h
  // The background without its sun and moon, for a screen that shows the scene faint behind a
  // page, where a faded sun would only be a stain.
  Surface withoutBodies;
  Surface mist;  // w x about h/4
  Surface near;  // w x h
  Surface moving;
  std::string movingKind;  // "sail" or "boat" (drift across), "leaf" or "petal" (fall),
                           // "bird" (fly across), "cloud" (drift)
  double mistY = 0;        // suggested top of the mist band on the stage
  double movingX = 0;      // suggested top-left of the sprite on the stage
  double movingY = 0;
  // A painting may set the sprite's path itself: from (movingX, movingY) at movingFromScale to
  // (movingToX, movingToY) at movingToScale and movingToAlpha, over the lesson menu's opening
  // and over the introduction (a sail shrinking into the sky, smoke rising and thinning).
  bool movingPath = false;
  double movingFromScale = 1, movingToX = 0, movingToY = 0, movingToScale = 1, movingToAlpha = 1;
  // The key elements and where they stand: all clear of every interface zone.
  std::vector<SceneElement> elements;
};

// Throws std::invalid_argument for a plan it cannot paint, and for one whose key element would
// stand under an interface zone (naming the element, the screen and the zone).
SceneLayers scene(const ScenePlan& plan, int width = kStageWidth, int height = kStageHeight);

}  // namespace shici::pack
