// Every lesson painted for its own poem keeps its hero motif in the subject area the screens
// leave free, names it among its elements, and carries an emblem of its own.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "pack/art/art.h"
#include "pack/art/ink.h"

namespace shici::pack {
namespace {

// Shared edges count as inside, but a box without width or height does not: x from 10 to 10 fails
// wherever it lies.
bool inside(const Box& in, const Box& outer) {
  return in.x0 >= outer.x0 && in.y0 >= outer.y0 && in.x1 <= outer.x1 && in.y1 <= outer.y1 &&
         in.x0 < in.x1 && in.y0 < in.y1;
}

TEST(Paintings, EachHeroStandsInTheSubjectAreaOfAWellFormedPicture) {
  std::vector<std::future<std::string>> runs;
  for (int n = 1; n <= 16; ++n) {
    // Each lesson is painted on its own thread and hands its faults back as text, empty when there
    // are none; n is copied because the loop goes on changing it.
    runs.push_back(std::async(std::launch::async, [n] {
      const Painting p = painting(n);
      std::string faults;
      const PaintingLayers& l = p.layers;
      if (!inside(p.hero.rect, kSubjectArea))
        faults += " the " + p.hero.name + " leaves the subject area;";
      bool named = false;
      for (const SceneElement& e : l.elements) named |= e.name == p.hero.name;
      if (!named) faults += " the hero is not among the elements;";
      // The size is checked first, so the two pixels near opposite corners are read only from a
      // 1920 by 1080 picture; their top byte is the alpha, 0xFF when opaque.
      if (l.background.width() != 1920 || l.background.height() != 1080 || !l.withoutBodies ||
          !l.mist) {
        faults += " layers missing or mis-sized;";
      } else if ((l.background.pixel(5, 5) >> 24) != 0xFF ||
                 (l.background.pixel(1910, 1070) >> 24) != 0xFF) {
        faults += " background not opaque;";
      }
      if (l.moving) {
        const Box from{l.movingX, l.movingY, l.movingX + l.moving.width(),
                       l.movingY + l.moving.height()};
        // The end box grows from its top left corner: a sprite 200 wide sent to x = 1000 at scale
        // 1.5 ends at 1300.
        const Box to{l.movingToX, l.movingToY, l.movingToX + l.moving.width() * l.movingToScale,
                     l.movingToY + l.moving.height() * l.movingToScale};
        // The 1920 by 1080 stage with 400 added on every side, so a sprite may start or end out of
        // sight, but not further off than that.
        const Box stage{-400, -400, 2320, 1480};
        if (!inside(from, stage) || !inside(to, stage))
          faults += " the sprite's path leaves the stage;";
      }
      return faults.empty() ? std::string() : "lesson " + std::to_string(n) + ":" + faults;
    }));
  }
  ASSERT_FALSE(runs.empty());
  // get() waits for the thread and rethrows what it threw, so a painting that fails outright fails
  // the test too.
  for (auto& r : runs) EXPECT_EQ(r.get(), "");
}

TEST(Paintings, EachEmblemIsItsOwnAndLessonsWithoutOneDrawNothing) {
  std::vector<std::vector<unsigned char>> seen;
  // Runs one past each end of 1 to 16, where nothing may be drawn.
  for (int n = 0; n <= 17; ++n) {
    Surface s(120, 120);
    const bool drawn = paintingEmblem(art::Pen(s), n, 60, 60, 50);
    EXPECT_EQ(drawn, n >= 1 && n <= 16) << "lesson " << n;
    // Cairo asks for a flush before a surface's bytes are read directly.
    cairo_surface_flush(s.get());
    const auto* d = cairo_image_surface_get_data(s.get());
    // Whole rows are copied, padding included; the surfaces share one size, so the copies compare
    // byte for byte.
    std::vector<unsigned char> px(d, d + cairo_image_surface_get_stride(s.get()) * 120);
    const bool blank = px == std::vector<unsigned char>(px.size(), 0);
    EXPECT_EQ(blank, !drawn) << "lesson " << n;
    if (!drawn) continue;
    for (const auto& other : seen) EXPECT_NE(px, other) << "lesson " << n << " repeats an emblem";
    seen.push_back(std::move(px));
  }
  // Unlike the emblem, which answers false, a painting for a number out of range throws.
  EXPECT_THROW(painting(0), std::invalid_argument);
  EXPECT_THROW(painting(17), std::invalid_argument);
}

}  // namespace
}  // namespace shici::pack
