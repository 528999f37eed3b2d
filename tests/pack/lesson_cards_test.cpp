// The main menu's cards: each lesson's card carries the emblem of its own painting.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pack/art/art.h"

namespace shici::pack {
namespace {

// The card's lower right corner, where the emblem stands.
std::vector<std::uint32_t> corner(const Surface& card) {
  std::vector<std::uint32_t> px;
  for (int y = 110; y < 180; ++y)
    for (int x = 295; x < 370; ++x) px.push_back(card.pixel(x, y));
  return px;
}

TEST(LessonCards, EachCardCarriesTheEmblemOfItsOwnPainting) {
  const Fonts fonts;
  // A number without a painting leaves the corner as bare as the card.
  const auto bare = corner(lessonCard(fonts, 17, "静夜思", "", ButtonLook::kUp));
  std::vector<std::vector<std::uint32_t>> seen;
  for (int n = 1; n <= 16; ++n) {
    const auto emblem = corner(lessonCard(fonts, n, "静夜思", "", ButtonLook::kUp));
    EXPECT_NE(emblem, bare) << "lesson " << n << " has no emblem";
    for (const auto& other : seen) EXPECT_NE(emblem, other) << "lesson " << n << " repeats one";
    seen.push_back(emblem);
  }
}

}  // namespace
}  // namespace shici::pack
