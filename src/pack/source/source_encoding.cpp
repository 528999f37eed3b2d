#include "pack/source/source_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace shici::pack {
namespace {

// Length of the strict UTF-8 sequence at p (no overlong form, no surrogate, nothing past
// U+10FFFF), or 0 when the bytes there are not one.
int sequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = p[0];
  if (b < 0x80) return 1;
  int n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (end - p < n || p[1] < lo || p[1] > hi) return 0;
  for (int i = 2; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return n;
}

// Whether the whole of bytes converts from the named encoding without an error.
bool decodesAs(const char* encoding, std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<char> in(bytes.begin(), bytes.end());
  char* from = in.data();
  std::size_t left = in.size();
  char buffer[4096];
  bool ok = true;
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

// Whether the bytes read as UTF-16 of the given byte order: most NULs on the high byte of
// a unit, as ASCII keys and punctuation give, and no broken surrogate pair.
bool looksLikeUtf16(std::string_view bytes, bool littleEndian) {
  if (bytes.size() % 2 != 0) return false;
  std::size_t high = 0, low = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\0') continue;
    ((i % 2 == 1) == littleEndian ? high : low)++;
  }
  // A lesson file in UTF-16 is mostly keys, pinyin and marks, whose every other byte is NUL;
  // one stray NUL in a UTF-8 file is no such share, whatever its place.
  return high > low && high * 8 >= bytes.size() &&
         decodesAs(littleEndian ? "UTF-16LE" : "UTF-16BE", bytes);
}

std::string looksLike(const char* encoding) {
  return std::string("this file looks like ") + encoding + ", not UTF-8; save it as UTF-8";
}

// The marks an input method types in place of TOML's own, named for the teacher.
const char* fullWidthName(char32_t c) {
  switch (c) {
    case U'\u201C':
    case U'\u201D':
    case U'\uFF02':
      return "a curly or full-width quote; a text goes between straight quotes \"...\"";
    case U'\u2018':
    case U'\u2019':
      return "a curly single quote; a text goes between straight quotes \"...\"";
    case U'\uFF1D':
      return "a full-width equals sign ＝; type = with the input method in English mode";
    case U'\u3000':
      return "a full-width space; type an ordinary space";
    case U'\uFF3B':
    case U'\uFF3D':
    case U'\u3010':
    case U'\u3011':
      return "a full-width bracket; type [ or ] with the input method in English mode";
    case U'\uFF0C':
    case U'\u3001':
      return "a full-width comma; between values type an ordinary comma ,";
    case U'\uFF03':
      return "a full-width number sign; a comment starts with an ordinary #";
    default:
      return nullptr;
  }
}

// Decodes one code point of strict UTF-8 text at p, stepping p past it.
char32_t next(const unsigned char*& p, const unsigned char* end) {
  const int n = std::max(1, sequenceLength(p, end));
  char32_t c = n == 1 ? p[0] : p[0] & (0x7F >> n);
  for (int i = 1; i < n; ++i) c = (c << 6) | (p[i] & 0x3F);
  p += n;
  return c;
}

}  // namespace

