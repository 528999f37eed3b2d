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
  bool space = false;
  int letters = 0;  // characters that are not punctuation or spaces
  double width = 0;
};

int lettersIn(const std::u32string& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](char32_t c) {
    return !isSpace(c) && !closesLine(c) && !opensLine(c);
  }));
}

std::vector<Unit> unitsOf(const std::u32string& text, const MeasureText& width) {
  std::vector<std::u32string> pieces;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i + 1;
    if (isWordPart(text[i])) {
      while (j < text.size() && isWordPart(text[j])) ++j;
    } else if (text[i] == U'…' || text[i] == U'—') {
      while (j < text.size() && text[j] == text[i]) ++j;
    }
    pieces.push_back(text.substr(i, j - i));
    i = j;
  }
  // Closing punctuation joins the piece before it, opening punctuation the piece after it.
  std::vector<std::u32string> joined;
  for (auto& p : pieces) {
    if (!joined.empty() && closesLine(p.front()) && !isSpace(joined.back().back())) {
      joined.back() += p;
    } else {
      joined.push_back(std::move(p));
    }
  }
  std::vector<Unit> units;
  bool glue = false;
  for (auto& p : joined) {
    if (glue && !isSpace(p.front())) {
      units.back().text += p;
    } else {
      Unit u;
      u.text = std::move(p);
      u.space = isSpace(u.text.front());
      units.push_back(std::move(u));
    }
    glue = opensLine(units.back().text.back());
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

// Each line as full as it goes; then a lone last character takes company from the line above.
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
  while (out.size() >= 2 && lines.letters(out.back()) <= 1) {
    Range& above = out[out.size() - 2];
    Range& last = out.back();
    Range shorter = lines.trimmed(above);
    if (shorter.end - shorter.begin < 2) break;
    Range moved{shorter.end - 1, last.end};
    if (lines.letters({shorter.begin, shorter.end - 1}) < 2 || lines.width(moved) > maxWidth) break;
    above.end = shorter.end - 1;
    last.begin = shorter.end - 1;
  }
  return out;
}

// `count` lines whose widest is as narrow as it can be, with as few lone characters as can
// be; empty when no such breaking fits.
std::vector<Range> balance(const Lines& lines, std::size_t count, double maxWidth) {
  struct Cost {
    int lone = 0;  // lines holding a single character
    double widest = 0;
    bool operator<(const Cost& o) const {
      return lone != o.lone ? lone < o.lone : widest < o.widest;
    }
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
      for (std::size_t k = j - 1; k < i; ++k) {
        Range r{k, i};
        if (!best[j - 1][k] || lines.empty(r)) continue;
        Range t = lines.trimmed(r);
        double w = lines.width(r);
        if (w > maxWidth && t.end - t.begin > 1) continue;
        Cost c{best[j - 1][k]->lone + (lines.letters(r) <= 1 ? 1 : 0),
               std::max(best[j - 1][k]->widest, w)};
        // On a tie the later break wins: the upper line the longer, as a reader expects.
        if (!best[j][i] || !(*best[j][i] < c)) best[j][i] = c, from[j][i] = k;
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
                                       const MeasureText& width, LineFill mode) {
  Lines lines(unitsOf(text, width));
  std::vector<Range> ranges = fill(lines, maxWidth);
  if (mode == LineFill::kBalanced && ranges.size() > 1) {
    std::vector<Range> even = balance(lines, ranges.size(), maxWidth);
    if (!even.empty()) ranges = std::move(even);
  }
  std::vector<std::u32string> out;
  for (const Range& r : ranges) out.push_back(lines.text(r));
  return out;
}

}  // namespace shici::text
