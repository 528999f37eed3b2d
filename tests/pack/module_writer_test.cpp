#include "pack/modules/module_writer.h"

#include <gtest/gtest.h>

#include "runtime/module_file/module_reader.h"
#include "support/fixture.h"

namespace shici::testing {
namespace {

// Two names with the same bytes share one stored file, so a module is no larger for a
// narration that is also its first sound; bytes that differ keep their own file.
TEST(ModuleWriter, StoresTheSameBytesOnce) {
  ModuleWriter w = moduleWith(ClipBuilder(1).cls("plain"));
  const std::vector<std::uint8_t> look = solidPng(8, 8), other = solidPng(8, 8, 0.9);
  w.addBitmap("a", look, "png", 8, 8);
  w.addBitmap("b", look, "png", 8, 8);
  w.addBitmap("c", other, "png", 8, 8);
  EXPECT_EQ(w.json()["bitmaps"]["b"]["file"], "bitmaps/a.png");
  EXPECT_EQ(w.json()["bitmaps"]["c"]["file"], "bitmaps/c.png");
  ClassRegistry r;
  r.add(
      "plain", [](Clip& c) { return std::make_unique<Script>(c); }, [](ContractCheck&) {});
  std::string error;
  auto data = readModuleBytes(w.bytes(), r, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->bitmaps.at("a"), data->bitmaps.at("b")) << "one decoded asset";
  EXPECT_NE(data->bitmaps.at("a"), data->bitmaps.at("c"));
}

}  // namespace
}  // namespace shici::testing
