/*
 * Paints the maple, the willow and the flowering branch that the plan asks for, and returns the
 * ends of their twigs. branch() grows a skeleton recursively and collects its tips; leafDaubs() or
 * willowStrands() then hang foliage on those tips, so the skeleton has to be drawn first. One Rng
 * runs through everything, so switching a tree on or off alters what is drawn after it. The result
 * is empty when no tree is asked for.
 */
#include "pack/art/scene_parts.h"

namespace shici::pack::art {

namespace {

// A branching trunk; `tips` receives the ends of the twigs for leaves or blossoms.
void branch(cairo_t* cr, Rng& rng, Pt from, double angle, double length, double width, int depth,
            Colour c, std::vector<Pt>& tips) {
  // Only x is jittered, by up to 8% of the length, which bends an upright limb sideways.
  const Pt mid{from.x + std::cos(angle) * length * 0.5 + rng.uniform(-0.08, 0.08) * length,
               from.y + std::sin(angle) * length * 0.5};
  const Pt to{from.x + std::cos(angle) * length, from.y + std::sin(angle) * length};
  brush(cr, {from, mid, to}, width, c, depth == 0 ? Tip::kTaper : Tip::kBranch, 0.25,
        rng.below(1000));
  // depth counts down to the twigs, and only those report a tip. With two or three forks at each
  // level, depth 3 yields 8 to 27 tips and depth 4 yields 16 to 81, so one more level can triple
  // the work of the foliage.
  if (depth == 0) {
    tips.push_back(to);
    return;
  }
  const int forks = 2 + (rng.chance(0.3) ? 1 : 0);
  for (int k = 0; k < forks; ++k) {
    const double a = angle + rng.uniform(-0.75, 0.75);
    // Each level keeps 0.62 of the width: a trunk of 22 goes to 13.6, 8.5, 5.2 and 3.3 at the
    // twigs.
    branch(cr, rng, to, a, length * rng.uniform(0.55, 0.78), width * 0.62, depth - 1, c, tips);
  }
}

void leafDaubs(cairo_t* cr, Rng& rng, const std::vector<Pt>& tips, double s,
               std::vector<Colour> colours, double size, int perTip) {
  for (const Pt& t : tips) {
    for (int k = 0; k < perTip; ++k) {
      const double x = t.x + rng.uniform(-1, 1) * size * 3.2;
      const double y = t.y + rng.uniform(-1, 1) * size * 2.4;
      const double r = size * rng.uniform(0.5, 1.1) * s;
      // colours must not be empty, since the index is drawn from its size. Listing a colour twice
      // would make it twice as likely.
      const Colour c = colours[rng.below(static_cast<int>(colours.size()))];
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, rng.uniform(0, kPi));
      cairo_scale(cr, 1.0, rng.uniform(0.55, 0.9));
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      // Restoring drops the rotation and scale but keeps the path, whose points were transformed
      // as they were added, so the fill below still paints the tilted ellipse.
      cairo_restore(cr);
      setColour(cr, c.withAlpha(c.a * rng.uniform(0.55, 1.0)));
      cairo_fill(cr);
    }
  }
}

void willowStrands(cairo_t* cr, Rng& rng, const std::vector<Pt>& tips, double s, double drop,
                   Colour c) {
  for (const Pt& t : tips) {
    for (int k = 0; k < 3; ++k) {
      const double x = t.x + rng.uniform(-14, 14) * s;
      const double l = drop * rng.uniform(0.5, 1.0);
      const double sway = rng.uniform(-0.12, 0.12) * l;
      cairo_move_to(cr, x, t.y);
      // The sideways drift builds up on the way down, from sway at the second control point to 1.4
      // times sway at the end, so the strand hangs from its tip and swings most at the bottom.
      cairo_curve_to(cr, x + 6 * s, t.y + l * 0.2, x + sway, t.y + l * 0.6, x + sway * 1.4,
                     t.y + l);
      cairo_set_line_width(cr, rng.uniform(0.9, 1.8) * s);
      setColour(cr, c.withAlpha(rng.uniform(0.35, 0.7)));
      cairo_stroke(cr);
    }
  }
}

}  // namespace

std::vector<Pt> bankTrees(cairo_t* cr, const ScenePlan& p, const SceneFrame& f, Rng& rng,
                          const Bank& bank) {
  const int w = f.w, h = f.h;
  std::vector<Pt> treeTips;
  auto bankEdge = [&bank](double share) { return bank.at(share); };
  // Trees on the bank, leaning over the water.
  const Pt root = [&] {
    // With a tower the root moves along the bank from 0.2-0.3 to 0.36-0.42. This draw happens even
    // when no maple is wanted, so it must stay outside the test to keep later draws in place.
    const Pt e = bankEdge(rng.uniform(p.tower ? 0.36 : 0.2, p.tower ? 0.42 : 0.3));
    return Pt{e.x, e.y + 14 * f.s};
  }();
  // Added to -kPi / 2, which is straight up, a positive lean tilts to the right. The willow takes
  // 0.6 of it with the opposite sign, so the two trees part.
  const double lean = f.nearLeft ? 0.25 : -0.25;
  // Bark is drawn opaque inside a group and laid down once, so joints don't show as overlaps.
  const Colour bark = kInk;
  auto tree = [&](auto draw) {
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.85);
  };
  if (p.maple) {
    std::vector<Pt> tips;
    tree([&] { branch(cr, rng, root, -kPi / 2 + lean, 150 * f.s, 22 * f.s, 4, bark, tips); });
    // Painted after the group is laid down, so the leaves cover the bark and keep their own
    // opacity.
    leafDaubs(cr, rng, tips, f.s,
              {kSealRed.withAlpha(0.85), kSealRed.mix(kGoldOchre, 0.4).withAlpha(0.85),
               kGoldOchre.withAlpha(0.8)},
              9, 6);
    treeTips.insert(treeTips.end(), tips.begin(), tips.end());
  }
  if (p.willow) {
    std::vector<Pt> tips;
    // Beside a maple the willow stands at 0.52, at least 0.1 beyond the furthest maple root, 0.42.
    const Pt we = bankEdge(p.maple ? 0.52 : p.tower ? 0.42 : 0.3);
    const Pt wroot{we.x, we.y + 14 * f.s};
    tree(
        [&] { branch(cr, rng, wroot, -kPi / 2 - lean * 0.6, 130 * f.s, 18 * f.s, 3, bark, tips); });
    willowStrands(cr, rng, tips, f.s, 200 * f.s, kCeladon.mix(kInk, 0.35));
    treeTips.insert(treeTips.end(), tips.begin(), tips.end());
  }
  if (p.flowers) {
    // A flowering branch reaching in from the left below the title, where neither the
    // interface nor the sun and moon (upper right) stand.
    std::vector<Pt> tips;
    // Starts 10 units off the canvas so that the cut end of the branch is hidden.
    const Pt from{-10.0, h * 0.34};
    tree([&] { branch(cr, rng, from, kPi * 0.08, 140 * f.s, 14 * f.s, 3, bark, tips); });
    const Colour peach = kSealRed.mix(kPaper, 0.35);
    leafDaubs(cr, rng, tips, f.s, {peach.withAlpha(0.8), peach.mix(kWhite, 0.4)}, 8, 4);
    // A second, smaller scatter on the same tips, laid last so that the ochre specks lie on the
    // petals.
    leafDaubs(cr, rng, tips, f.s, {kGoldOchre.withAlpha(0.9)}, 2, 2);
    treeTips.insert(treeTips.end(), tips.begin(), tips.end());
  }
  return treeTips;
}

}  // namespace shici::pack::art