std::optional<EncodingProblem> findStructureProblem(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  enum class In { kValue, kComment, kBasic, kLiteral, kMultiBasic, kMultiLiteral } in = In::kValue;
  int line = 1, column = 1, depth = 0;
  EncodingProblem opened;  // where the open string or the deepest bracket began
  auto ahead = [&](std::string_view s) {
    return std::size_t(end - p) >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
  };
  auto problem = [&](int l, int c, std::string what) {
    return std::optional<EncodingProblem>(EncodingProblem{l, c, std::move(what)});
  };
  while (p < end) {
    const int atLine = line, atColumn = column;
    if (in == In::kValue && (ahead("\"\"\"") || ahead("'''"))) {
      in = *p == '"' ? In::kMultiBasic : In::kMultiLiteral;
      opened = {line, column, {}};
      p += 3;
      column += 3;
      continue;
    }
    if ((in == In::kMultiBasic && ahead("\"\"\"")) || (in == In::kMultiLiteral && ahead("'''"))) {
      in = In::kValue;
      p += 3;
      column += 3;
      continue;
    }
    const char32_t c = next(p, end);
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    switch (in) {
      case In::kValue:
        if (c == '#') {
          in = In::kComment;
        } else if (c == '"' || c == '\'') {
          in = c == '"' ? In::kBasic : In::kLiteral;
          opened = {atLine, atColumn, {}};
        } else if (c == '[' || c == '{') {
          if (++depth > kMaxSourceNesting)
            return problem(atLine, atColumn,
                           "lists or tables nested more than " + std::to_string(kMaxSourceNesting) +
                               " deep; a lesson needs no more than three");
        } else if (c == ']' || c == '}') {
          depth = std::max(0, depth - 1);
        } else if (const char* name = fullWidthName(c)) {
          return problem(atLine, atColumn, std::string("outside the quotes there is ") + name);
        }
        break;
      case In::kComment:
        if (c == '\n') in = In::kValue;
        break;
      case In::kBasic:
      case In::kLiteral:
        if (c == '\n' || (c == '\r' && p < end && *p == '\n'))
          return problem(opened.line, opened.column,
                         std::string("the quote ") + (in == In::kBasic ? "\"" : "'") +
                             " opened here is not closed on its line; end the text with " +
                             (in == In::kBasic ? "\"" : "'"));
        if (in == In::kBasic && c == '\\' && p < end && *p != '\n') {
          next(p, end);  // an escaped character, a quote included
          ++column;
        } else if ((in == In::kBasic && c == '"') || (in == In::kLiteral && c == '\'')) {
          in = In::kValue;
        }
        break;
      case In::kMultiBasic:
        if (c == '\\' && p < end && *p == '"') {
          ++p;
          ++column;
        }
        break;
      case In::kMultiLiteral:
        break;
    }
  }
  if (in == In::kBasic || in == In::kLiteral || in == In::kMultiBasic || in == In::kMultiLiteral)
    return problem(opened.line, opened.column,
                   "the quote opened here is never closed; end the text with the same quote");
  return std::nullopt;
}

std::optional<EncodingProblem> findEncodingProblem(std::string_view bytes) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = begin + bytes.size();

  // One pass: where the first offending byte is, and how much of the rest is UTF-8.
  std::optional<EncodingProblem> found;
  unsigned char firstBad = 0;
  int line = 1, column = 1, multibyte = 0, strays = 0;
  for (const unsigned char* p = begin; p < end;) {
    int n = sequenceLength(p, end);
    if (n == 0 || *p == 0) {
      ++strays;
      if (!found) {
        found = EncodingProblem{line, column, {}};
        firstBad = *p;
      }
      n = 1;
    } else if (n > 1) {
      ++multibyte;
    }
    if (*p == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    p += n;
  }
  if (!found) return std::nullopt;

  const bool littleBom = bytes.size() >= 2 && begin[0] == 0xFF && begin[1] == 0xFE;
  const bool bigBom = bytes.size() >= 2 && begin[0] == 0xFE && begin[1] == 0xFF;
  if (littleBom) {
    found->what = looksLike("UTF-16 (little-endian, with a byte-order mark)");
  } else if (bigBom) {
    found->what = looksLike("UTF-16 (big-endian, with a byte-order mark)");
  } else if (looksLikeUtf16(bytes, true)) {
    found->what = looksLike("UTF-16 (little-endian)");
  } else if (looksLikeUtf16(bytes, false)) {
    found->what = looksLike("UTF-16 (big-endian)");
  } else if (firstBad == 0) {
    found->what = "a NUL byte, which a text file never holds; save the file as UTF-8";
  } else if (strays > multibyte && decodesAs("GBK", bytes)) {
    // Mostly not UTF-8 and all of it GBK: saved by an editor whose default is GBK.
    found->what = looksLike("GBK");
  } else if (strays > multibyte && decodesAs("GB18030", bytes)) {
    found->what = looksLike("GB18030");
  } else {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", firstBad);
    found->what = std::string("byte ") + hex + " is not UTF-8; save the file as UTF-8";
  }
  return found;
}

}  // namespace shici::pack
