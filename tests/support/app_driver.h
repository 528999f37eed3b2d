#pragma once

// The packed application folder driven headless, as the robot drives it, for tests that
// need the real screens and then look at the stage themselves.

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "robot/robot.h"
#include "robot/robot_script.h"
#include "runtime/module/class_registry.h"
#include "runtime/stage/stage.h"
#include "screens/registry.h"

namespace shici::testing {

inline bool packedAppExists() {
  return std::filesystem::exists(std::string(SHICI_APP) + "/main.screen");
}

class AppDriver {
 public:
  AppDriver() {
    registerScreens(classes_);
    StageOptions o;
    o.appFolder = SHICI_APP;
    o.waitForLoads = true;
    o.errorSink = [](std::string_view) {};
    stage_ = std::make_unique<Stage>(std::move(o), classes_);
    stage_->open();
    robot_ = std::make_unique<robot::Robot>(*stage_, out_, err_);
  }

  Stage& stage() { return *stage_; }

  // Runs robot lines, one a line; false at the first line that is not a command.
  bool run(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      auto parsed = robot::parseLine(line);
      if (parsed.status == robot::ParsedLine::Status::kError) return false;
      if (parsed.status == robot::ParsedLine::Status::kCommand) robot_->execute(parsed.command);
    }
    return true;
  }

 private:
  ClassRegistry classes_;
  std::unique_ptr<Stage> stage_;
  std::ostringstream out_, err_;
  std::unique_ptr<robot::Robot> robot_;
};

}  // namespace shici::testing
