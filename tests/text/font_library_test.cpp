#include "runtime/text/font_library.h"

#include <gtest/gtest.h>

#include "runtime/text/text_block.h"
#include "text/poem_fixtures.h"

namespace shici::text {
namespace {

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

Bytes pinyinFont() {
  return shici::testing::readBytes(pack::kPinyinFontPath);
}

TEST(FontLibrary, RefusesDataThatIsNoFont) {
  Bytes real = pinyinFont();
  std::vector<std::pair<const char*, Bytes>> cases = {
      {"no data", nullptr},
      {"empty", std::make_shared<std::vector<std::uint8_t>>()},
      {"text", std::make_shared<std::vector<std::uint8_t>>(300, 'x')},
  };
  if (real) {
    // A font header whose tables lie beyond the end of the data.
    cases.push_back({"truncated", std::make_shared<std::vector<std::uint8_t>>(real->begin(),
                                                                              real->begin() + 64)});
  }
  FontLibrary fonts;
  for (const auto& [name, data] : cases) {
    std::string error;
    EXPECT_FALSE(fonts.add("f", data, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  EXPECT_FALSE(fonts.has("f"));
  EXPECT_EQ(fonts.generation(), 0u);
}

// Every module carries its own subset of a family: the same module registering again keeps
// its font, another module's font replaces it, and a module's end takes only its own away.
TEST(FontLibrary, RegistrationsBelongToTheirModule) {
  Bytes pinyin = pinyinFont();
  Bytes chars = shici::testing::readBytes(pack::kCharacterFontPath);
  if (!pinyin || !chars) GTEST_SKIP() << "fonts not installed";
  FontLibrary fonts;
  std::string error;
  ASSERT_TRUE(fonts.add("f", pinyin, &error, 1)) << error;
  auto first = fonts.find("f");
  EXPECT_EQ(fonts.generation(), 1u);
  EXPECT_TRUE(fonts.add("f", chars, &error, 1));
  EXPECT_EQ(fonts.find("f"), first) << "the same owner keeps its first font";
  EXPECT_EQ(fonts.generation(), 1u);

  ASSERT_TRUE(fonts.add("f", chars, &error, 2));
  auto second = fonts.find("f");
  EXPECT_NE(second, first) << "a later module's font replaces an earlier one's";
  fonts.removeOwner(1);
  EXPECT_EQ(fonts.find("f"), second) << "the earlier module no longer holds the family";
  fonts.removeOwner(2);
  EXPECT_FALSE(fonts.has("f"));
  EXPECT_EQ(fonts.find("g"), nullptr);
}

int inkedPixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int n = 0, stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) n += (row[x] >> 24) != 0;
  }
  return n;
}

int drawnPixels(const DisplayObject& block, double scale = 1) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale, scale);
  block.draw(cr, 1);
  cairo_destroy(cr);
  int n = inkedPixels(s);
  cairo_surface_destroy(s);
  return n;
}

TEST(TextBlock, WaitsForItsFontsThenLaysOutOnce) {
  Bytes pinyin = pinyinFont();
  if (!pinyin) GTEST_SKIP() << "pinyin font not installed";
  FontLibrary fonts;
  std::string error;
  auto json = nlohmann::json::parse(R"({"kind": "point", "paragraphs": [
      {"runs": [{"text": "shuāng", "family": "GB Pinyinok-B", "size": 39}]},
      {"runs": [{"text": "x", "family": "other", "size": 39}]}]})");
  DisplayPtr made = makeTextBlock(json, fonts, &error);
  ASSERT_TRUE(made) << error;
  auto& block = static_cast<TextBlock&>(*made);

  EXPECT_EQ(block.layout(), nullptr);
  EXPECT_EQ(drawnPixels(block), 0);
  EXPECT_TRUE(block.localBounds().empty());

  ASSERT_TRUE(fonts.add("GB Pinyinok-B", pinyin, &error));
  EXPECT_EQ(block.layout(), nullptr);  // "other" is still missing
  EXPECT_EQ(drawnPixels(block), 0);

  ASSERT_TRUE(fonts.add("other", pinyin, &error));
  const Layout* layout = block.layout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(block.layout(), layout);  // laid out once
  EXPECT_GT(drawnPixels(block), 100);
  EXPECT_GT(drawnPixels(block, 2), 3 * drawnPixels(block));  // drawn at the surface's scale
  EXPECT_EQ(block.localBounds().w, layout->width);
  EXPECT_FALSE(block.hitsLocal(block.localBounds().centre()));
}

TEST(TextBlock, FactoryRefusesABadDescription) {
  FontLibrary fonts;
  std::string error;
  EXPECT_EQ(makeTextBlock(nlohmann::json::parse(R"({"kind": "area"})"), fonts, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace shici::text
