#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/loader.h"
#include "support/fixture.h"

namespace shici {
namespace {

namespace fs = std::filesystem;
using testing::ClipBuilder;
using testing::TempDir;

ClassRegistry classesOf() {
  return testing::testClasses(std::make_shared<testing::Log>());
}

// An application folder of small modules, m1.screen .. m`count`.screen.
void writeSmallModules(const std::string& dir, int count) {
  std::map<std::string, ModuleWriter> files;
  for (int k = 1; k <= count; ++k)
    files.emplace("m" + std::to_string(k) + ".screen",
                  testing::moduleWith(ClipBuilder().cls("recorder")));
  testing::writeApp(dir, files);
}

// A mono 8-bit WAV of silence at 48 kHz that decodes to `decoded` bytes of float samples.
std::vector<std::uint8_t> silentWav(std::size_t decoded) {
  const std::uint32_t frames = std::uint32_t(decoded / sizeof(float));
  std::vector<std::uint8_t> out;
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  auto le = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  text("RIFF");
  le(36 + frames, 4);
  text("WAVE");
  text("fmt ");
  le(16, 4);
  le(1, 2);  // PCM
  le(1, 2);  // mono
  le(48000, 4);
  le(48000, 4);
  le(1, 2);
  le(8, 2);
  text("data");
  le(frames, 4);
  out.resize(out.size() + frames, 128);
  return out;
}

// A preload list naming every module, twice, holds only a few of them.
TEST(Loader, ReadAheadHoldsAFewModules) {
  TempDir dir;
  writeSmallModules(dir.path(), 8);
  const ClassRegistry classes = classesOf();
  Loader loader(dir.path(), classes);
  for (int round = 0; round < 2; ++round)
    for (int k = 1; k <= 8; ++k) loader.prefetch("m" + std::to_string(k) + ".screen");
  loader.take(true);
  const std::size_t held = loader.readAhead().first;
  EXPECT_GE(held, 1u);
  EXPECT_LE(held, Loader::kReadAheadModules);
}

// Modules that each decode to three eighths of the read-ahead's bytes: two are held, the
// third would pass the bound and is read again when it is loaded.
TEST(Loader, ReadAheadHoldsNoMoreThanItsBytes) {
  TempDir dir;
  const std::size_t each = Loader::kReadAheadBytes / 8 * 3;
  ModuleWriter big = testing::moduleWith(ClipBuilder().cls("recorder"));
  big.json()["sounds"]["long"] = {{"file", "sounds/long.wav"}};
  big.addRawEntry("sounds/long.wav", silentWav(each), true);
  std::string why;
  ASSERT_TRUE(big.writeTo(dir.path() + "/big1.screen", &why)) << why;
  for (const char* copy : {"big2.screen", "big3.screen"})
    fs::copy_file(dir.path() + "/big1.screen", dir.path() + "/" + copy);
  const ClassRegistry classes = classesOf();
  Loader loader(dir.path(), classes);
  for (const char* m : {"big1.screen", "big2.screen", "big3.screen"}) loader.prefetch(m);
  loader.take(true);
  auto [held, bytes] = loader.readAhead();
  EXPECT_EQ(held, 2u);
  EXPECT_GE(bytes, 2 * each);
  EXPECT_LE(bytes, Loader::kReadAheadBytes);

  loader.request(1, "big3.screen");
  auto results = loader.take(true);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].data) << results[0].error;
  EXPECT_GE(results[0].data->decodedBytes, each);
  EXPECT_EQ(loader.readAhead().first, 2u);
}

// Modules read ahead and never opened give way to newer hints: the oldest slot goes.
TEST(Loader, ReadAheadGivesOldSlotsToNewHints) {
  TempDir dir;
  writeSmallModules(dir.path(), 4);
  const ClassRegistry classes = classesOf();
  Loader loader(dir.path(), classes);
  for (const char* m : {"m1.screen", "m2.screen", "m3.screen"}) loader.prefetch(m);
  loader.take(true);
  ASSERT_EQ(loader.readAhead().first, 3u);
  loader.prefetch("m4.screen");
  loader.take(true);
  EXPECT_EQ(loader.readAhead().first, 3u);
  loader.request(1, "m4.screen");  // taken from the read-ahead
  ASSERT_EQ(loader.take(true).size(), 1u);
  EXPECT_EQ(loader.readAhead().first, 2u);
  loader.request(2, "m1.screen");  // the oldest, gone: read again
  ASSERT_EQ(loader.take(true).size(), 1u);
  EXPECT_EQ(loader.readAhead().first, 2u);
}

// A job that throws on a helper thread comes out of runAll on the caller's thread, once the
// helpers are done; the other jobs stop.
TEST(Loader, AJobThatThrowsOnAHelperReachesTheCaller) {
  TempDir dir;
  const ClassRegistry classes = classesOf();
  Loader loader(dir.path(), classes);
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
