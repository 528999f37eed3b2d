/*
 * Takes pinyin and Chinese text apart and converts syllables between the tone-marked and the
 * numbered spelling. Text is decoded to code points first, since tone marks and characters take
 * several bytes. splitTone then separates a syllable into plain letters and a tone, and the
 * numbered form and the check against the syllable table both build on it; the opposite direction
 * lets toneVowel choose the letter that carries the mark. Between these steps a syllable's base is
 * plain ASCII with v for ü, so an index into it is both a byte and a letter position. The
 * functions keep no state beyond constant tables and a lookup set built on first use.
 */
#include "pack/source/pinyin.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>
#include <string_view>

namespace shici::pack {

namespace {

// The value's range decides the number of bytes. 风, U+98CE, falls in the three-byte range and
// becomes E9 A3 8E.
std::string encodeOne(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Tone-marked vowels: the plain vowel ('v' standing for ü) and the tone.
struct Marked {
  char32_t letter;
  char base;
  int tone;
};
// Holds lower-case letters only, so a marked capital is not found and counts as stray. The plain ü
// has tone 0: it supplies its letter without counting as a tone mark.
constexpr Marked kMarked[] = {
    {U'ā', 'a', 1}, {U'á', 'a', 2}, {U'ǎ', 'a', 3}, {U'à', 'a', 4}, {U'ē', 'e', 1},
    {U'é', 'e', 2}, {U'ě', 'e', 3}, {U'è', 'e', 4}, {U'ī', 'i', 1}, {U'í', 'i', 2},
    {U'ǐ', 'i', 3}, {U'ì', 'i', 4}, {U'ō', 'o', 1}, {U'ó', 'o', 2}, {U'ǒ', 'o', 3},
    {U'ò', 'o', 4}, {U'ū', 'u', 1}, {U'ú', 'u', 2}, {U'ǔ', 'u', 3}, {U'ù', 'u', 4},
    {U'ǖ', 'v', 1}, {U'ǘ', 'v', 2}, {U'ǚ', 'v', 3}, {U'ǜ', 'v', 4}, {U'ü', 'v', 0},
};

// Combining marks someone may have typed instead of a precomposed letter.
int combiningTone(char32_t c) {
  switch (c) {
    case 0x0304:
      return 1;  // macron
    case 0x0301:
      return 2;  // acute
    case 0x030C:
      return 3;  // caron
    case 0x0300:
      return 4;  // grave
    default:
      return 0;
  }
}

// The syllables of Mandarin without tones; "v" stands for ü, which only l and n keep
// written (lü, lüe, nü, nüe): after j, q, x and y it is spelled u.
// clang-format off
constexpr std::string_view kSyllables[] = {
    "a", "o", "e", "ai", "ei", "ao", "ou", "an", "en", "ang", "eng", "er", "yi", "ya", "yo", "ye",
    "yao", "you", "yan", "yin", "yang", "ying", "yong", "wu", "wa", "wo", "wai", "wei", "wan",
    "wen", "wang", "weng", "yu", "yue", "yuan", "yun",
    "ba", "bo", "bai", "bei", "bao", "ban", "ben", "bang", "beng", "bi", "bie", "biao", "bian",
    "bin", "bing", "bu",
    "pa", "po", "pai", "pei", "pao", "pou", "pan", "pen", "pang", "peng", "pi", "pie", "piao",
    "pian", "pin", "ping", "pu",
    "ma", "mo", "me", "mai", "mei", "mao", "mou", "man", "men", "mang", "meng", "mi", "mie",
    "miao", "miu", "mian", "min", "ming", "mu",
    "fa", "fo", "fei", "fou", "fan", "fen", "fang", "feng", "fu",
    "da", "de", "dai", "dei", "dao", "dou", "dan", "den", "dang", "deng", "dong", "di", "dia",
    "die", "diao", "diu", "dian", "ding", "du", "duo", "dui", "duan", "dun",
    "ta", "te", "tai", "tei", "tao", "tou", "tan", "tang", "teng", "tong", "ti", "tie", "tiao",
    "tian", "ting", "tu", "tuo", "tui", "tuan", "tun",
    "na", "ne", "nai", "nei", "nao", "nou", "nan", "nen", "nang", "neng", "nong", "ni", "nie",
    "niao", "niu", "nian", "nin", "niang", "ning", "nu", "nuo", "nuan", "nv", "nve",
    "la", "le", "lai", "lei", "lao", "lou", "lan", "lang", "leng", "long", "li", "lia", "lie",
    "liao", "liu", "lian", "lin", "liang", "ling", "lu", "luo", "luan", "lun", "lv", "lve",
    "ga", "ge", "gai", "gei", "gao", "gou", "gan", "gen", "gang", "geng", "gong", "gu", "gua",
    "guo", "guai", "gui", "guan", "gun", "guang",
    "ka", "ke", "kai", "kei", "kao", "kou", "kan", "ken", "kang", "keng", "kong", "ku", "kua",
    "kuo", "kuai", "kui", "kuan", "kun", "kuang",
    "ha", "he", "hai", "hei", "hao", "hou", "han", "hen", "hang", "heng", "hong", "hu", "hua",
    "huo", "huai", "hui", "huan", "hun", "huang",
    "ji", "jia", "jie", "jiao", "jiu", "jian", "jin", "jiang", "jing", "jiong", "ju", "jue",
    "juan", "jun",
    "qi", "qia", "qie", "qiao", "qiu", "qian", "qin", "qiang", "qing", "qiong", "qu", "que",
    "quan", "qun",
    "xi", "xia", "xie", "xiao", "xiu", "xian", "xin", "xiang", "xing", "xiong", "xu", "xue",
    "xuan", "xun",
    "zha", "zhe", "zhi", "zhai", "zhei", "zhao", "zhou", "zhan", "zhen", "zhang", "zheng", "zhong",
    "zhu", "zhua", "zhuo", "zhuai", "zhui", "zhuan", "zhun", "zhuang",
    "cha", "che", "chi", "chai", "chao", "chou", "chan", "chen", "chang", "cheng", "chong", "chu",
    "chua", "chuo", "chuai", "chui", "chuan", "chun", "chuang",
    "sha", "she", "shi", "shai", "shei", "shao", "shou", "shan", "shen", "shang", "sheng", "shu",
    "shua", "shuo", "shuai", "shui", "shuan", "shun", "shuang",
    "re", "ri", "rao", "rou", "ran", "ren", "rang", "reng", "rong", "ru", "rua", "ruo", "rui",
    "ruan", "run",
    "za", "ze", "zi", "zai", "zei", "zao", "zou", "zan", "zen", "zang", "zeng", "zong", "zu",
    "zuo", "zui", "zuan", "zun",
    "ca", "ce", "ci", "cai", "cao", "cou", "can", "cen", "cang", "ceng", "cong", "cu", "cuo",
    "cui", "cuan", "cun",
    "sa", "se", "si", "sai", "sao", "sou", "san", "sen", "sang", "seng", "song", "su", "suo",
    "sui", "suan", "sun",
};
// clang-format on

const std::set<std::string_view>& syllableSet() {
  // Built at the first call and kept; the views point at string literals, which last as long as
  // the program.
  static const std::set<std::string_view> set(std::begin(kSyllables), std::end(kSyllables));
  return set;
}

}  // namespace

// Does not fail on malformed input: a byte that starts no complete sequence becomes U+FFFD and
// decoding resumes at the next byte.
std::u32string codePoints(const std::string& utf8) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    unsigned char b = *p;
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    // Also catches a sequence cut off by the end of the text, such as a three-byte lead with two
    // bytes left. The loop below relies on this to stay within the buffer.
    if (extra < 0 || end - p <= extra) {
      out += U'\uFFFD';
      ++p;
      continue;
    }
    // The shift leaves just the lead byte's payload bits: masks 1F, 0F and 07 for one, two and
    // three following bytes.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (p[i] & 0x3F);
    }
    // Skips one byte and not the whole supposed sequence, so that good characters after a broken
    // lead survive: E9 41 42 gives U+FFFD, A, B.
    if (!ok) {
      out += U'\uFFFD';
      ++p;
      continue;
    }
    out += c;
    p += extra + 1;
  }
  return out;
}

