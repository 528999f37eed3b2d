#pragma once

// What a screen lays over a lesson's painting, taken from what its builder placed, and the
// check that the painting's motifs stay in view and uncovered under it.

#include <string>
#include <vector>

#include "pack/art/zones.h"
#include "pack/modules/module_builder.h"

namespace shici::pack {

struct ScreenLayout {
  std::string screen;  // the module: caidan, ruwen, yinsong, xinshang
  // Every bitmap and button placed that is not the painting or one of its layers.
  std::vector<PlacedBounds> interface;
  // How the painting shows, key by key: stage = painting * scale + (x, y), in the painting's
  // stage-sized pixels. Between two keys it moves in a straight line.
  std::vector<PlacedBounds::View> views;
};

// The layout of `root` as built in `m`, with the painting placed as the symbol `painting`.
// Throws std::invalid_argument when `root` does not place it.
ScreenLayout screenLayout(const std::string& screen, const ModuleBuilder& m,
                          const ClipBuilder& root, const std::string& painting);

// Where the motif lies on the stage while the painting moves from one view to the next.
Box onStage(const Box& motif, const PlacedBounds::View& from, const PlacedBounds::View& to);

// Why a motif would not be seen on the screen: it leaves the stage or the shown painting at
// some view, or lies under an element of the interface ("" when it is seen). `lesson` names
// the lesson in the message.
std::string hiddenMotif(const std::string& lesson, const SceneElement& motif,
                        const ScreenLayout& layout);
// Throws std::invalid_argument with the first motif's reason.
void refuseHiddenMotifs(const std::string& lesson, const std::vector<SceneElement>& motifs,
                        const ScreenLayout& layout);

}  // namespace shici::pack
