// Fuzzes the class parameters of every screen class. The first byte picks a class; the rest
// is the JSON of its parameters, put in place of the real ones of a packed module that binds
// the class. Parameters that the class's content contract refuses end there, as a refused
// file would; accepted ones are built on a headless stage, played for two seconds and
// clicked all over, and nothing may throw, crash or hang. The modules it asks to load are
// not there.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_reader.h"
#include "runtime/stage/stage.h"
#include "screens/registry.h"

#ifndef SHICI_APP
#error "SHICI_APP must name the packed application folder"
#endif

namespace {

using shici::ModuleData;

// A packed module of each class, and the symbol that binds it.
struct Template {
  const char* file;
  const char* symbol;
  std::unique_ptr<ModuleData> data;
};

struct World {
  shici::ClassRegistry classes;
  std::vector<Template> templates;
  World() {
    shici::screens::registerScreens(classes);
    const std::pair<const char*, const char*> bound[] = {
        {"start.screen", "root"},
        {"main.screen", "root"},
        {"Menu/lession1/caidan.screen", "root"},
        {"Menu/lession1/yinru.screen", "root"},
        {"Menu/lession1/ruwen.screen", "root"},
        {"Menu/lession1/zhengdu.screen", "root"},
        {"Menu/lession1/zhengdu.screen", "reading-clip"},
        {"Menu/lession1/yinsong.screen", "root"},
        {"Menu/lession1/xinshang.screen", "root"},
        {"Menu/lession1/huodong2.screen", "root"}};
    for (auto [file, symbol] : bound) templates.push_back({file, symbol, nullptr});
    for (Template& t : templates) {
      std::string why;
      t.data = shici::readModuleFile(std::string(SHICI_APP) + "/" + t.file, classes, &why);
      if (!t.data || !t.data->symbols.count(t.symbol)) std::abort();  // the packed folder moved
    }
  }
};

World* world = nullptr;

}  // namespace

// Reading the packed modules takes seconds; it happens once, before any input is timed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new World;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Template& t = world->templates[data[0] % world->templates.size()];
  // The reader refuses deeper nesting before any class sees it.
  bool tooDeep = false;
  nlohmann::json params = nlohmann::json::parse(
      data + 1, data + size,
      [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        tooDeep |= depth > 64;
        return !tooDeep;
      },
      false);
  if (tooDeep || !params.is_object()) return 0;

  auto module = std::make_unique<ModuleData>(*t.data);
  module->file = t.file;
  shici::ClipSymbol& clip = module->symbols.at(t.symbol).clip;
  clip.params = std::move(params);
  if (!world->classes.check(clip.className, clip, *module, t.symbol).empty()) return 0;

  // An application folder with nothing in it: the loads the screen asks for fail at once, so
  // the run stays on the screen's own code.
  shici::StageOptions options;
  options.appFolder = "/nonexistent/shici-fuzz";
  options.waitForLoads = true;
  options.traceSink = [](std::string_view) {};
  options.errorSink = [](std::string_view) {};
  shici::Stage stage(std::move(options), world->classes);
  // The stage opens the module as if it had just been read for a load.
  stage.open(std::move(module), t.file);
  for (int step = 1; step <= 8; ++step) {
    stage.advanceTo(step * 250.0);
    for (int y = 60; y < shici::kStageHeight; y += 240)
      for (int x = 60; x < shici::kStageWidth; x += 240) stage.click({double(x), double(y)});
  }
  return 0;
}