std::string toUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out += encodeOne(c);
  return out;
}

// U+3007 is 〇, the zero used in written years, which lies outside the ideograph blocks. Verse
// marks such as ， fall outside all these ranges, which is what lets callers separate them from
// characters.
bool isHanCharacter(char32_t c) {
  return c == 0x3007 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

// Runs of blanks yield no empty syllables, so the count can be compared with the number of
// characters. Splitting by bytes is sound because a space or tab never occurs inside a multi-byte
// UTF-8 character.
std::vector<std::string> splitSyllables(const std::string& pinyin) {
  std::vector<std::string> out;
  std::string current;
  for (char c : pinyin) {
    if (c == ' ' || c == '\t') {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// Marks, digits and Latin letters are skipped, so entry i belongs with syllable i of a matching
// pinyin line.
std::vector<std::string> hanCharacters(const std::string& utf8) {
  std::vector<std::string> out;
  for (char32_t c : codePoints(utf8)) {
    if (isHanCharacter(c)) out.push_back(encodeOne(c));
  }
  return out;
}

std::string toUtf8(char32_t c) {
  return encodeOne(c);
}

// The order of the tests is the spelling rule: a, else e, else the o of ou, else the last vowel.
// So hao gives 1, and gui and liu both give 2. Without a vowel it returns -1.
int toneVowel(const std::string& base) {
  if (auto a = base.find('a'); a != std::string::npos) return static_cast<int>(a);
  if (auto e = base.find('e'); e != std::string::npos) return static_cast<int>(e);
  if (auto ou = base.find("ou"); ou != std::string::npos) return static_cast<int>(ou);
  auto last = base.find_last_of("iouv");
  return last == std::string::npos ? -1 : static_cast<int>(last);
}

// lǜ gives base "lv", tone 4, one mark, markAt 1. Faults are flagged and do not stop the split.
// With several marks the last tone stands and `marks` tells how many there were, so callers must
// look at the flags before relying on base and tone.
SyllableParts splitTone(const std::string& syllable) {
  SyllableParts p;
  for (char32_t c : codePoints(syllable)) {
    if (c < 0x80) {
      const char ascii = static_cast<char>(c);
      // ASCII v is a keyboard stand-in for ü, not pinyin as printed.
      if (!(ascii >= 'a' && ascii <= 'z') || ascii == 'v') p.stray = true;
      // A capital is flagged as stray above but still enters the base in lower case.
      p.base += static_cast<char>(std::tolower(static_cast<unsigned char>(ascii)));
      continue;
    }
    if (c >= 0x0300 && c <= 0x036F) {
      p.combining = true;
      // A combining mark follows its letter, which is already in the base, hence size minus 1; a
      // precomposed letter further down is recorded before it is appended, hence size. U+0308 has
      // no tone and turns a preceding u into v, so u + U+0308 + U+0304 ends as v with tone 1.
      if (int t = combiningTone(c); t && !p.base.empty()) {
        p.tone = t;
        ++p.marks;
        p.markAt = static_cast<int>(p.base.size()) - 1;
      } else if (c == 0x0308 && !p.base.empty() && p.base.back() == 'u') {
        p.base.back() = 'v';
      }
      continue;
    }
    const Marked* m = std::find_if(std::begin(kMarked), std::end(kMarked),
                                   [c](const Marked& k) { return k.letter == c; });
    if (m == std::end(kMarked)) {
      p.stray = true;
      continue;
    }
    if (m->tone) {
      p.tone = m->tone;
      ++p.marks;
      p.markAt = static_cast<int>(p.base.size());
    }
    p.base += m->base;
  }
  return p;
}

// An unmarked syllable gets 5, the neutral tone: ma becomes ma5 and lǜ becomes lv4. The flags from
// splitTone are dropped here, so a malformed syllable still gives a result.
std::string numberedPinyin(const std::string& syllable) {
  const SyllableParts p = splitTone(syllable);
  return p.base + std::to_string(p.tone ? p.tone : 5);
}

// gui4 becomes guì and lv4 becomes lǜ; 0 and 5 both leave the syllable unmarked. An empty result
// means that the form was not letters plus one digit; whether the syllable exists is not tested.
std::string markedFromNumber(const std::string& syllable) {
  if (syllable.size() < 2) return "";
  const char digit = syllable.back();
  if (digit < '0' || digit > '5') return "";
  std::string base;
  for (char32_t c : codePoints(syllable.substr(0, syllable.size() - 1))) {
    if (c >= 'a' && c <= 'z') {
      base += static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      base += static_cast<char>(c - 'A' + 'a');
    } else if (c == U'ü') {
      base += 'v';
    } else {
      return "";
    }
  }
  // base[0] exists here: at least one byte came before the digit, and it either added a letter or
  // ended the call.
  if (base.find('v') != std::string::npos && base[0] != 'l' && base[0] != 'n') {
    std::replace(base.begin(), base.end(), 'v', 'u');  // ju, qu, xu, yu keep no dots
  }
  const int tone = digit - '0';
  const int at = toneVowel(base);
  std::string out;
  for (int i = 0; i < static_cast<int>(base.size()); ++i) {
    const char b = base[i];
    // When toneVowel found nothing, `at` is -1 and matches no index, so the letters come out
    // unmarked.
    if (i == at && tone >= 1 && tone <= 4) {
      static const char* const kMarks[] = {"āáǎà", "ēéěè", "īíǐì", "ōóǒò", "ūúǔù", "ǖǘǚǜ"};
      const std::string_view vowels = "aeiouv";
      // The rows of kMarks follow the order of `vowels`, and within a row the tones run from 1 to
      // 4; change one only with the other. For gui4, i picks the third row and tone 4 its last
      // letter.
      const std::u32string marks = codePoints(kMarks[vowels.find(b)]);
      out += toUtf8(std::u32string(1, marks[tone - 1]));
    } else {
      out += b == 'v' ? std::string("ü") : std::string(1, b);
    }
  }
  return out;
}

// Brings the spellings of ü, namely ü, Ü and u:, to v and capitals to lower case, so that Lü4
// gives lv4 and nu:3 gives nv3. Other bytes are copied as they are and then make the final check
// fail, which returns an empty string.
std::string engineSyllable(const std::string& syllable) {
  std::string s;
  for (std::size_t i = 0; i < syllable.size(); ++i) {
    const unsigned char c = syllable[i];
    // Both letters are two bytes in UTF-8, so the second is skipped. At the last byte compare
    // simply sees a shorter piece and does not match.
    if (syllable.compare(i, 2, "\xC3\xBC") == 0 || syllable.compare(i, 2, "\xC3\x9C") == 0) {
      s += 'v';
      ++i;
    } else if (c == 'u' && i + 1 < syllable.size() && syllable[i + 1] == ':') {
      s += 'v';
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      s += static_cast<char>(c - 'A' + 'a');
    } else {
      s += static_cast<char>(c);
    }
  }
  std::size_t letters = 0;
  while (letters < s.size() && s[letters] >= 'a' && s[letters] <= 'z') ++letters;
  // The tone digit is optional, but must be 1 to 5 and come last; 0 is refused here, unlike in
  // markedFromNumber. Six letters is the length of the longest syllables, such as zhuang.
  const bool toneOk =
      letters == s.size() || (letters + 1 == s.size() && s.back() >= '1' && s.back() <= '5');
  return letters == 0 || letters > 6 || !toneOk ? std::string() : s;
}

// Expects a base as splitTone leaves it: lower case, no tone, v for ü.
bool isMandarinBase(const std::string& base) {
  return syllableSet().count(base) != 0;
}

// Takes the printed spelling instead, so lü passes while lv fails, as splitTone flags an ASCII v
// as stray. Capitals and tone marks fail too.
bool isMandarinSyllable(const std::string& toneless) {
  const SyllableParts p = splitTone(toneless);
  return !p.combining && !p.stray && p.marks == 0 && syllableSet().count(p.base) != 0;
}

// Compares the whole token, so a mark joined to other text gives kNone, as a word does.
Pause pauseOf(const std::string& token) {
  static const char* const kSentence[] = {".", "。", "!", "！", "?", "？"};
  static const char* const kClause[] = {",", "，", ";", "；", ":", "："};
  static const char* const kMark[] = {"、", "—", "（", "）", "《", "》", "“",
                                      "”",  "‘", "’",  "…",  "·",  "(",  ")"};
  for (const char* m : kSentence)
    if (token == m) return Pause::kSentence;
  for (const char* m : kClause)
    if (token == m) return Pause::kClause;
  for (const char* m : kMark)
    if (token == m) return Pause::kMark;
  return Pause::kNone;
}

}  // namespace shici::pack
