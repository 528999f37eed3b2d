/*
 * Checks the JSON form of a block description and the strictness of the UTF-8 decoder. One valid
 * sample serves both block tests: it is parsed, written and parsed again to show that its values
 * survive, then damaged in one place at a time to show that parseBlock refuses the result with a
 * message. The decoder test needs neither a block nor a font.
 */
#include "runtime/text/text.h"

#include <gtest/gtest.h>

namespace shici::text {
namespace {

// Each call returns a fresh object, so a test may alter its copy. The string is raw, so \t stays a
// JSON escape that the parser turns into a tab.
nlohmann::json validBlock() {
  return nlohmann::json::parse(R"({
    "kind": "area", "width": 438.1, "height": 116.05,
    "paragraphs": [
      {"startIndent": -3.5, "firstLineIndent": 1, "spaceAfter": 120,
       "tabs": [{"align": "centre", "position": 113.078125}, {"align": "start", "position": 7}],
       "runs": [{"text": "táng\tzhāng", "family": "GB Pinyinok-B", "size": 39,
                 "tracking": -1.388889, "lineHeight": 108.611111},
                {"text": "\tshuāng", "family": "GB Pinyinok-B", "size": 39,
                 "horizontalScale": 86.5}]},
      {"runs": [{"text": "[唐]  张", "family": "方正楷体_GBK", "size": 50}]}
    ]})");
}

TEST(BlockDescription, ParsesAndRoundTrips) {
  BlockDesc b;
  std::string error;
  ASSERT_TRUE(parseBlock(validBlock(), &b, &error)) << error;
  ASSERT_EQ(b.paragraphs.size(), 2u);
  EXPECT_EQ(b.paragraphs[0].tabs[0].align, TabStop::Align::kCentre);
  EXPECT_EQ(b.paragraphs[1].runs[0].lineHeight, 100);   // defaults
  EXPECT_EQ(b.paragraphs[1].runs[0].text, "[唐]  张");  // spaces kept
  // Two of the three runs share a family, which is listed once.
  EXPECT_EQ(familiesOf(b), (std::vector<std::string>{"GB Pinyinok-B", "方正楷体_GBK"}));

  BlockDesc again;
  ASSERT_TRUE(parseBlock(blockToJson(b), &again, &error)) << error;
  EXPECT_EQ(blockToJson(again), blockToJson(b));
  // Compared exactly: a value written and read back must be the same double, not a rounded one.
  EXPECT_EQ(again.paragraphs[0].runs[0].tracking, -1.388889);
  EXPECT_EQ(again.paragraphs[0].runs[1].horizontalScale, 86.5);
  // A run at its natural width is written as it always was.
  EXPECT_FALSE(blockToJson(b)["paragraphs"][1]["runs"][0].contains("horizontalScale"));
}

TEST(BlockDescription, RefusesBadInput) {
  struct Case {
    const char* name;
    nlohmann::json::json_pointer at;
    nlohmann::json value;
  };
  using P = nlohmann::json::json_pointer;
  const Case cases[] = {
      {"unknown kind", P("/kind"), "column"},
      {"area without width", P("/width"), nullptr},
      {"negative height", P("/height"), -1},
      {"paragraphs not a list", P("/paragraphs"), "x"},
      {"paragraph not an object", P("/paragraphs/0"), 3},
      {"tab align unknown", P("/paragraphs/0/tabs/0/align"), "end"},
      {"tab without position", P("/paragraphs/0/tabs/1/position"), nullptr},
      {"run text not a string", P("/paragraphs/1/runs/0/text"), 5},
      {"text not UTF-8", P("/paragraphs/1/runs/0/text"), "\xC3\x28"},
      {"line break inside a run", P("/paragraphs/1/runs/0/text"), "a\nb"},
      {"empty family", P("/paragraphs/1/runs/0/family"), ""},
      {"zero size", P("/paragraphs/1/runs/0/size"), 0},
      {"absurd size", P("/paragraphs/1/runs/0/size"), 1e9},
      {"size as text", P("/paragraphs/1/runs/0/size"), "50"},
      {"condensed to nothing", P("/paragraphs/0/runs/1/horizontalScale"), 0},
      {"stretched absurdly", P("/paragraphs/0/runs/1/horizontalScale"), 5000},
      {"indent as list", P("/paragraphs/0/startIndent"), nlohmann::json::array()},
  };
  for (const Case& c : cases) {
    nlohmann::json j = validBlock();
    // A null in the table means a missing field: the pointer's last key is erased from its parent.
    // Any other value overwrites the field, so each case differs from the valid block in one place
    // only.
    if (c.value.is_null()) {
      j[c.at.parent_pointer()].erase(c.at.back());
    } else {
      j[c.at] = c.value;
    }
    BlockDesc b;
    std::string error;
    EXPECT_FALSE(parseBlock(j, &b, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  BlockDesc b;
  std::string error;
  EXPECT_FALSE(parseBlock(nlohmann::json::array(), &b, &error));
}

TEST(Utf8, DecodesAndRefusesMalformed) {
  std::u32string out;
  EXPECT_TRUE(decodeUtf8("ǚ月\t𠀀", &out));
  EXPECT_EQ(out, U"ǚ月\t𠀀");
  // In order: a lone continuation byte, two overlong forms, a surrogate, a character cut short, a
  // value above U+10FFFF and a byte that UTF-8 does not use.
  for (const char* bad : {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xE6\x9C",
                          "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_FALSE(decodeUtf8(bad, &out)) << bad;
  }
}

}  // namespace
}  // namespace shici::text
