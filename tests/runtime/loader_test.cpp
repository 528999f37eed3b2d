#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/loader.h"
#include "screens/registry.h"
#include "screens/shell/activities.h"

namespace shici {
namespace {

// A preload list naming every module holds only a few of them, within the read-ahead's
// bytes, and each is read once; a load then takes its read-ahead copy.
TEST(Loader, ReadAheadIsBounded) {
  ClassRegistry classes;
  registerScreens(classes);
  Loader loader(SHICI_APP, classes);
  for (int round = 0; round < 2; ++round)
    for (const char* lesson : {"lession1", "lession2", "lession3"})
      for (std::string_view m : screens::kLessonModules)
        loader.prefetch(std::string("Menu/") + lesson + "/" + std::string(m) + ".screen");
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

// Modules read ahead and never opened give way to newer hints: the oldest slot goes.
TEST(Loader, ReadAheadGivesOldSlotsToNewHints) {
  ClassRegistry classes;
  registerScreens(classes);
  Loader loader(SHICI_APP, classes);
  for (const char* m : {"caidan", "yinru", "ruwen"})
    loader.prefetch(std::string("Menu/lession1/") + m + ".screen");
  loader.take(true);
  ASSERT_EQ(loader.readAhead().first, 3u);
  loader.prefetch("Menu/lession1/zhengdu.screen");
  loader.take(true);
  EXPECT_EQ(loader.readAhead().first, 3u);
  loader.request(1, "Menu/lession1/zhengdu.screen");  // taken from the read-ahead
  ASSERT_EQ(loader.take(true).size(), 1u);
  EXPECT_EQ(loader.readAhead().first, 2u);
  loader.request(2, "Menu/lession1/caidan.screen");  // the oldest, gone: read again
  ASSERT_EQ(loader.take(true).size(), 1u);
  EXPECT_EQ(loader.readAhead().first, 2u);
}

// A job that throws on a helper thread comes out of runAll on the caller's thread, once the
// helpers are done; the other jobs stop.
TEST(Loader, AJobThatThrowsOnAHelperReachesTheCaller) {
  ClassRegistry classes;
  Loader loader(SHICI_APP, classes);
  std::atomic<int> ran{0};
  EXPECT_THROW(loader.runAll(64,
                             [&](std::size_t k) {
                               ++ran;
                               if (k == 5) throw std::runtime_error("bad picture");
                               std::this_thread::sleep_for(std::chrono::milliseconds(1));
                             }),
               std::runtime_error);
  EXPECT_LT(ran.load(), 64);
}

}  // namespace
}  // namespace shici
