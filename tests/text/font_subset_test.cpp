/*
 * Cuts a font down to the characters of one row and checks that the result is small, the same on a
 * second call, and sets that row like the full font. Both fonts are registered under their own
 * family names in one library, so the same layout code runs on each. Data that is no font must
 * give an empty result and a message.
 */
#include "pack/modules/font_subset.h"

#include <gtest/gtest.h>

#include "runtime/text/layout.h"
#include "text/poem_fixtures.h"

namespace shici::pack {
namespace {

TEST(FontSubset, KeepsShapingAndIsReproducible) {
  auto full = shici::testing::readBytes(kCharacterFontPath);
  if (!full) GTEST_SKIP() << "character font not installed";
  const std::string row = "[唐]  月落乌啼霜满天，";
  std::u32string cps;
  ASSERT_TRUE(text::decodeUtf8(row, &cps));
  std::string error;
  auto subset = subsetFont(*full, cps, &error);
  ASSERT_FALSE(subset.empty()) << error;
  EXPECT_LT(subset.size(), full->size() / 20);
  EXPECT_EQ(subsetFont(*full, cps, &error), subset);

  text::FontLibrary fonts;
  ASSERT_TRUE(fonts.add("full", full, &error)) << error;
  ASSERT_TRUE(fonts.add("subset", std::make_shared<std::vector<std::uint8_t>>(subset), &error))
      << error;
  // Only the family differs between the two calls, so a difference in position can come only from
  // the font data.
  auto lay = [&](const char* family) {
    text::BlockDesc b;
    b.width = 2000;
    b.height = 200;
    text::Paragraph p;
    p.runs.push_back({row, family, 72, 42, 114.487179});
    b.paragraphs = {p};
    return text::layoutBlock(b, fonts);
  };
  text::Layout a = lay("full"), b = lay("subset");
  EXPECT_FALSE(b.missingGlyphs);
  ASSERT_EQ(a.clusters.size(), b.clusters.size());
  for (std::size_t i = 0; i < a.clusters.size(); ++i) {
    EXPECT_NEAR(a.clusters[i].inkBox.centre().x, b.clusters[i].inkBox.centre().x, 1e-9);
    EXPECT_NEAR(a.clusters[i].advanceBox.w, b.clusters[i].advanceBox.w, 1e-9);
  }
  EXPECT_NEAR(a.lines[0].baseline, b.lines[0].baseline, 1e-9);
}

TEST(FontSubset, RefusesDataThatIsNoFont) {
  std::string error;
  EXPECT_TRUE(subsetFont({}, U"a", &error).empty());
  EXPECT_FALSE(error.empty());
  // Emptied so that the second check cannot pass on the first call's message.
  error.clear();
  EXPECT_TRUE(subsetFont(std::vector<std::uint8_t>(500, 7), U"a", &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace shici::pack
