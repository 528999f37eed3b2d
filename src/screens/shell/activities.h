#pragma once

// A lesson's activities, in the order of the lesson menu's buttons (a1, a2, …): the module
// each opens, how the menu starts it, and the icon and label of its button. The lesson menu,
// the pack's builder of that menu, the list of a lesson's modules and the tests all read
// this one table; an activity added or renamed here is added or renamed everywhere.

#include <array>
#include <cstddef>
#include <string_view>

namespace shici::screens {

// The picture on an activity's button (drawn by the pack).
enum class ActivityIcon { kIntro, kReading, kRecitation, kAppreciation, kGame };

struct Activity {
  std::string_view name;    // what it is: "reading"
  std::string_view module;  // its module file beside the menu's, without ".screen": "zhengdu"
  std::string_view label;   // on its button: 整读
  ActivityIcon icon;
  // A held start: the menu stops the activity's root clip when it is ready and plays it
  // 1500 ms later, under the menu's slot. Otherwise the activity's host goes on the menu
  // and plays at once.
  bool held;
};

inline constexpr std::array<Activity, 5> kActivities = {{
    {"introduction", "yinru", "引入", ActivityIcon::kIntro, false},
    {"reading", "zhengdu", "整读", ActivityIcon::kReading, true},
    {"recitation", "yinsong", "吟诵", ActivityIcon::kRecitation, false},
    {"appreciation", "xinshang", "欣赏", ActivityIcon::kAppreciation, true},
    {"game", "huodong2", "活动", ActivityIcon::kGame, true},
}};

// The module files of a lesson's folder: the menu (caidan), each activity's, and the
// introduction's narration movie (ruwen), which the introduction loads.
inline constexpr std::size_t kLessonModuleCount = kActivities.size() + 2;
constexpr std::array<std::string_view, kLessonModuleCount> lessonModules() {
  std::array<std::string_view, kLessonModuleCount> names{};
  names[0] = "caidan";
  for (std::size_t k = 0; k < kActivities.size(); ++k) names[k + 1] = kActivities[k].module;
  names[kLessonModuleCount - 1] = "ruwen";
  return names;
}
inline constexpr std::array<std::string_view, kLessonModuleCount> kLessonModules = lessonModules();

}  // namespace shici::screens
