#include "pack/source/words.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "pack/source/lesson.h"
#include "pack/source/pinyin.h"

namespace shici::pack {

WordFinder::WordFinder(std::vector<std::string> lexicon) {
  for (const std::string& word : lexicon)
    if (std::u32string w = codePoints(word); w.size() > 1) lexicon_.push_back(std::move(w));
}

std::vector<std::size_t> WordFinder::operator()(const std::u32string& text) const {
  std::vector<std::size_t> out;
  icu::UnicodeString s = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // An iterator of its own each call: the packer lays out lessons on several threads.
  std::unique_ptr<icu::BreakIterator> words(
      icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
  if (U_SUCCESS(status) && words) {
    words->setText(s);
    int32_t units = 0;
    std::size_t chars = 0;
    for (int32_t at = words->next(); at != icu::BreakIterator::DONE && at < s.length();
         at = words->next()) {
      chars += static_cast<std::size_t>(s.countChar32(units, at - units));
      units = at;
      out.push_back(chars);
    }
  } else {
    // No segmentation data: every character a word, as without a dictionary.
    for (std::size_t i = 1; i < text.size(); ++i) out.push_back(i);
  }
  // No boundary inside a word of the lexicon.
  std::vector<bool> inside(text.size() + 1, false);
  // A particle or a postposition standing alone goes with the word before it (园子里, 伟大的),
  // a passive or object marker with the word after it (被任命, 把它).
  constexpr std::u32string_view kFollows = U"的了着过们里地得吗呢吧", kLeads = U"被把";
  for (std::size_t k = 0; k < out.size(); ++k) {
    const std::size_t b = out[k], before = k > 0 ? out[k - 1] : 0;
    const std::size_t after = k + 1 < out.size() ? out[k + 1] : text.size();
    if (after - b == 1 && kFollows.find(text[b]) != std::u32string_view::npos) inside[b] = true;
    if (b - before == 1 && kLeads.find(text[before]) != std::u32string_view::npos) inside[b] = true;
  }
  for (const std::u32string& word : lexicon_)
    for (std::size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1))
      for (std::size_t k = at + 1; k < at + word.size(); ++k) inside[k] = true;
  // ...and a boundary at each of its ends, where the dictionary had joined it to a neighbour.
  for (const std::u32string& word : lexicon_)
    for (std::size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1))
      for (std::size_t b : {at, at + word.size()})
        if (b > 0 && b < text.size() && !inside[b]) out.push_back(b);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  std::erase_if(out, [&](std::size_t b) { return inside[b]; });
  return out;
}

std::vector<std::string> WordFinder::readLexicon(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    auto last = line.find_last_not_of(" \t\r");
    words.push_back(line.substr(first, last - first + 1));
  }
  return words;
}

}  // namespace shici::pack
