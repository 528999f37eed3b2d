/*
 * Checks that a lesson's motifs stay visible under a screen's interface. screenLayout sorts what
 * was placed into the painting's views and the elements over it; hiddenMotif then follows a motif
 * from view to view, and refuseHiddenMotifs turns the first reason found into an exception.
 */
#include "pack/modules/screen_layout.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/module_file/stage_format.h"

namespace shici::pack {

ScreenLayout screenLayout(const std::string& screen, const ModuleBuilder& m,
                          const ClipBuilder& root, const std::string& painting) {
  ScreenLayout out;
  out.screen = screen;
  for (const PlacedBounds& b : m.placed(root)) {
    if (b.path == painting) {
      // A painting stored smaller than the stage shows the whole picture at its own size.
      const double stored = double(b.width) / kStageWidth;
      // A half-size picture placed at scale 2 gives 2 x 0.5 = 1, so motifs can be measured in
      // stage-sized pixels whatever size was stored.
      for (const auto& k : b.keys) out.views.push_back({k.x, k.y, k.scale * stored});
    } else if (!isPaintingLayer(b.symbol)) {
      out.interface.push_back(b);
    }
  }
  // Without a view, hiddenMotif would have nothing to test and would pass every motif.
  if (out.views.empty())
    throw std::invalid_argument(screen + ": the painting " + painting + " is not placed");
  return out;
}

Box onStage(const Box& r, const PlacedBounds::View& a, const PlacedBounds::View& b) {
  auto at = [&r](const PlacedBounds::View& v) {
    return Box{r.x0 * v.scale + v.x, r.y0 * v.scale + v.y, r.x1 * v.scale + v.x,
               r.y1 * v.scale + v.y};
  };
  // With position and scale changing evenly, each corner moves in a straight line, so the box
  // around both ends holds every position between them. It may cover more than the motif does,
  // which errs towards refusing.
  const Box p = at(a), q = at(b);
  return {std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1), std::max(p.y1, q.y1)};
}

std::string hiddenMotif(const std::string& lesson, const SceneElement& motif,
                        const ScreenLayout& layout) {
  const std::string whose = lesson + ": the " + motif.name + " ";
  const std::string where = " on the " + layout.screen + " screen";
  const Box stage{0, 0, double(kStageWidth), double(kStageHeight)};
  // The painting is stage-sized in its own pixels.
  if (!motif.rect.inside(stage)) return whose + "lies outside the painting" + where;
  const auto& v = layout.views;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The last view is paired with itself, so a painting that stands still is checked too.
    const PlacedBounds::View& next = v[std::min(i + 1, v.size() - 1)];
    // Testing the keys is enough: a straight path between two places inside the stage never leaves
    // it.
    if (!onStage(motif.rect, v[i], v[i]).inside(stage)) return whose + "leaves the stage" + where;
    const Box swept = onStage(motif.rect, v[i], next);
    for (const PlacedBounds& e : layout.interface) {
      if (swept.overlaps({e.x0, e.y0, e.x1, e.y1}))
        return whose + "lies under the " + e.path + where;
    }
  }
  return "";
}

void refuseHiddenMotifs(const std::string& lesson, const std::vector<SceneElement>& motifs,
                        const ScreenLayout& layout) {
  for (const SceneElement& motif : motifs) {
    const std::string why = hiddenMotif(lesson, motif, layout);
    if (!why.empty()) throw std::invalid_argument(why);
  }
}

}  // namespace shici::pack
