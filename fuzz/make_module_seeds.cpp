// Writes small module files for the module reader's seed corpus: a plain clip with
// placements, labels and a button, one with hidden and keyframed placements, one whose
// placement names a missing symbol, and one with a raw extra entry.

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/fixture.h"

using namespace shici;
using namespace shici::testing;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_module_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const ModuleWriter& w) {
    std::string why;
    if (!w.writeTo((dir / name).string(), &why)) {
      std::fprintf(stderr, "make_module_seeds: %s: %s\n", name, why.c_str());
      return false;
    }
    return true;
  };
  bool ok = true;
  ok &= write("plain.screen", moduleWith(ClipBuilder(3)
                                             .label("start", 1)
                                             .label("end", 3)
                                             .place({"b", "btn", 1, 3})
                                             .place({"s", "sq", 2, 3})));
  ok &=
      write("keyed.screen",
            moduleWith(ClipBuilder(10).loop(false).place(
                {"m", "sq", 1, 10, {Key{0, 0, 0}, Key{9, 100, 50, 2, 2, 45, 0.5, true}}, false})));
  ok &= write("dangling.screen", moduleWith(ClipBuilder(2).place({"x", "nothing", 1, 2})));
  ModuleWriter extra = moduleWith(ClipBuilder(1));
  extra.addRawEntry("notes.txt", {'h', 'i'});
  ok &= write("extra.screen", extra);
  return ok ? 0 : 1;
}
