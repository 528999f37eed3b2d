// The encoding of a hand-edited source file: UTF-8 is what the TOML reader gets, nothing
// else. A file saved in another encoding is named for what it looks like, so that the
// teacher who saved it knows what to change in the editor.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shici::pack {

struct EncodingProblem {
  int line = 1;      // 1-based, counted at '\n'
  int column = 1;    // 1-based, in characters
  std::string what;  // plain words, ending with the advice to save the file as UTF-8
};

// Nothing when the bytes are strict UTF-8 without a NUL (a byte-order mark and CRLF line
// ends are fine); otherwise where the first offending byte is and what the file looks like:
// UTF-16 with or without a byte-order mark, GBK / GB18030, or UTF-8 with a stray byte.
// The file is never converted: a stray byte in a UTF-8 file, or a file in another
// encoding, often decodes "cleanly" as GB18030 into the wrong characters.
std::optional<EncodingProblem> findEncodingProblem(std::string_view bytes);

// How deep lists and inline tables may nest in a lesson source; a lesson needs three.
inline constexpr int kMaxSourceNesting = 16;

// What the TOML reader should not be handed, in a teacher's words, from strict UTF-8 text:
// a quote never closed, a curly or full-width mark outside the quotes where TOML wants an
// ASCII one, or lists and inline tables nested deeper than kMaxSourceNesting (which the
// reader would follow by recursion until the stack runs out).
std::optional<EncodingProblem> findStructureProblem(std::string_view utf8);

}  // namespace shici::pack
