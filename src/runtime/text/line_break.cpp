#include "runtime/text/line_break.h"

#include <algorithm>
#include <optional>

namespace shici::text {

namespace {

constexpr std::u32string_view kClosing =
    U"，。、；：？！）》」』”’〕】〗〉｝］,.;:?!)]}%…·‧・ー々〻ゝゞヽヾ";
constexpr std::u32string_view kOpening = U"（《「『“‘〔【〖〈｛［([{";

bool isSpace(char32_t c) {
  return c == U' ' || c == 0x3000;
}

// Letters and digits of a Latin word, tone-marked pinyin included, which never break.
bool isWordPart(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x300 && c <= 0x36F) ||
         c == U'\'' || c == U'-';
}

// Pieces that stay on one line.
struct Unit {
  std::u32string text;
  std::size_t begin = 0;  // where it starts in the text
  bool space = false;
  int letters = 0;  // characters that are not punctuation or spaces
  double width = 0;
  int penalty = 0;  // what a line break just before it costs
};

// What a break costs: between two words nothing, beside a one-character word a little, on
// both sides of one more, and inside a word (one wider than the line) most.
constexpr int kBesideSingle = 1, kInsideWord = 4;

bool isHan(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

int lettersIn(const std::u32string& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](char32_t c) {
    return !isSpace(c) && !closesLine(c) && !opensLine(c);
  }));
}

// The pieces no rule lets a line break inside, in order.
std::vector<Unit> piecesOf(const std::u32string& text) {
  std::vector<Unit> pieces;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i + 1;
    if (isWordPart(text[i])) {
      while (j < text.size() && isWordPart(text[j])) ++j;
    } else if (text[i] == U'…' || text[i] == U'—') {
      while (j < text.size() && text[j] == text[i]) ++j;
    }
    Unit u;
    u.text = text.substr(i, j - i);
    u.begin = i;
    pieces.push_back(std::move(u));
    i = j;
  }
  // Closing punctuation joins the piece before it, opening punctuation the piece after it.
  std::vector<Unit> joined;
  for (auto& p : pieces) {
    if (!joined.empty() && closesLine(p.text.front()) && !isSpace(joined.back().text.back())) {
      joined.back().text += p.text;
    } else {
      joined.push_back(std::move(p));
    }
  }
  std::vector<Unit> units;
  bool glue = false;
  for (auto& p : joined) {
    if (glue && !isSpace(p.text.front())) {
      units.back().text += p.text;
    } else {
      p.space = isSpace(p.text.front());
      units.push_back(std::move(p));
    }
    glue = opensLine(units.back().text.back());
  }
  return units;
}

// The pieces gathered into the text's words: a word that fits the line is one unit; the
// pieces of one that does not stay apart, at the highest cost of a break.
std::vector<Unit> unitsOf(const std::u32string& text, double maxWidth, const MeasureText& width,
                          const FindWords& findWords) {
  std::vector<Unit> pieces = piecesOf(text);
  if (findWords) {
    std::vector<bool> boundary(text.size() + 1, false);
    std::vector<std::size_t> bounds{0};
    for (std::size_t b : findWords(text))
      if (b > bounds.back() && b < text.size()) bounds.push_back(b);
    bounds.push_back(text.size());
    for (std::size_t b : bounds) boundary[b] = true;
    // One Han character standing as a word (被, 里): a break beside it splits a phrase.
    auto single = [&](std::size_t k) {
      return bounds[k + 1] - bounds[k] == 1 && isHan(text[bounds[k]]);
    };
    std::size_t k = 0;  // bounds[k] is the last boundary at or before the piece
    for (Unit& p : pieces) {
      while (k + 1 < bounds.size() && bounds[k + 1] <= p.begin) ++k;
      if (p.begin == 0) continue;
      if (!boundary[p.begin]) {
        p.penalty = kInsideWord;
      } else {
        p.penalty = (single(k - 1) ? kBesideSingle : 0) + (single(k) ? kBesideSingle : 0);
      }
    }
  }
  std::vector<Unit> units;
  for (std::size_t i = 0; i < pieces.size();) {
    std::size_t j = i + 1;
    while (j < pieces.size() && pieces[j].penalty == kInsideWord) ++j;
    Unit word = pieces[i];
    for (std::size_t m = i + 1; m < j; ++m) word.text += pieces[m].text;
    if (j - i > 1 && width(word.text) > maxWidth) {
      for (std::size_t m = i; m < j; ++m) units.push_back(std::move(pieces[m]));
    } else {
      units.push_back(std::move(word));
    }
    i = j;
  }
  for (Unit& u : units) {
    u.letters = lettersIn(u.text);
    u.width = width(u.text);
  }
  return units;
}

struct Range {
  std::size_t begin, end;  // units [begin, end)
};

