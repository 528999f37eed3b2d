#pragma once

// A small lesson source written by the tests themselves, so that a correction of a shipping
// lesson changes none of the reader's tests. It holds one of every kind of key a teacher
// writes: rows, prose with a spoken form, rounds with a variant. Its rounds' right choices
// stand first, second or third, as a teacher lists them.

#include <filesystem>
#include <fstream>
#include <string>

namespace shici::testing {

inline constexpr char kSmallLesson[] = R"(# A fixture: 登鹳雀楼 (唐 王之涣)

number = 3
title = "登鹳雀楼"
title_pinyin = "dēng guàn què lóu"
dynasty = "唐"
poet = "王之涣"
author_pinyin = "táng wáng zhī huàn"
menu_frame = 40
intro_variant = 2
single_syllable_row = 0

[[rows]]
text = "白日依山尽，黄河入海流。"
pinyin = "bái rì yī shān jìn huáng hé rù hǎi liú"

[[rows]]
text = "欲穷千里目，更上一层楼。"
pinyin = "yù qióng qiān lǐ mù gèng shàng yì céng lóu"

[[texts.narration]]
text = "王之涣生于688年。"
say = "王之涣生于六八八年。"
pinyin = "wáng zhī huàn shēng yú liù bā bā nián"

[[texts.rendering]]
text = "太阳落山了。"
pinyin = "tài yáng luò shān le"

[[texts.appreciation]]
text = "诗人登高望远。"
pinyin = "shī rén dēng gāo wàng yuǎn"

[[rounds]]
verse = "白日依山尽"
blank = 4
choices = ["山", "三", "衫"]

[[rounds]]
verse = "黄河入海流"
blank = 2
choices = ["何", "河", "和"]
also = ["合"]

[[rounds]]
verse = "欲穷千里目"
blank = 5
choices = ["木", "沐", "目"]

[[rounds]]
verse = "更上一层楼"
blank = 2
choices = ["上", "尚", "伤"]

[[rounds]]
verse = "白日依山尽"
blank = 5
choices = ["进", "尽", "近"]
)";

// Writes `text` as DIR/FOLDER/lesson.toml and gives its path.
inline std::string writeLesson(const std::filesystem::path& dir, const std::string& folder,
                               const std::string& text) {
  std::filesystem::create_directories(dir / folder);
  const std::filesystem::path path = dir / folder / "lesson.toml";
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

}  // namespace shici::testing
