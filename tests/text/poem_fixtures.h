#pragma once

// Two real poem pages and the fonts they are set in, shared by the text tests and benchmark.

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pack/modules/poem_page.h"
#include "runtime/text/font_library.h"

namespace shici::testing {

inline std::shared_ptr<const std::vector<std::uint8_t>> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
}

// Registers the page's two families from the installed font packages; false if absent.
inline bool addPageFonts(text::FontLibrary& fonts) {
  auto pinyin = readBytes(pack::kPinyinFontPath);
  auto chars = readBytes(pack::kCharacterFontPath);
  std::string error;
  return pinyin && chars && fonts.add(pack::kPinyinFamily, pinyin, &error) &&
         fonts.add(pack::kCharacterFamily, chars, &error);
}

inline std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

inline pack::PoemLine line(std::string text, const std::string& pinyin) {
  return {std::move(text), words(pinyin)};
}

// An ordinary lesson: rows of seven characters.
inline pack::PoemPageSource fengQiaoYeBo() {
  pack::PoemPageSource s;
  s.lesson = "lesson 9";
  s.title = line("枫桥夜泊", "fēng qiáo yè bó");
  s.author = line("[唐]张继", "táng zhāng jì");
  s.rows = {line("月落乌啼霜满天，", "yuè luò wū tí shuāng mǎn tiān"),
            line("江枫渔火对愁眠。", "jiāng fēng yú huǒ duì chóu mián"),
            line("姑苏城外寒山寺，", "gū sū chéng wài hán shān sì"),
            line("夜半钟声到客船。", "yè bàn zhōng shēng dào kè chuán")};
  return s;
}

// The seven-segment lesson: five rows of sixteen, a period name, a dotted title.
inline pack::PoemPageSource guanJu() {
  pack::PoemPageSource s;
  s.lesson = "lesson 1";
  s.sevenSegment = true;
  s.title = line("诗经·周南·关雎", "shī jīng zhōu nán guān jū");
  s.author = line("先秦", "xiān qín");
  s.rows = {line("关关雎鸠，在河之洲。窈窕淑女，君子好逑。",
                 "guān guān jū jiū zài hé zhī zhōu yǎo tiǎo shū nǚ jūn zǐ hǎo qiú"),
            line("参差荇菜，左右流之。窈窕淑女，寤寐求之。",
                 "cēn cī xìng cài zuǒ yòu liú zhī yǎo tiǎo shū nǚ wù mèi qiú zhī"),
            line("求之不得，寤寐思服。悠哉悠哉，辗转反侧。",
                 "qiú zhī bù dé wù mèi sī fú yōu zāi yōu zāi zhǎn zhuǎn fǎn cè"),
            line("参差荇菜，左右采之。窈窕淑女，琴瑟友之。",
                 "cēn cī xìng cài zuǒ yòu cǎi zhī yǎo tiǎo shū nǚ qín sè yǒu zhī"),
            line("参差荇菜，左右芼之。窈窕淑女，钟鼓乐之。",
                 "cēn cī xìng cài zuǒ yòu mào zhī yǎo tiǎo shū nǚ zhōng gǔ lè zhī")};
  return s;
}

}  // namespace shici::testing
