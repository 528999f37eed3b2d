#include "pack/edition/folder_check.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_reader.h"
#include "screens/registry.h"
#include "screens/shell/activities.h"

namespace shici::pack {

void checkApplicationFolder(const std::filesystem::path& app, int lessons,
                            const std::atomic<bool>* cancel) {
  ClassRegistry classes;
  registerScreens(classes);
  std::vector<std::filesystem::path> modules = {app / "start.screen", app / "main.screen"};
  for (int n = 1; n <= lessons; ++n)
    for (std::string_view name : screens::kLessonModules)
      modules.push_back(app / "Menu" / ("lession" + std::to_string(n)) /
                        (std::string(name) + screens::kModuleExtension));
  // One module at a time, its assets decoded in order: the check takes no more memory than
  // the player does.
  for (const auto& path : modules) {
    if (cancel && cancel->load()) throw std::runtime_error("interrupted");
    std::string error;
    if (!readModuleFile(path.string(), classes, &error))
      throw std::runtime_error("the new " + path.lexically_relative(app.parent_path()).string() +
                               " does not load as the player loads it: " + error);
  }
}

}  // namespace shici::pack
