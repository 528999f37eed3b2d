// Text read from the back of a classroom: every line of the recitation's list and caption,
// the introduction's spoken sentences, the appreciation's notes and the pages of its texts,
// and the game's counter stands at least 36 px of ink tall on the stage. Measured on the packed
// bitmaps, by the rows that hold ink, as one would measure a screenshot.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_data.h"
#include "runtime/module_file/module_reader.h"
#include "screens/registry.h"
#include "support/app_driver.h"

namespace shici {
namespace {

constexpr int kLeast = 36;

// The ink height of each line of text in `s`: runs of rows holding a dark pixel (laid over
// paper), apart from the next run by more than a few blank rows.
std::vector<int> inkLines(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<bool> inked(h, false);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w && !inked[y]; ++x) {
      const std::uint32_t p = row[x];
      const double a = (p >> 24) / 255.0, ground = 0.93 * (1 - a);
      const double r = ((p >> 16) & 0xFF) / 255.0 + ground, g = ((p >> 8) & 0xFF) / 255.0 + ground,
                   b = (p & 0xFF) / 255.0 + ground;
      inked[y] = 0.2126 * r + 0.7152 * g + 0.0722 * b < 0.5;
    }
  }
  std::vector<int> lines;
  int top = -1, last = -1;
  for (int y = 0; y <= h; ++y) {
    const bool ink = y < h && inked[y];
    if (ink && top < 0) top = y;
    if (ink) last = y;
    if (top >= 0 && (y == h || (!ink && y - last > 4))) {
      lines.push_back(last - top + 1);
      top = -1;
    }
  }
  return lines;
}

struct Texts {
  const char* screen;  // the module file in a lesson's folder
  const char* what;
  const char* prefix;  // its bitmaps: the prefix, a number, anything, the suffix
  const char* suffix;
  bool lastLine;  // only the bitmap's last line of text is one of these
};

bool named(const std::string& name, const Texts& t) {
  const std::string prefix = t.prefix, suffix = t.suffix;
  return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
         std::isdigit(static_cast<unsigned char>(name[prefix.size()])) && name.ends_with(suffix);
}

TEST(InkHeight, ListsNotesAndCaptionsStandThirtySixPixelsTall) {
  if (!testing::packedAppExists()) GTEST_SKIP() << "no packed application folder";
  ClassRegistry classes;
  registerScreens(classes);
  const Texts table[] = {
      {"yinsong.screen", "recitation list line", "list", "", false},
      {"yinsong.screen", "recitation caption", "caption", "", false},
      {"ruwen.screen", "introduction caption", "sentence", "", false},
      {"xinshang.screen", "appreciation note", "note", "", false},
      // Each page of 诗意 and 赏析 on the scroll, its heading and every line.
      {"xinshang.screen", "appreciation text", "text", "", false},
      {"huodong2.screen", "game counter", "counter", "", false},
      // Under the verse put right: the note naming another edition's reading, where it has one.
      {"huodong2.screen", "game verse note", "q", "-wrong", true},
  };
  for (int lesson = 1; lesson <= 16; ++lesson) {
    const std::string folder = std::string(SHICI_APP) + "/Menu/lession" + std::to_string(lesson);
    for (const Texts& t : table) {
      std::string error;
      auto data = readModuleFile(folder + "/" + t.screen, classes, &error);
      ASSERT_TRUE(data) << folder << "/" << t.screen << ": " << error;
      int found = 0;
      for (const auto& [name, image] : data->bitmaps) {
        if (!named(name, t)) continue;
        ++found;
        cairo_surface_t* pixels = image->surface();
        ASSERT_TRUE(pixels) << name;
        std::vector<int> lines = inkLines(pixels);
        EXPECT_FALSE(lines.empty()) << "lesson " << lesson << " " << t.what << " " << name;
        if (t.lastLine && !lines.empty()) lines.erase(lines.begin(), lines.end() - 1);
        for (int height : lines)
          EXPECT_GE(height, kLeast) << "lesson " << lesson << " " << t.what << " " << name;
      }
      EXPECT_GT(found, 0) << "lesson " << lesson << ": no " << t.what << " in " << t.screen;
    }
  }
}

}  // namespace
}  // namespace shici
