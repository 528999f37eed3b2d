/*
 * Turns a JSON block description into a BlockDesc and back, and decodes the UTF-8 that both the
 * checks and other callers need. parseBlock works down from block to paragraph to tab stops and
 * runs. Each level stops at the first error and hands false up, while the place, counted from 1,
 * is built on the way down, as in "paragraph 2 run 1: text too long". blockToJson writes the same
 * keys that the parser reads, so a block that passed the checks can be read back.
 */
#include "runtime/text/text.h"

#include <cmath>
#include <exception>

namespace shici::text {

namespace {

// Limits well beyond any page, so that a damaged description cannot ask for absurd work.
constexpr double kMaxExtent = 100000;
constexpr double kMaxSize = 2000;
constexpr std::size_t kMaxParagraphs = 1000;
// Runs and tabs are counted per paragraph, while the byte limit below is for the whole block.
constexpr std::size_t kMaxRuns = 1000;
constexpr std::size_t kMaxTabs = 1000;
constexpr std::size_t kMaxTextBytes = 100000;  // of one block, all its runs together

// Returns false so that a caller can report and leave in one statement. A null `error` just drops
// the message.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Reads an optional number; false (with a reason) if present but not a finite number in range.
bool number(const nlohmann::json& j, const char* key, double lo, double hi, double* out,
            const std::string& where, std::string* error, bool required = false) {
  auto it = j.find(key);
  if (it == j.end()) {
    if (required) return fail(error, where + ": missing \"" + key + "\"");
    // An absent optional key leaves `*out` alone, so the default written in the struct stands,
    // such as 100 for a run's lineHeight.
    return true;
  }
  if (!it->is_number()) return fail(error, where + ": \"" + key + "\" is not a number");
  double v = it->get<double>();
  // NaN compares false with both bounds, so it needs the isfinite test to be caught. The bounds
  // themselves are accepted.
  if (!std::isfinite(v) || v < lo || v > hi)
    return fail(error, where + ": \"" + key + "\" is out of range");
  *out = v;
  return true;
}

// Fills `run` as it checks, so after a failure it is half filled and the caller has to drop it.
bool parseRun(const nlohmann::json& j, Run* run, const std::string& where, std::string* error) {
  if (!j.is_object()) return fail(error, where + " is not an object");
  auto text = j.find("text");
  if (text == j.end() || !text->is_string()) return fail(error, where + ": \"text\" missing");
  run->text = text->get<std::string>();
  // Tested before decoding, which sets aside four bytes for each byte of text.
  if (run->text.size() > kMaxTextBytes) return fail(error, where + ": text too long");
  // Decoded only to be checked: the run keeps its UTF-8 bytes.
  std::u32string cps;
  if (!decodeUtf8(run->text, &cps)) return fail(error, where + ": text is not valid UTF-8");
  for (char32_t c : cps) {
    // A paragraph is one line: line breaks belong between paragraphs, not inside a run.
    if ((c < 0x20 && c != U'\t') || c == 0x7f || c == 0x2028 || c == 0x2029)
      return fail(error, where + ": text holds a control character");
  }
  auto family = j.find("family");
  if (family == j.end() || !family->is_string() || family->get<std::string>().empty())
    return fail(error, where + ": \"family\" missing");
  run->family = family->get<std::string>();
  // The name has only to be valid UTF-8 here. Whether a font of that name is registered is asked
  // later, by TextBlock::layout.
  std::u32string unused;
  if (!decodeUtf8(run->family, &unused)) return fail(error, where + ": family is not UTF-8");
  // The chain stops at the first failure, so `error` keeps that reason. Only the size is required,
  // and its lower bound of 0.01 keeps it above zero.
  return number(j, "size", 0.01, kMaxSize, &run->size, where, error, true) &&
         number(j, "tracking", -100, 1000, &run->tracking, where, error) &&
         number(j, "lineHeight", 0, 10000, &run->lineHeight, where, error) &&
         number(j, "horizontalScale", 25, 400, &run->horizontalScale, where, error);
}

bool parseParagraph(const nlohmann::json& j, Paragraph* p, const std::string& where,
                    std::string* error) {
  if (!j.is_object()) return fail(error, where + " is not an object");
  // All three may be negative, and each stays 0 when its key is absent.
  if (!number(j, "startIndent", -kMaxExtent, kMaxExtent, &p->startIndent, where, error) ||
      !number(j, "firstLineIndent", -kMaxExtent, kMaxExtent, &p->firstLineIndent, where, error) ||
      !number(j, "spaceAfter", -kMaxExtent, kMaxExtent, &p->spaceAfter, where, error))
    return false;
  // The key may be left out, but if present it must hold a list. "runs" further down is required,
  // though its list may be empty.
  if (auto tabs = j.find("tabs"); tabs != j.end()) {
    if (!tabs->is_array() || tabs->size() > kMaxTabs)
      return fail(error, where + ": \"tabs\" is not a list");
    for (std::size_t i = 0; i < tabs->size(); ++i) {
      const auto& t = (*tabs)[i];
      std::string at = where + " tab " + std::to_string(i + 1);
      if (!t.is_object()) return fail(error, at + " is not an object");
      TabStop stop;
      auto align = t.find("align");
      if (align == t.end() || !align->is_string()) return fail(error, at + ": \"align\" missing");
      if (*align == "centre") {
        stop.align = TabStop::Align::kCentre;
      } else if (*align == "start") {
        stop.align = TabStop::Align::kStart;
      } else {
        return fail(error, at + ": \"align\" must be \"centre\" or \"start\"");
      }
      if (!number(t, "position", -kMaxExtent, kMaxExtent, &stop.position, at, error, true))
        return false;
      // Stops are kept in the order given; nothing here sorts them by position.
      p->tabs.push_back(stop);
    }
  }
  auto runs = j.find("runs");
  if (runs == j.end() || !runs->is_array() || runs->size() > kMaxRuns)
    return fail(error, where + ": \"runs\" is not a list");
  for (std::size_t i = 0; i < runs->size(); ++i) {
    Run run;
    if (!parseRun((*runs)[i], &run, where + " run " + std::to_string(i + 1), error)) return false;
    p->runs.push_back(std::move(run));
  }
  return true;
}

// Does the parsing proper and may let the JSON library's exceptions out, so it is called through
// parseBlock.
bool parseBlockChecked(const nlohmann::json& j, BlockDesc* out, std::string* error) {
  if (!j.is_object()) return fail(error, "text block is not an object");
  // Built as a local and moved out at the very end, so that `*out` is unchanged when a check
  // fails.
  BlockDesc b;
  auto kind = j.find("kind");
  if (kind == j.end() || !kind->is_string()) return fail(error, "text block: \"kind\" missing");
  if (*kind == "area") {
    b.kind = BlockDesc::Kind::kArea;
  } else if (*kind == "point") {
    b.kind = BlockDesc::Kind::kPoint;
  } else {
    return fail(error, "text block: \"kind\" must be \"area\" or \"point\"");
  }
  // An area must state its width and height. A point text may omit them, and they then stay 0,
  // since its bounds come from the layout.
  bool area = b.kind == BlockDesc::Kind::kArea;
  if (!number(j, "width", 0, kMaxExtent, &b.width, "text block", error, area) ||
      !number(j, "height", 0, kMaxExtent, &b.height, "text block", error, area))
    return false;
  auto paragraphs = j.find("paragraphs");
  if (paragraphs == j.end() || !paragraphs->is_array() || paragraphs->size() > kMaxParagraphs)
    return fail(error, "text block: \"paragraphs\" is not a list");
  std::size_t textBytes = 0;
  for (std::size_t i = 0; i < paragraphs->size(); ++i) {
    Paragraph p;
    if (!parseParagraph((*paragraphs)[i], &p, "paragraph " + std::to_string(i + 1), error))
      return false;
    // parseRun limits a single run only: two runs of 60000 bytes each pass there, and their sum of
    // 120000 is refused here. Testing after each paragraph ends a long list early.
    for (const Run& run : p.runs) textBytes += run.text.size();
    // Laid out, each character takes a hundred bytes and more.
    if (textBytes > kMaxTextBytes) return fail(error, "text block: its text is too long");
    b.paragraphs.push_back(std::move(p));
  }
  *out = std::move(b);
  return true;
}

}  // namespace

bool parseBlock(const nlohmann::json& j, BlockDesc* out, std::string* error) {
  try {
    return parseBlockChecked(j, out, error);
  } catch (const std::exception& e) {
    // The checks above should leave nothing to throw; this keeps a surprise inside.
    return fail(error, std::string("text block: ") + e.what());
  }
}

nlohmann::json blockToJson(const BlockDesc& block) {
  // Made as an array explicitly, because a default json value is null, and an empty list written
  // as null would be refused by the parser. The same goes for `tabs` and `runs`.
  nlohmann::json paragraphs = nlohmann::json::array();
  for (const Paragraph& p : block.paragraphs) {
    nlohmann::json tabs = nlohmann::json::array();
    for (const TabStop& t : p.tabs) {
      // A braced list whose elements are all pairs led by a string becomes a JSON object, not an
      // array.
      tabs.push_back({{"align", t.align == TabStop::Align::kCentre ? "centre" : "start"},
                      {"position", t.position}});
    }
    nlohmann::json runs = nlohmann::json::array();
    for (const Run& r : p.runs) {
      nlohmann::json run = {{"text", r.text},
                            {"family", r.family},
                            {"size", r.size},
                            {"tracking", r.tracking},
                            {"lineHeight", r.lineHeight}};
      // Written only when it differs, so that ordinary runs read as they always have.
      if (r.horizontalScale != 100) run["horizontalScale"] = r.horizontalScale;
      runs.push_back(std::move(run));
    }
    paragraphs.push_back({{"startIndent", p.startIndent},
                          {"firstLineIndent", p.firstLineIndent},
                          {"spaceAfter", p.spaceAfter},
                          {"tabs", std::move(tabs)},
                          {"runs", std::move(runs)}});
  }
  return {{"kind", block.kind == BlockDesc::Kind::kArea ? "area" : "point"},
          {"width", block.width},
          {"height", block.height},
          {"paragraphs", std::move(paragraphs)}};
}

// The lead byte gives the length and the top bits, and each following byte adds six more. E4 B8 AD
// starts as 0x4, becomes 0x138 and ends as 0x4E2D (中). After a failure `*out` holds the characters
// decoded before the bad one.
bool decodeUtf8(std::string_view text, std::u32string* out) {
  out->clear();
  // No character takes less than a byte, so the byte count is enough room.
  out->reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b0 = static_cast<unsigned char>(text[i]);
    int len;
    char32_t cp;
    if (b0 < 0x80) {
      len = 1, cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, cp = b0 & 0x07;
    } else {
      // A continuation byte with no lead, or a byte from 0xF8 up, ends here.
      return false;
    }
    // Must come before the loop, which reads up to `len` - 1 bytes ahead.
    if (i + len > text.size()) return false;
    for (int k = 1; k < len; ++k) {
      auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0
    // with length 2, below 0x80, and is refused as overlong. The upper bound is needed too, as F4
    // 90 80 80 would give 0x110000.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out->push_back(cp);
    i += len;
  }
  return true;
}

std::vector<std::string> familiesOf(const BlockDesc& block) {
  std::vector<std::string> families;
  for (const Paragraph& p : block.paragraphs) {
    for (const Run& r : p.runs) {
      bool seen = false;
      // Names are compared byte for byte, so two spellings that differ only in case count as two
      // families.
      for (const auto& f : families) seen = seen || f == r.family;
      if (!seen) families.push_back(r.family);
    }
  }
  return families;
}

}  // namespace shici::text
