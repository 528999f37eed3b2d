#include "pack/modules/scroll_pages.h"

#include <algorithm>
#include <cstddef>

#include "pack/source/pinyin.h"

namespace shici::pack {

namespace {

// What a page may begin with: a sentence, or a part of one too long for a page.
struct Piece {
  std::u32string text;
  double startMs = 0;
};

bool endsClause(char32_t c) {
  return c == U'，' || c == U'；' || c == U'：' || c == U'、' || c == U',' || c == U';' ||
         c == U':';
}

bool opens(char32_t c) {
  return c == U'“' || c == U'‘' || c == U'「' || c == U'『' || c == U'（' || c == U'《' ||
         c == U'〈';
}

// A closing mark stays with the clause before it.
bool closes(char32_t c) {
  return c == U'”' || c == U'’' || c == U'」' || c == U'』' || c == U'）' || c == U'》' ||
         c == U'〉';
}

class Parting {
 public:
  Parting(const Fonts& fonts, const PageMeasure& measure) : fonts_(fonts), m_(measure) {}

  std::vector<std::string> wrapped(const std::u32string& text) const {
    return wrapText(fonts_, toUtf8(text), m_.size, m_.width);
  }
  int lines(const std::u32string& text) const { return static_cast<int>(wrapped(text).size()); }

  // The sentence whole when it fits a page; else cut after its clause marks, and a clause
  // still too long after every page's worth of lines. Each part is timed by its share of the
  // sentence's characters.
  void add(const Narration::Sentence& s) {
    const std::u32string text = codePoints(s.text);
    if (text.empty()) return;
    std::vector<std::u32string> parts;
    if (lines(text) <= m_.lines) {
      parts.push_back(text);
    } else {
      std::u32string clause;
      int quoted = 0;  // a quotation or an aside is not cut
      for (std::size_t i = 0; i < text.size(); ++i) {
        clause += text[i];
        if (opens(text[i])) ++quoted;
        if (closes(text[i]) && quoted > 0) --quoted;
        bool cut = i + 1 == text.size();
        if (endsClause(text[i]) && quoted == 0) {
          while (i + 1 < text.size() && closes(text[i + 1])) clause += text[++i];
          cut = true;
        }
        if (!cut) continue;
        for (std::u32string& part : pagesOf(clause)) parts.push_back(std::move(part));
        clause.clear();
      }
    }
    std::size_t at = 0;
    for (std::u32string& part : parts) {
      const double share = double(at) / double(text.size());
      at += part.size();
      pieces_.push_back({std::move(part), s.startMs + share * s.lengthMs});
    }
  }

  // The first piece of each page when a page holds at most `cap` lines; empty when a piece
  // alone needs more.
  std::vector<std::size_t> firsts(int cap) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pieces_.size();) {
      std::u32string page = pieces_[i].text;
      if (lines(page) > cap) return {};
      std::size_t j = i + 1;
      for (; j < pieces_.size(); ++j) {
        std::u32string longer = page + pieces_[j].text;
        if (lines(longer) > cap) break;
        page = std::move(longer);
      }
      out.push_back(i);
      i = j;
    }
    return out;
  }

  std::vector<ScrollPage> pages() const {
    if (pieces_.empty()) return {};
    // As few pages as hold the text, then the smallest page that keeps that many: the
    // lines shared out as evenly as the breaks allow.
    std::vector<std::size_t> best = firsts(m_.lines);
    for (int cap = m_.lines - 1; cap >= 1; --cap) {
      std::vector<std::size_t> f = firsts(cap);
      if (f.empty() || f.size() != best.size()) break;
      best = std::move(f);
    }
    std::vector<ScrollPage> out;
    for (std::size_t p = 0; p < best.size(); ++p) {
      const std::size_t end = p + 1 < best.size() ? best[p + 1] : pieces_.size();
      std::u32string text;
      for (std::size_t i = best[p]; i < end; ++i) text += pieces_[i].text;
      double start = p == 0 ? 0.0 : pieces_[best[p]].startMs;
      if (p > 0) start = std::max(start, out.back().startMs + 1);
      out.push_back({wrapped(text), start});
    }
    return out;
  }

 private:
  // A clause in parts of at most a page's lines each.
  std::vector<std::u32string> pagesOf(const std::u32string& clause) const {
    const std::vector<std::string> all = wrapped(clause);
    if (static_cast<int>(all.size()) <= m_.lines) return {clause};
    std::vector<std::u32string> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i % m_.lines == 0) out.emplace_back();
      out.back() += codePoints(all[i]);
    }
    return out;
  }

  const Fonts& fonts_;
  PageMeasure m_;
  std::vector<Piece> pieces_;
};

}  // namespace

std::vector<ScrollPage> scrollPages(const Fonts& fonts,
                                    const std::vector<Narration::Sentence>& sentences,
                                    const PageMeasure& measure) {
  PageMeasure m = measure;
  m.lines = std::max(1, m.lines);
  Parting parting(fonts, m);
  for (const Narration::Sentence& s : sentences) parting.add(s);
  return parting.pages();
}

}  // namespace shici::pack
