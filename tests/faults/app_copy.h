#pragma once

// A damageable copy of part of the packed application, and a headless player on it that
// collects the error lines.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "robot/robot.h"
#include "runtime/module/class_registry.h"
#include "runtime/sound/audio.h"
#include "runtime/stage/stage.h"
#include "screens/registry.h"

#ifndef SHICI_APP
#error "SHICI_APP must name the packed application folder"
#endif

namespace shici {

namespace fs = std::filesystem;

// A copy of the start-up, the main menu and two lessons, which the cases may damage.
class AppCopy {
 public:
  AppCopy() {
    static int serial = 0;
    dir_ = fs::temp_directory_path() /
           ("shici-faults-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(dir_ / "Menu");
    const fs::path app = SHICI_APP;
    for (const char* f : {"start.screen", "main.screen"}) fs::copy_file(app / f, dir_ / f);
    for (const char* l : {"lession1", "lession2"}) {
      fs::copy(app / "Menu" / l, dir_ / "Menu" / l, fs::copy_options::recursive);
    }
  }
  ~AppCopy() {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

class Player {
 public:
  explicit Player(const fs::path& app) {
    registerScreens(classes_);
    StageOptions options;
    options.appFolder = app.string();
    options.waitForLoads = true;
    options.traceSink = [](std::string_view) {};
    options.errorSink = [this](std::string_view text) { errors.emplace_back(text); };
    options.audio = AudioEngine::createVirtual();
    stage_ = std::make_unique<Stage>(std::move(options), classes_);
    stage_->open("start.screen");
  }

  void wait(double ms) {
    const double until = stage_->now() + ms;
    while (stage_->now() < until) {
      double next = stage_->nextDeadline();
      if (!(next > stage_->now()) || next > until) next = until;
      stage_->advanceTo(next);
    }
  }
  // A click at the centre of a shown instance; false when there is none.
  bool click(std::string_view path) {
    DisplayObject* o = robot::findInstance(*stage_, path);
    if (!o || !o->shownOnStage() || o->stageBounds().empty()) return false;
    stage_->click(o->stageBounds().centre());
    return true;
  }
  std::string modules() const { return stage_->modulesLine(); }
  Stage& stage() { return *stage_; }

  std::vector<std::string> errors;

 private:
  ClassRegistry classes_;
  std::unique_ptr<Stage> stage_;
};

}  // namespace shici
