// Writes small module files for the module reader's seed corpus: a plain clip with
// placements, labels and a button, one with hidden and keyframed placements, one whose
// placement names a missing symbol, and one with a raw extra entry; then one of each kind
// of file built to break the player, each just past its limit: symbols nested too deep,
// placements doubling into too many instances, too many moving placements, too long a
// text, a lossless WebP naming too many prefix-code groups, and a FLAC at a high rate.

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/crafted_bytes.h"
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
  ok &= write("keyed.screen",
              moduleWith(ClipBuilder(10).loop(false).place(
                  {"m",
                   "sq",
                   1,
                   10,
                   {testing::Key{0, 0, 0}, testing::Key{9, 100, 50, 2, 2, 45, 0.5, true}},
                   false})));
  ok &= write("dangling.screen", moduleWith(ClipBuilder(2).place({"x", "nothing", 1, 2})));
  ModuleWriter extra = moduleWith(ClipBuilder(1));
  extra.addRawEntry("notes.txt", {'h', 'i'});
  ok &= write("extra.screen", extra);

  ModuleWriter nested = moduleWith(ClipBuilder(1).place({.name = "n", .symbol = "nest0"}));
  for (int k = 0; k < 33; ++k)
    nested.addSymbol(
        "nest" + std::to_string(k),
        ClipBuilder(1).place({.name = "n", .symbol = "nest" + std::to_string(k + 1)}).build());
  nested.addSymbol("nest33", ClipBuilder(1).build());
  ok &= write("nested.screen", nested);

  ModuleWriter doubling = moduleWith(ClipBuilder(1).place({.name = "d", .symbol = "twice0"}));
  for (int k = 0; k < 14; ++k) {
    const std::string next = k + 1 < 14 ? "twice" + std::to_string(k + 1) : "sq";
    doubling.addSymbol("twice" + std::to_string(k), ClipBuilder(1)
                                                        .place({.name = "a", .symbol = next})
                                                        .place({.name = "b", .symbol = next})
                                                        .build());
  }
  ok &= write("doubling.screen", doubling);

  ClipBuilder movers(2);
  for (int k = 0; k < 2001; ++k)
    movers.place({"m", "sq", 1, 2, {testing::Key{0, 0, 0}, testing::Key{1, 100, 0}}});
  ok &= write("movers.screen", moduleWith(movers));

  ModuleWriter text = moduleWith(ClipBuilder(1).place({.name = "t", .symbol = "words"}));
  json runs = json::array();
  for (int k = 0; k < 3; ++k)
    runs.push_back({{"text", std::string(90000, 'a')}, {"family", "Sans"}, {"size", 20}});
  text.addSymbol("words", {{"kind", "text"},
                           {"block", {{"kind", "point"}, {"paragraphs", {{{"runs", runs}}}}}}});
  ok &= write("text.screen", text);

  ModuleWriter groups = moduleWith(ClipBuilder(1).place({.name = "g", .symbol = "groups"}));
  groups.addBitmap("groups", webpOfManyGroups(184), "webp", 184, 184);
  groups.addSymbol("groups", {{"kind", "bitmap"}, {"bitmap", "groups"}});
  ok &= write("groups.screen", groups);

  ModuleWriter fast = moduleWith(ClipBuilder(1));
  fast.addRawEntry("sounds/fast.flac", silentFlac(655350, 2, 40), true);
  fast.json()["sounds"]["fast"] = {{"file", "sounds/fast.flac"}};
  ok &= write("fast.screen", fast);
  return ok ? 0 : 1;
}
