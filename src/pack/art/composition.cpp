#include <algorithm>
#include <cmath>

#include "pack/art/scene_parts.h"

namespace shici::pack::art {

bool SceneFrame::isFree(const Box& r) const {
  return hidingZone({"", r}, keepOut) == nullptr;
}

namespace {
// Clear of the elements already placed, too, so that the smoke does not rise through the sun.
bool clearOfOthers(const SceneFrame& f, const Box& r) {
  if (!f.elements) return true;
  for (const SceneElement& e : *f.elements) {
    if (e.rect.overlaps(r)) return false;
  }
  return true;
}
}  // namespace

void SceneFrame::mark(const std::string& name, const Box& r) const {
  if (elements) elements->push_back({name, r});
}

Footprint disc(double r) {
  return [r](Pt c) { return Box{c.x - r, c.y - r, c.x + r, c.y + r}; };
}

Pt placeFree(const SceneFrame& f, const ScenePlan& p, const std::string& name, Pt preferred,
             const Box& area, const Footprint& footprint) {
  Pt chosen = preferred;
  if (auto it = p.at.find(name); it != p.at.end()) {
    chosen = {it->second[0] * f.s, it->second[1] * f.s};
  } else if (!f.isFree(footprint(preferred)) || !clearOfOthers(f, footprint(preferred))) {
    // Candidates on a grid of about 2 % of the stage, nearest the preferred place first; free
    // of the interface and the other elements if possible, of the interface at least.
    const double step = 0.02 * f.h;
    std::vector<Pt> grid;
    for (double y = area.y0; y <= area.y1 + 1e-9; y += step) {
      for (double x = area.x0; x <= area.x1 + 1e-9; x += step) grid.push_back({x, y});
    }
    auto distance = [&](const Pt& q) {
      return std::hypot(q.x - preferred.x, 1.5 * (q.y - preferred.y));
    };
    std::stable_sort(grid.begin(), grid.end(),
                     [&](const Pt& a, const Pt& b) { return distance(a) < distance(b); });
    const auto found = [&](bool alone) {
      for (const Pt& q : grid) {
        if (f.isFree(footprint(q)) && (!alone || clearOfOthers(f, footprint(q)))) {
          chosen = q;
          return true;
        }
      }
      return false;
    };
    if (!found(true)) found(false);
  }
  f.mark(name, footprint(chosen));
  return chosen;
}

void clearOfZones(const SceneFrame& f, std::vector<double>& ridge, double base) {
  const double margin = 16 * f.s;
  double keep = 1.0;
  for (const KeepOut& k : f.keepOut) {
    if (k.rect.y1 + margin >= base) continue;
    // Wide enough that a summit marked beside the zone stays clear of it too.
    const double reach = 44 * f.s;
    const int from = std::max(0, static_cast<int>(std::floor((k.rect.x0 - reach) / 4)));
    const int to =
        std::min(static_cast<int>(ridge.size()) - 1, static_cast<int>((k.rect.x1 + reach) / 4) + 1);
    for (int i = from; i <= to; ++i) {
      const double rise = base - ridge[i];
      if (ridge[i] < k.rect.y1 + margin && rise > 0) {
        keep = std::min(keep, (base - k.rect.y1 - margin) / rise);
      }
    }
  }
  if (keep >= 1.0) return;
  for (double& y : ridge) y = base - (base - y) * std::max(0.0, keep);
}

}  // namespace shici::pack::art
