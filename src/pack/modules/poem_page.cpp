#include "pack/modules/poem_page.h"

#include "pack/source/lesson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pack/source/pinyin.h"
#include "runtime/text/font_library.h"
#include "runtime/text/layout.h"

namespace shici::pack {

namespace {

using text::BlockDesc;
using text::ClusterBox;
using text::kBlockInset;
using text::Layout;
using text::Paragraph;
using text::TabStop;

// Syllables whose ink centre is further than this from their character's count as misset.
constexpr double kTolerance = 0.5;
// Neighbouring syllables closer than this, ink to ink, run together into one word when read
// from across a classroom; the page condenses one of them horizontally until they are this far
// apart: about a word space, twice and more the room between the letters of a syllable.
constexpr double kMinGap = 11;
// Narrower than this a syllable's letters lose their shapes.
constexpr double kMinScale = 0.8;

struct Role {
  double size, tracking, lineHeight, spaceAfter;
};

struct Roles {
  Role titlePinyin, titleChars, authorPinyin, authorChars, rowPinyin, rowChars, single;
};

Roles rolesFor(bool sevenSegment) {
  constexpr double kLine = 114.487179;
  constexpr double kAuthorPinyinLine = 108.611111;
  if (sevenSegment) {
    return {{30, 0, kLine, 0},   {70, 15, kLine, 0}, {30, -1.388889, kAuthorPinyinLine, 0},
            {40, 0, kLine, 120}, {30, 0, kLine, 0},  {60, 20, kLine, 10},
            {39, 0, kLine, 0}};
  }
  return {{39, 0, kLine, 0},   {90, 15, kLine, 0}, {39, -1.388889, kAuthorPinyinLine, 0},
          {50, 0, kLine, 120}, {39, 0, kLine, 0},  {72, 42, kLine, 10},
          {39, 0, kLine, 0}};
}

struct BodySize {
  int syllables;
  double width, height;
};
constexpr BodySize kBodySizes[] = {{7, 962.25, 589.75}, {10, 1243.3, 589.75}, {16, 1730.4, 580.15}};
constexpr double kAuthorWidth = 438.1;
constexpr double kAuthorHeight = 116.05, kAuthorHeightSeven = 84;
constexpr double kTitleHeight = 158;
constexpr double kTitleMinWidth = 664.15, kTitleMaxWidth = 1331.15;
constexpr double kAuthorStops[] = {113.078125, 193.046875, 263.0625};
// Room at the title's end, so that no rounding can make its line reach the edge.
constexpr double kTitleMargin = 8;
// Wide enough for any single line while lines are measured on their own.
constexpr double kScratchWidth = 100000;

bool isHan(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

std::string utf8(char32_t c) {
  return toUtf8(std::u32string(1, c));
}

int hanCount(const std::string& s) {
  std::u32string cps;
  text::decodeUtf8(s, &cps);
  return static_cast<int>(std::count_if(cps.begin(), cps.end(), isHan));
}

Paragraph paragraph(std::string text, const char* family, const Role& role) {
  Paragraph p;
  p.spaceAfter = role.spaceAfter;
  p.runs.push_back({std::move(text), family, role.size, role.tracking, role.lineHeight});
  return p;
}

Layout layoutAlone(const Paragraph& p, const text::FontLibrary& fonts) {
  BlockDesc b;
  b.kind = BlockDesc::Kind::kArea;
  b.width = kScratchWidth;
  b.height = kScratchWidth;
  b.paragraphs.push_back(p);
  return text::layoutBlock(b, fonts);
}

// Horizontal ink centres of the Chinese characters of paragraph `index`.
std::vector<double> characterCentres(const Layout& l, int index) {
  std::vector<double> out;
  for (const ClusterBox& c : l.clusters) {
    if (c.paragraph == index && isHan(c.codepoint)) out.push_back(c.inkBox.centre().x);
  }
  return out;
}

// The ink of the tab-separated pieces of paragraph `index` (empty for a piece without ink,
// as the one before a leading tab).
std::vector<Rect> pieceInk(const Layout& l, int index) {
  std::vector<Rect> ink(1);
  for (const ClusterBox& c : l.clusters) {
    if (c.paragraph != index) continue;
    if (c.codepoint == U'\t') {
      ink.emplace_back();
    } else {
      ink.back() = ink.back().united(c.inkBox);
    }
  }
  return ink;
}

// Horizontal ink centres of the tab-separated pieces of paragraph `index` (NaN when a piece
// has no ink).
std::vector<double> pieceCentres(const Layout& l, int index) {
  std::vector<double> out;
  for (const Rect& r : pieceInk(l, index)) out.push_back(r.empty() ? NAN : r.centre().x);
  return out;
}

// A syllable set alone at `scale` of its natural width: its ink centre and ink extent from
// its start, and the width a centre stop centres.
struct Measure {
  double inkCentre = 0, inkLeft = 0, inkRight = 0, width = 0;
};

Measure measure(const std::string& syllable, const Role& role, const text::FontLibrary& fonts,
                double scale = 1) {
  Paragraph p = paragraph(syllable, kPinyinFamily, role);
  p.runs[0].horizontalScale = std::round(scale * 1000) / 10;
  Layout l = layoutAlone(p, fonts);
  Measure m;
  if (l.lines.empty()) return m;
  const auto& line = l.lines[0];
  Rect ink;
  for (const ClusterBox& c : l.clusters) ink = ink.united(c.inkBox);
  m.inkCentre = (ink.empty() ? line.end : ink.centre().x) - line.start;
  m.inkLeft = (ink.empty() ? line.end : ink.x) - line.start;
  m.inkRight = (ink.empty() ? line.end : ink.x + ink.w) - line.start;
  m.width = line.end - line.start + role.tracking / 100 * role.size;
  return m;
}

// How far each syllable is condensed (1: not at all) so that no two neighbours, centred over
// characters at `targets`, come closer than kMinGap ink to ink. The wider of a pair narrows
// until it is no wider than the other; only what is still missing then is shared by both, so
// that two equally wide syllables each give a little rather than one a lot. None goes below
// kMinScale.
std::vector<double> condensing(const std::vector<Measure>& natural,
                               const std::vector<double>& targets) {
  std::vector<double> scale(natural.size(), 1.0);
  auto half = [&](std::size_t k) { return (natural[k].inkRight - natural[k].inkLeft) / 2; };
  for (std::size_t k = 0; k + 1 < natural.size(); ++k) {
    std::size_t a = half(k) >= half(k + 1) ? k : k + 1, b = a == k ? k + 1 : k;
    double wa = scale[a] * half(a), wb = scale[b] * half(b);
    double missing = kMinGap - (targets[k + 1] - targets[k] - wa - wb);
    if (missing <= 0) continue;
    double first = std::min(missing, wa - wb);
    double cutA = first + (missing - first) / 2, cutB = (missing - first) / 2;
    // A syllable held at its narrowest passes what it cannot give to its neighbour.
    double floorA = kMinScale * half(a), floorB = kMinScale * half(b);
    if (wa - cutA < floorA) cutB += cutA - (wa - floorA), cutA = wa - floorA;
    if (wb - cutB < floorB) cutB = wb - floorB;
    for (auto [who, cut] : {std::pair{a, cutA}, std::pair{b, cutB}}) {
      if (cut <= 0 || half(who) <= 0) continue;
      // Whole tenths of a percent, rounded down, keep the page's numbers plain.
      double wanted = std::floor((scale[who] - cut / half(who)) * 1000) / 1000;
      scale[who] = std::max(kMinScale, std::min(scale[who], wanted));
    }
  }
  return scale;
}

class PageBuilder {
 public:
  PageBuilder(const PoemPageSource& src, const text::FontLibrary& fonts, std::string* error)
      : src_(src), fonts_(fonts), roles_(rolesFor(src.sevenSegment)), error_(error) {}

  bool build(PoemPage* out);

 private:
  bool fail(const std::string& line, const std::string& message) {
    if (error_) *error_ = src_.lesson + ", " + line + ": " + message;
    return false;
  }
  bool countSyllables(const PoemLine& l, const std::string& name);
  // The pinyin paragraph for `syllables` over the characters whose centres are `targets`;
  // with `leadingTab` the first syllable is left out and a tab stands in its place.
  // Syllables condensed to keep clear of their neighbours are added to condensed_ under
  // `name`.
  Paragraph pinyinOver(const std::vector<std::string>& syllables,
                       const std::vector<double>& targets, const Role& role, bool leadingTab,
                       const std::string& name, std::vector<double>* scales = nullptr);
  // Checks every syllable of pinyin paragraph `index` against the characters below it.
  bool check(const Layout& l, int index, const std::vector<std::string>& syllables, bool leadingTab,
             const std::string& name);
  Rect lineBox(const Layout& l, int pinyin) const;
  std::vector<Rect> cells(const Layout& l, int pinyin) const;
  bool buildAuthorText(std::string* out);

  const PoemPageSource& src_;
  const text::FontLibrary& fonts_;
  Roles roles_;
  std::string* error_;
  std::vector<CondensedSyllable> condensed_;
};

std::vector<Rect> PageBuilder::cells(const Layout& l, int pinyin) const {
  const Rect line = lineBox(l, pinyin);
  const std::vector<Rect> ink = pieceInk(l, pinyin);  // the syllables', one a piece
  std::vector<Rect> out;
  for (const ClusterBox& c : l.clusters) {
    if (c.paragraph != pinyin + 1 || !isHan(c.codepoint)) continue;
    Rect cell{c.advanceBox.x, line.y, c.advanceBox.w, line.h};
    // A syllable set alone in another block leaves its piece empty here.
    if (out.size() < ink.size() && !ink[out.size()].empty()) {
      const Rect& s = ink[out.size()];
      const double x0 = std::min(cell.x, s.x), x1 = std::max(cell.x + cell.w, s.x + s.w);
      cell.x = x0;
      cell.w = x1 - x0;
    }
    out.push_back(cell);
  }
  return out;
}

bool PageBuilder::countSyllables(const PoemLine& l, const std::string& name) {
  std::u32string cps;
  if (!text::decodeUtf8(l.text, &cps)) return fail(name, "the text is not valid UTF-8");
  for (const auto& s : l.syllables) {
    if (!text::decodeUtf8(s, &cps)) return fail(name, "a syllable is not valid UTF-8");
  }
  int han = hanCount(l.text);
  if (han != static_cast<int>(l.syllables.size()))
    return fail(name, std::to_string(l.syllables.size()) + " syllables for " + std::to_string(han) +
                          " Chinese characters");
  for (const auto& s : l.syllables) {
    if (s.empty() || s.find_first_of(" \t") != std::string::npos)
      return fail(name, "empty or spaced syllable \"" + s + "\"");
  }
  return true;
}

Paragraph PageBuilder::pinyinOver(const std::vector<std::string>& syllables,
                                  const std::vector<double>& targets, const Role& role,
                                  bool leadingTab, const std::string& name,
                                  std::vector<double>* scalesOut) {
  std::vector<Measure> natural;
  for (const auto& syllable : syllables) natural.push_back(measure(syllable, role, fonts_));
  std::vector<double> scales = condensing(natural, targets);
  Paragraph out;
  out.spaceAfter = role.spaceAfter;
  for (std::size_t k = 0; k < syllables.size(); ++k) {
    Measure m = scales[k] == 1 ? natural[k] : measure(syllables[k], role, fonts_, scales[k]);
    double percent = std::round(scales[k] * 1000) / 10;
    if (scales[k] != 1) condensed_.push_back({name, syllables[k], percent});
    std::string piece = k == 0 ? "" : "\t";
    if (k == 0) {
      // With a leading tab the line still starts where the first syllable would.
      out.startIndent = targets[0] - m.inkCentre - kBlockInset;
      if (leadingTab) continue;
      piece = syllables[k];
    } else {
      // The stop centres the syllable's width; shift it by the ink's offset from that centre.
      out.tabs.push_back(
          {TabStop::Align::kCentre, targets[k] - m.inkCentre + m.width / 2 - kBlockInset});
      piece += syllables[k];
    }
    // Neighbours at the same scale share a run.
    if (out.runs.empty() || out.runs.back().horizontalScale != percent) {
      out.runs.push_back({"", kPinyinFamily, role.size, role.tracking, role.lineHeight, percent});
    }
    out.runs.back().text += piece;
  }
  if (scalesOut) *scalesOut = std::move(scales);
  return out;
}

bool PageBuilder::check(const Layout& l, int index, const std::vector<std::string>& syllables,
                        bool leadingTab, const std::string& name) {
  if (l.missingGlyphs) return fail(name, "a character is missing from its font");
  if (l.wrapped) return fail(name, "the line does not fit its block");
  auto chars = characterCentres(l, index + 1);
  auto pieces = pieceCentres(l, index);
  if (pieces.size() != chars.size()) return fail(name, "syllables and characters differ");
  for (std::size_t k = leadingTab ? 1 : 0; k < chars.size(); ++k) {
    double off = pieces[k] - chars[k];
    if (!(std::abs(off) <= kTolerance)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.1f", off);
      return fail(name, "syllable " + std::to_string(k + 1) + " \"" + syllables[k] +
                            "\" cannot be set over its character (" + buf + " px off)");
    }
  }
  return true;
}

Rect PageBuilder::lineBox(const Layout& l, int pinyin) const {
  const auto& a = l.lines[pinyin];
  const auto& b = l.lines[pinyin + 1];
  double left = std::min(a.start, b.start);
  double right = std::max(a.end, b.end);
  for (const ClusterBox& c : l.clusters) {
    if (c.paragraph == pinyin && !c.inkBox.empty()) {
      left = std::min(left, c.inkBox.x);
      right = std::max(right, c.inkBox.x + c.inkBox.w);
    }
  }
  return {left, a.top, right - left, b.top + b.height - a.top};
}

// Spreads the poet's name so that each character stands under its syllable: each name
// character goes to the next author stop when that leaves its syllable room enough, or else
// after the fewest spaces that do.
bool PageBuilder::buildAuthorText(std::string* out) {
  std::u32string cps, kept;
  text::decodeUtf8(src_.author.text, &cps);
  for (char32_t c : cps) {
    if (c != U' ' && c != U'\t' && c != 0x3000) kept.push_back(c);
  }
  std::vector<std::string> elements;
  std::size_t i = 0;
  if (!kept.empty() && kept[0] == U'[') {
    auto close = kept.find(U']');
    if (close == std::u32string::npos) return fail("author line", "unclosed bracket");
    std::string dynasty;
    for (std::size_t k = 0; k <= close; ++k) dynasty += utf8(kept[k]);
    elements.push_back(dynasty);
    i = close + 1;
  }
  for (; i < kept.size(); ++i) elements.push_back(utf8(kept[i]));
  if (elements.empty()) return fail("author line", "no text");

  const Role& chars = roles_.authorChars;
  const Role& pinyin = roles_.authorPinyin;
  Paragraph p = paragraph(elements[0], kCharacterFamily, chars);
  for (double s : kAuthorStops) p.tabs.push_back({TabStop::Align::kStart, s});
  auto lastCentre = [&](const std::string& t) {
    p.runs[0].text = t;
    auto c = characterCentres(layoutAlone(p, fonts_), 0);
    return c.empty() ? NAN : c.back();
  };

  std::string built = elements[0];
  std::size_t syllable = hanCount(elements[0]);
  for (std::size_t e = 1; e < elements.size(); ++e) {
    if (hanCount(elements[e]) == 0 || syllable == 0 || syllable >= src_.author.syllables.size()) {
      built += elements[e];
      syllable += hanCount(elements[e]);
      continue;
    }
    double previous = lastCentre(built);
    double room = (measure(src_.author.syllables[syllable - 1], pinyin, fonts_).width +
                   measure(src_.author.syllables[syllable], pinyin, fonts_).width) /
                      2 +
                  0.5 * pinyin.size;
    double wanted = previous + std::max(room, 1.5 * chars.size);
    std::string tabbed = built + '\t' + elements[e];
    double atStop = lastCentre(tabbed);
    if (atStop >= wanted && atStop <= wanted + chars.size) {
      built = tabbed;
    } else {
      std::string spaced;
      for (int n = 1; n <= 200; ++n) {
        spaced = built + std::string(n, ' ') + elements[e];
        if (lastCentre(spaced) >= wanted) break;
      }
      built = spaced;
    }
    syllable += 1;
  }
  *out = built;
  return true;
}

bool PageBuilder::build(PoemPage* out) {
  if (!fonts_.has(kPinyinFamily) || !fonts_.has(kCharacterFamily))
    return fail("page", "the pinyin and character fonts must be registered");
  if (src_.rows.empty()) return fail("body", "no rows");
  if (!countSyllables(src_.title, "title") || !countSyllables(src_.author, "author line"))
    return false;
  for (std::size_t r = 0; r < src_.rows.size(); ++r) {
    if (!countSyllables(src_.rows[r], "row " + std::to_string(r + 1))) return false;
  }
  if (src_.singleSyllableRow < 0 || src_.singleSyllableRow > static_cast<int>(src_.rows.size()))
    return fail("body",
                "no row " + std::to_string(src_.singleSyllableRow) + " for the single syllable");

  PoemPage page;

  // Body: every row as wide as the first, in one of the three block sizes.
  std::size_t perRow = src_.rows[0].syllables.size();
  const BodySize* size = nullptr;
  for (const BodySize& s : kBodySizes) {
    if (s.syllables == static_cast<int>(perRow)) size = &s;
  }
  if (!size) return fail("row 1", "rows of " + std::to_string(perRow) + " characters");
  page.body.kind = BlockDesc::Kind::kArea;
  page.body.width = size->width;
  page.body.height = size->height;
  double singleScale = 1;
  for (std::size_t r = 0; r < src_.rows.size(); ++r) {
    const PoemLine& row = src_.rows[r];
    std::string name = "row " + std::to_string(r + 1);
    if (row.syllables.size() != perRow)
      return fail(name, std::to_string(row.syllables.size()) + " characters where row 1 has " +
                            std::to_string(perRow));
    Paragraph chars = paragraph(row.text, kCharacterFamily, roles_.rowChars);
    auto targets = characterCentres(layoutAlone(chars, fonts_), 0);
    bool single = src_.singleSyllableRow == static_cast<int>(r + 1);
    std::vector<double> scales;
    page.body.paragraphs.push_back(
        pinyinOver(row.syllables, targets, roles_.rowPinyin, single, name, &scales));
    if (single) singleScale = scales[0];
    page.body.paragraphs.push_back(std::move(chars));
  }
  Layout body = text::layoutBlock(page.body, fonts_);
  if (body.overflows) return fail("body", "the rows do not fit the block's height");
  for (std::size_t r = 0; r < src_.rows.size(); ++r) {
    bool single = src_.singleSyllableRow == static_cast<int>(r + 1);
    int index = static_cast<int>(2 * r);
    if (!check(body, index, src_.rows[r].syllables, single, "row " + std::to_string(r + 1)))
      return false;
    page.geometry.rowLines.push_back(lineBox(body, index));
    page.geometry.rowCells.push_back(cells(body, index));
  }

  if (src_.singleSyllableRow > 0) {
    int r = src_.singleSyllableRow - 1;
    BlockDesc b;
    b.kind = BlockDesc::Kind::kPoint;
    b.paragraphs.push_back(paragraph(src_.rows[r].syllables[0], kPinyinFamily, roles_.single));
    b.paragraphs[0].runs[0].horizontalScale = std::round(singleScale * 1000) / 10;
    Layout l = text::layoutBlock(b, fonts_);
    auto own = pieceCentres(l, 0);
    double target = characterCentres(body, 2 * r + 1)[0];
    page.singleSyllablePosition = {target - own[0],
                                   body.lines[2 * r].baseline - l.lines[0].baseline};
    page.singleSyllable = std::move(b);
  }

  // Author line.
  std::string authorText;
  if (!buildAuthorText(&authorText)) return false;
  page.author.kind = BlockDesc::Kind::kArea;
  page.author.width = kScratchWidth;
  page.author.height = src_.sevenSegment ? kAuthorHeightSeven : kAuthorHeight;
  {
    Paragraph chars = paragraph(authorText, kCharacterFamily, roles_.authorChars);
    for (double s : kAuthorStops) chars.tabs.push_back({TabStop::Align::kStart, s});
    auto targets = characterCentres(layoutAlone(chars, fonts_), 0);
    page.author.paragraphs.push_back(
        pinyinOver(src_.author.syllables, targets, roles_.authorPinyin, false, "author line"));
    page.author.paragraphs.push_back(std::move(chars));
  }
  Layout author = text::layoutBlock(page.author, fonts_);
  {
    // A long name spreads further than the usual block allows; the block then grows with it
    // rather than wrap the line and lose the syllables' places.
    Rect a = lineBox(author, 0);
    double needed = std::ceil((a.x + a.w + kBlockInset + kTitleMargin) * 20) / 20;
    page.author.width = std::max(kAuthorWidth, needed);
    author = text::layoutBlock(page.author, fonts_);
  }
  if (author.overflows) return fail("author line", "does not fit the block's height");
  if (!check(author, 0, src_.author.syllables, false, "author line")) return false;
  page.geometry.authorLine = lineBox(author, 0);
  page.geometry.authorCells = cells(author, 0);

  // Title: as wide as its text needs, within the sizes titles come in.
  page.title.kind = BlockDesc::Kind::kArea;
  page.title.width = kScratchWidth;
  page.title.height = kTitleHeight;
  {
    Paragraph chars = paragraph(src_.title.text, kCharacterFamily, roles_.titleChars);
    Layout alone = layoutAlone(chars, fonts_);
    auto targets = characterCentres(alone, 0);
    // A start stop at the line's end, which no tab reaches: the title holds none.
    chars.tabs.push_back({TabStop::Align::kStart, alone.lines[0].end - kBlockInset});
    page.title.paragraphs.push_back(
        pinyinOver(src_.title.syllables, targets, roles_.titlePinyin, false, "title"));
    page.title.paragraphs.push_back(std::move(chars));
  }
  Layout title = text::layoutBlock(page.title, fonts_);
  page.geometry.titleLine = lineBox(title, 0);
  const Rect& t = page.geometry.titleLine;
  double needed = std::ceil((t.x + t.w + kBlockInset + kTitleMargin) * 20) / 20;
  if (needed > kTitleMaxWidth) return fail("title", "too long for the widest title block");
  page.title.width = std::max(kTitleMinWidth, needed);
  title = text::layoutBlock(page.title, fonts_);
  if (title.overflows) return fail("title", "does not fit the block's height");
  if (!check(title, 0, src_.title.syllables, false, "title")) return false;
  page.geometry.titleLine = lineBox(title, 0);
  page.geometry.titleCells = cells(title, 0);

  page.condensed = std::move(condensed_);
  *out = std::move(page);
  return true;
}

}  // namespace

bool buildPoemPage(const PoemPageSource& source, const text::FontLibrary& fonts, PoemPage* out,
                   std::string* error) {
  return PageBuilder(source, fonts, error).build(out);
}

}  // namespace shici::pack
