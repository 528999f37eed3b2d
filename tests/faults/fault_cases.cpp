// Faults while the player runs: module files that vanish, turn unreadable or get damaged
// after start-up, an audio device that is missing or goes away, and no display. Each gives
// one clear line and the player goes on.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "faults/app_copy.h"
#include "robot/robot.h"
#include "runtime/module/class_registry.h"
#include "runtime/sound/audio.h"
#include "runtime/stage/stage.h"
#include "screens/registry.h"

#ifndef SHICI_APP
#error "SHICI_APP must name the packed application folder"
#endif

namespace shici {
namespace {

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

const std::vector<Damage>& damages() {
  static const std::vector<Damage> table = {
      {"removed", [](const fs::path& f) { fs::remove(f); }},
      // Unreadable even for root, who ignores permission bits.
      {"a folder in its place",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       }},
      {"cut to its first 1000 bytes", [](const fs::path& f) { fs::resize_file(f, 1000); }},
      {"cut before its last byte",
       [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
      {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
      {"replaced by text", [](const fs::path& f) { writeBytes(f, "not a module\n"); }},
      // Stored entries keep their sizes; the checksums and the JSON are what catch this.
      {"scribbled over in the middle",
       [](const fs::path& f) {
         std::string b = readBytes(f);
         std::mt19937 rng(7);
         for (std::size_t i = b.size() / 3; i < b.size() / 3 + 4096 && i < b.size(); ++i) {
           b[i] = char(rng());
         }
         writeBytes(f, b);
       }},
      {"its directory at the end scribbled over",
       [](const fs::path& f) {
         std::string b = readBytes(f);
         for (std::size_t i = b.size() > 200 ? b.size() - 200 : 0; i < b.size(); ++i) b[i] ^= 0x5a;
         writeBytes(f, b);
       }},
  };
  return table;
}

class DamagedWhileRunning : public ::testing::TestWithParam<int> {};

// A lesson menu damaged after a first good visit: the main menu stays and opens others.
TEST_P(DamagedWhileRunning, LessonMenu) {
  const Damage& damage = damages()[GetParam()];
  AppCopy app;
  Player p(app.dir());
  p.wait(3000);
  ASSERT_TRUE(p.click("main/a1"));
  p.wait(6000);
  ASSERT_TRUE(p.click("caidan/_back"));
  p.wait(500);
  ASSERT_EQ(p.modules(), "start > main");

  damage.apply(app.dir() / "Menu/lession1/caidan.screen");
  ASSERT_TRUE(p.click("main/a1"));
  p.wait(2000);
  ASSERT_EQ(p.errors.size(), 1u) << damage.name;
  EXPECT_NE(p.errors[0].find("Menu/lession1/caidan.screen"), std::string::npos) << p.errors[0];
  EXPECT_EQ(p.modules(), "start > main") << damage.name;

  ASSERT_TRUE(p.click("main/a2"));
  p.wait(2000);
  EXPECT_EQ(p.modules(), "start > main > caidan@Menu/lession2") << damage.name;
  EXPECT_EQ(p.errors.size(), 1u);
}

// An activity damaged while its lesson menu is open: the menu's way back still works.
TEST_P(DamagedWhileRunning, Activity) {
  const Damage& damage = damages()[GetParam()];
  AppCopy app;
  Player p(app.dir());
  p.wait(3000);
  ASSERT_TRUE(p.click("main/a1"));
  p.wait(6000);
  damage.apply(app.dir() / "Menu/lession1/zhengdu.screen");
  ASSERT_TRUE(p.click("caidan/a2"));
  p.wait(3000);
  ASSERT_EQ(p.errors.size(), 1u) << damage.name;
  EXPECT_NE(p.errors[0].find("Menu/lession1/zhengdu.screen"), std::string::npos) << p.errors[0];
  EXPECT_EQ(p.modules(), "start > main > caidan@Menu/lession1") << damage.name;

  ASSERT_TRUE(p.click("caidan/_back"));
  p.wait(500);
  ASSERT_TRUE(p.click("main/a2"));
  p.wait(6000);
  ASSERT_TRUE(p.click("caidan/a2"));
  p.wait(3000);
  EXPECT_EQ(p.modules(), "start > main > caidan@Menu/lession2 > zhengdu") << damage.name;
  EXPECT_EQ(p.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedWhileRunning, ::testing::Range(0, int(damages().size())),
                         [](const auto& info) {
                           std::string n;
                           for (char c : std::string(damages()[info.param].name)) {
                             n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return n;
                         });

TEST(Faults, LessonFolderRemovedWhileRunning) {
  AppCopy app;
  Player p(app.dir());
  p.wait(3000);
  fs::remove_all(app.dir() / "Menu/lession1");
  ASSERT_TRUE(p.click("main/a1"));
  p.wait(2000);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_NE(p.errors[0].find("Menu/lession1/caidan.screen"), std::string::npos) << p.errors[0];
  ASSERT_TRUE(p.click("main/a2"));
  p.wait(2000);
  EXPECT_EQ(p.modules(), "start > main > caidan@Menu/lession2");
}

// Permission bits stop every user but root; as root the folder case above stands in.
TEST(Faults, UnreadableByPermissions) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, who reads any file";
  AppCopy app;
  Player p(app.dir());
  p.wait(3000);
  fs::permissions(app.dir() / "Menu/lession1/caidan.screen", fs::perms::none);
  ASSERT_TRUE(p.click("main/a1"));
  p.wait(2000);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_NE(p.errors[0].find("Menu/lession1/caidan.screen"), std::string::npos) << p.errors[0];
  EXPECT_EQ(p.modules(), "start > main");
}

// ---- audio output, each case in a child process with its own SDL environment ----

// The application runs to its main menu and into a lesson with `audio` as its output.
void runAppWith(std::unique_ptr<AudioEngine> audio) {
  ClassRegistry classes;
  registerScreens(classes);
  StageOptions options;
  options.appFolder = SHICI_APP;
  options.waitForLoads = true;
  options.traceSink = [](std::string_view) {};
  options.audio = std::move(audio);
  Stage stage(std::move(options), classes);
  stage.open("start.screen");
  stage.advanceTo(3000);
  if (stage.modulesLine() != "start > main") std::exit(3);
}

class AudioOutput : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AudioOutput, NoDeviceGoesOnSilently) {
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        runAppWith(AudioEngine::createDevice());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "no audio device .*; continuing without sound");
}

// SDL's file output writing into a full disk: the device stops as an unplugged one does.
// A later device change finds a working default device again and feeds it.
TEST_F(AudioOutput, DeviceLostThenAnotherAppears) {
  const fs::path out = fs::temp_directory_path() / ("shici-audio-" + std::to_string(getpid()));
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        auto audio = AudioEngine::createDevice();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        audio->deviceChanged();  // as on SDL's device-removed event
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        audio->deviceChanged();  // as on SDL's device-added event
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::error_code ec;
        const bool fed = fs::file_size(out, ec) > 0;
        fs::remove(out, ec);
        if (!fed) std::exit(4);
        runAppWith(std::move(audio));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "audio device lost; continuing without sound");
}

// ---- the player itself ----

#ifdef SHICI_PLAYER
// The player looks for its application folder beside its executable, so it runs from a
// folder that has both.
TEST(Player, NoDisplayIsOneLine) {
  const fs::path dir =
      fs::path(SHICI_PLAYER).parent_path() / ("no-display-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::error_code ec;
  fs::create_hard_link(SHICI_PLAYER, dir / "shici", ec);
  if (ec) fs::copy_file(SHICI_PLAYER, dir / "shici");
  fs::create_directory_symlink(SHICI_APP, dir / "app");

  // A session's runtime folder, as a desktop login gives one; without it the Wayland
  // library SDL probes adds a complaint of its own.
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir.string() + " " +
      (dir / "shici").string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  fs::remove_all(dir, ec);
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_EQ(output.rfind("shici: no display", 0), 0u) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}
#endif

}  // namespace
}  // namespace shici
