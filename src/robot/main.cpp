// shici-robot: the headless driver. See robot.h for what it does with a script.
//
//   shici-robot [--app DIR] [SCRIPT]     SCRIPT: a file, or standard input when absent

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "robot/robot.h"
#include "runtime/module/class_registry.h"
#include "runtime/platform/app_folder.h"
#include "runtime/platform/platform.h"
#include "screens/registry.h"

namespace {

constexpr std::string_view kUsage = "usage: shici-robot [--app DIR] [SCRIPT]";

int drive(const std::vector<std::string>& argv) {
  const int argc = int(argv.size());
  std::string app, scriptPath;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--app") {
      if (i + 1 == argc) {
        std::cerr << "shici-robot: --app needs a folder; " << kUsage << '\n';
        return 2;
      }
      app = argv[++i];
    } else if (arg.starts_with("-") && arg != "-") {
      std::cerr << "shici-robot: unknown option " << arg << "; " << kUsage << '\n';
      return 2;
    } else if (scriptPath.empty()) {
      scriptPath = std::string(arg);
    } else {
      std::cerr << "shici-robot: one script only; " << kUsage << '\n';
      return 2;
    }
  }

  std::error_code ec;
  if (app.empty()) {
    std::string error;
    auto found = shici::findAppFolder(&error);
    if (!found) {
      std::cerr << "shici-robot: " << error << '\n';
      return 1;
    }
    app = shici::platform::toUtf8(*found);
  } else if (!std::filesystem::is_directory(shici::platform::fromUtf8(app), ec)) {
    std::cerr << "shici-robot: no application folder at " << app << '\n';
    return 1;
  }

  shici::ClassRegistry classes;
  shici::registerScreens(classes);

  if (scriptPath.empty() || scriptPath == "-") {
    return shici::robot::runRobot(classes, app, std::cin, std::cout, std::cerr);
  }
  std::ifstream script(shici::platform::fromUtf8(scriptPath));
  if (!script) {
    std::cerr << "shici-robot: cannot read script " << scriptPath << '\n';
    return 1;
  }
  return shici::robot::runRobot(classes, app, script, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // What the robot prints is compared byte for byte, on every system.
  shici::platform::binaryStandardOutput();
  try {
    return drive(shici::platform::arguments(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "shici-robot: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "shici-robot: unexpected failure\n";
  }
  return 1;
}
