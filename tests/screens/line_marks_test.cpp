// A line stays marked from its start until the next line starts: the reading's band, and the
// recitation's caption and list band, leave no frame without a mark between the first line's
// start and the last line's end, and never mark two lines at once.
#include <gtest/gtest.h>

#include <string>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_data.h"
#include "runtime/module_file/module_reader.h"
#include "screens/registry.h"
#include "support/app_driver.h"

namespace shici {
namespace {

const ClipSymbol& placedClip(const ModuleData& m, const ClipSymbol& in, const std::string& name) {
  for (const Placement& p : in.placements)
    if (p.name == name) return m.symbols.at(p.symbol).clip;
  ADD_FAILURE() << "no instance " << name;
  return in;
}

// On every frame from the first segment's label to the last cue, exactly one placement of a
// symbol whose id starts with `prefix`.
void expectOneMarkEveryFrame(const ClipSymbol& clip, const std::string& prefix,
                             const std::string& where) {
  const auto cues = clip.params.at("cues");
  const int first = clip.labelFrame("f1"), last = cues.back().get<int>();
  ASSERT_GT(first, 0) << where;
  for (int f = first; f <= last; ++f) {
    int marks = 0;
    for (const Placement& p : clip.placements)
      if (p.symbol.rfind(prefix, 0) == 0 && p.from <= f && f <= p.to) ++marks;
    ASSERT_EQ(marks, 1) << where << " " << prefix << " on frame " << f;
  }
}

TEST(LineMarks, StayUntilTheNextLineStarts) {
  if (!testing::packedAppExists()) GTEST_SKIP() << "no packed application folder";
  ClassRegistry classes;
  screens::registerScreens(classes);
  for (int lesson = 1; lesson <= 16; ++lesson) {
    const std::string folder = std::string(SHICI_APP) + "/Menu/lession" + std::to_string(lesson);
    std::string error;
    auto reading = readModuleFile(folder + "/zhengdu.screen", classes, &error);
    ASSERT_TRUE(reading) << error;
    const ClipSymbol& page = placedClip(*reading, reading->rootClip(), "reading");
    expectOneMarkEveryFrame(page, "band", "lesson " + std::to_string(lesson) + " reading");
    auto recitation = readModuleFile(folder + "/yinsong.screen", classes, &error);
    ASSERT_TRUE(recitation) << error;
    for (const char* mc : {"mc1", "mc2"}) {
      const ClipSymbol& clip = placedClip(*recitation, recitation->rootClip(), mc);
      const std::string where = "lesson " + std::to_string(lesson) + " " + mc;
      expectOneMarkEveryFrame(clip, "caption", where);
      expectOneMarkEveryFrame(clip, "list-band", where);
    }
  }
}

}  // namespace
}  // namespace shici
