#pragma once

// The words of Chinese text, for breaking lines between them: ICU's dictionary segmentation,
// with the courseware's own names and words (孟浩然, 黄鹤楼) kept whole, which a general
// dictionary splits.

#include <string>
#include <vector>

namespace shici::pack {

class WordFinder {
 public:
  // `lexicon`: words that are never split, in UTF-8.
  explicit WordFinder(std::vector<std::string> lexicon = {});

  // The offsets in `text` where one word ends and the next begins, in increasing order.
  std::vector<std::size_t> operator()(const std::u32string& text) const;

  // The lexicon in a text file: one word a line, `#` starting a comment. Throws
  // std::runtime_error naming the file when it cannot be read.
  static std::vector<std::string> readLexicon(const std::string& path);

 private:
  std::vector<std::u32string> lexicon_;
};

}  // namespace shici::pack