class Lines {
 public:
  explicit Lines(std::vector<Unit> units) : units_(std::move(units)) {
    std::size_t n = units_.size();
    prefix_.assign(n + 1, 0);
    letters_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      prefix_[i + 1] = prefix_[i] + units_[i].width;
      letters_[i + 1] = letters_[i] + units_[i].letters;
    }
  }

  std::size_t size() const { return units_.size(); }

  // The range without the spaces at its ends.
  Range trimmed(Range r) const {
    while (r.begin < r.end && units_[r.begin].space) ++r.begin;
    while (r.end > r.begin && units_[r.end - 1].space) --r.end;
    return r;
  }
  double width(Range r) const {
    r = trimmed(r);
    return prefix_[r.end] - prefix_[r.begin];
  }
  int letters(Range r) const { return letters_[r.end] - letters_[r.begin]; }
  bool empty(Range r) const {
    r = trimmed(r);
    return r.begin == r.end;
  }
  // The mean width of a character: the scale of what a break's cost weighs against.
  double em() const { return letters_.back() > 0 ? prefix_.back() / letters_.back() : 1.0; }
  // What breaking before unit i costs.
  int penalty(std::size_t i) const { return i == 0 ? 0 : units_[i].penalty; }
  std::u32string text(Range r) const {
    r = trimmed(r);
    std::u32string out;
    for (std::size_t i = r.begin; i < r.end; ++i) out += units_[i].text;
    return out;
  }

 private:
  std::vector<Unit> units_;
  std::vector<double> prefix_;
  std::vector<int> letters_;
};

// Each line as full as it goes, whatever the cost: as few lines as the text can take.
std::vector<Range> fill(const Lines& lines, double maxWidth) {
  std::vector<Range> out;
  Range line{0, 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines.empty(line) && lines.width({line.begin, i + 1}) > maxWidth) {
      out.push_back({line.begin, i});
      line = {i, i};
    }
    line.end = i + 1;
  }
  if (!lines.empty(line)) out.push_back(line);
  return out;
}

// `count` lines with as few lone characters as can be, then as few breaks inside words as
// can be, then the best by the measure: in filled lines the upper lines as full as they go,
// in balanced ones the widest as narrow as it can be; a break beside a one-character word
// costs as much as an em of width (balanced) or two ems of room on a line (filled). Empty
// when no such breaking fits.
std::vector<Range> arrange(const Lines& lines, std::size_t count, double maxWidth, LineFill mode) {
  const double em = lines.em();
  struct Cost {
    int lone = 0;                 // lines holding a single character
    int inside = 0;               // breaks inside a word
    int beside = 0;               // breaks beside a one-character word
    double widest = 0, room = 0;  // room: the sum of the squares of the upper lines' room
  };
  auto score = [&](const Cost& c) {
    return mode == LineFill::kBalanced ? c.widest + c.beside * em : c.room + c.beside * 4 * em * em;
  };
  auto better = [&](const Cost& a, const Cost& b) {
    if (a.lone != b.lone) return a.lone < b.lone;
    if (a.inside != b.inside) return a.inside < b.inside;
    return score(a) < score(b) - 1e-9;
  };
  const std::size_t n = lines.size();
  // best[j][i]: the best breaking of units [0, i) into j lines; from[j][i] where its last
  // line begins.
  std::vector<std::vector<std::optional<Cost>>> best(count + 1,
                                                     std::vector<std::optional<Cost>>(n + 1));
  std::vector<std::vector<std::size_t>> from(count + 1, std::vector<std::size_t>(n + 1, 0));
  best[0][0] = Cost{};
  for (std::size_t j = 1; j <= count; ++j) {
    for (std::size_t i = 1; i <= n; ++i) {
      if (j == count && i != n) continue;
      for (std::size_t k = j - 1; k < i; ++k) {
        Range r{k, i};
        if (!best[j - 1][k] || lines.empty(r)) continue;
        Range t = lines.trimmed(r);
        double w = lines.width(r);
        if (w > maxWidth && t.end - t.begin > 1) continue;
        Cost c = *best[j - 1][k];
        const int penalty = lines.penalty(k);
        c.lone += lines.letters(r) <= 1 ? 1 : 0;
        if (penalty >= kInsideWord) {
          ++c.inside;
        } else {
          c.beside += penalty;
        }
        c.widest = std::max(c.widest, w);
        if (j < count) c.room += std::max(0.0, maxWidth - w) * std::max(0.0, maxWidth - w);
        // On a tie the later break wins: the upper line the longer, as a reader expects.
        if (!best[j][i] || !better(*best[j][i], c)) best[j][i] = c, from[j][i] = k;
      }
    }
  }
  if (!best[count][n]) return {};
  std::vector<Range> out(count);
  std::size_t end = n;
  for (std::size_t j = count; j >= 1; --j) {
    out[j - 1] = {from[j][end], end};
    end = from[j][end];
  }
  return out;
}

}  // namespace

bool closesLine(char32_t c) {
  return kClosing.find(c) != std::u32string_view::npos;
}

bool opensLine(char32_t c) {
  return kOpening.find(c) != std::u32string_view::npos;
}

std::vector<std::u32string> breakLines(const std::u32string& text, double maxWidth,
                                       const MeasureText& width, LineFill mode,
                                       const FindWords& words) {
  Lines lines(unitsOf(text, maxWidth, width, words));
  std::vector<Range> ranges = fill(lines, maxWidth);
  if (!ranges.empty()) {
    std::vector<Range> better = arrange(lines, ranges.size(), maxWidth, mode);
    if (!better.empty()) ranges = std::move(better);
  }
  std::vector<std::u32string> out;
  for (const Range& r : ranges) out.push_back(lines.text(r));
  return out;
}

}  // namespace shici::text
