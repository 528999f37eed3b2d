#include "pack/source_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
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
  return high > low && decodesAs(littleEndian ? "UTF-16LE" : "UTF-16BE", bytes);
}

std::string looksLike(const char* encoding) {
  return std::string("this file looks like ") + encoding + ", not UTF-8; save it as UTF-8";
}

}  // namespace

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
