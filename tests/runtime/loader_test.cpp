#include <gtest/gtest.h>

#include <string>

#include "runtime/class_registry.h"
#include "runtime/loader.h"
#include "screens/registry.h"

namespace shici {
namespace {

// A preload list naming every module holds only a few of them, within the read-ahead's
// bytes, and each is read once; a load then takes its read-ahead copy.
TEST(Loader, ReadAheadIsBounded) {
  ClassRegistry classes;
  registerScreens(classes);
  Loader loader(SHICI_APP, classes);
  const char* modules[] = {"caidan",  "yinru",    "ruwen",   "zhengdu",
                           "yinsong", "xinshang", "huodong2"};
  for (int round = 0; round < 2; ++round)
    for (const char* lesson : {"lession1", "lession2", "lession3"})
      for (const char* m : modules)
        loader.prefetch(std::string("Menu/") + lesson + "/" + m + ".screen");
  loader.take(true);
  auto [held, bytes] = loader.readAhead();
  EXPECT_GE(held, 1u);
  EXPECT_LE(held, 3u);
  EXPECT_LE(bytes, std::size_t(192) << 20);

  loader.request(1, "Menu/lession1/caidan.screen");  // the first read ahead
  auto results = loader.take(true);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].data) << results[0].error;
  EXPECT_EQ(loader.readAhead().first, held - 1);
}

}  // namespace
}  // namespace shici
