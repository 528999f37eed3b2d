/*
 * Checks how text is cut into Chinese characters and syllables, and how a syllable passes between
 * a tone mark and a tone digit. Numbered forms write ü as v, and input that cannot be converted
 * gives an empty string instead of an exception.
 */
#include "pack/source/pinyin.h"

#include <gtest/gtest.h>

#include <utility>

namespace shici::pack {
namespace {

TEST(HanCharacters, SkipsMarksBracketsSpacesAndMiddleDots) {
  using V = std::vector<std::string>;
  // The expected list stands in parentheses because the macro would otherwise split it at its
  // commas.
  EXPECT_EQ(hanCharacters("诗经·周南·关雎"), (V{"诗", "经", "周", "南", "关", "雎"}));
  EXPECT_EQ(hanCharacters("[唐]  李\t白"), (V{"唐", "李", "白"}));
  EXPECT_EQ(hanCharacters("单车欲问边，属国过居延。"),
            (V{"单", "车", "欲", "问", "边", "属", "国", "过", "居", "延"}));
  EXPECT_TRUE(hanCharacters("，。· ").empty());
}

TEST(SplitSyllables, SplitsAtSpacesAndTabs) {
  using V = std::vector<std::string>;
  // The double space and the trailing one must not yield empty syllables.
  EXPECT_EQ(splitSyllables("dān chē\tyù  wèn "), (V{"dān", "chē", "yù", "wèn"}));
  EXPECT_TRUE(splitSyllables("").empty());
}

TEST(NumberedPinyin, GivesTheToneAsADigit) {
  // An unmarked syllable gets 5, so "lü" becomes "lv5", its dots being no tone. Capitals are
  // lowered, and a mark may be a separate combining character.
  const std::pair<const char*, const char*> cases[] = {
      {"lǜ", "lv4"},   {"shàng", "shang4"}, {"nǚ", "nv3"},
      {"lüè", "lve4"}, {"ā", "a1"},         {"ér", "er2"},
      {"guī", "gui1"}, {"xiǒng", "xiong3"}, {"de", "de5"},
      {"zhī", "zhi1"}, {"jū", "ju1"},       {"lü", "lv5"},
      {"hǎo", "hao3"}, {"Míng", "ming2"},   {"xio\xcc\x81ng", "xiong2"},  // combining acute
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(numberedPinyin(in), want) << in;
}

TEST(MarkedFromNumber, WritesTheMarkOnTheVowelThatCarriesIt) {
  // Tones 0 and 5 leave the vowel bare. A missing digit, a 6, a digit alone or a syllable already
  // marked gives an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"man3", "mǎn"}, {"lv4", "lǜ"},   {"lü4", "lǜ"}, {"ju1", "jū"},     {"hou2", "hóu"},
      {"gui4", "guì"}, {"liu2", "liú"}, {"de5", "de"}, {"Ming2", "míng"}, {"a0", "a"},
      {"man", ""},     {"man6", ""},    {"3", ""},     {"mǎn3", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(markedFromNumber(in), want) << in;
}

TEST(EngineSyllable, SpellsUmlautAsVAndRefusesWhatIsNoSyllable) {
  // The digit is optional here, unlike in markedFromNumber: "de" passes as it is, while a second
  // digit or a tone of 6 is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"lü4", "lv4"}, {"lu:4", "lv4"}, {"LV4", "lv4"}, {"zhuang1", "zhuang1"}, {"de", "de"},
      {"", ""},       {"4", ""},       {"lv6", ""},    {"lv44", ""},           {"zhuangg1", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(engineSyllable(in), want) << in;
}

}  // namespace
}  // namespace shici::pack
