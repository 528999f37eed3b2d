#include "runtime/text/layout.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "runtime/text/font_library.h"

namespace shici::text {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr double kDefaultTabEms = 4;

struct ShapedGlyph {
  std::uint32_t glyph;
  double dx, dy, advance;  // pixels
};

// One character of a paragraph, shaped but not yet placed.
struct Item {
  bool tab = false;
  int font = 0;
  double size = 0;
  double tracking = 0;  // pixels after the character
  double xScale = 1;    // horizontal scale of its glyphs
  std::uint32_t offset = 0;
  char32_t codepoint = 0;
  double advance = 0;
  std::vector<ShapedGlyph> glyphs;
};

char32_t codepointAt(const std::string& text, std::size_t offset) {
  std::u32string cps;
  std::size_t len = 1;
  while (offset + len < text.size() &&
         (static_cast<unsigned char>(text[offset + len]) & 0xC0) == 0x80)
    ++len;
  if (!decodeUtf8(std::string_view(text).substr(offset, len), &cps) || cps.empty()) return 0;
  return cps[0];
}

// The first script of the run that is not shared by all scripts; Latin when there is none.
hb_script_t scriptOf(const std::string& text) {
  std::u32string cps;
  decodeUtf8(text, &cps);
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  for (char32_t c : cps) {
    hb_script_t s = hb_unicode_script(ufuncs, c);
    if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN) return s;
  }
  return HB_SCRIPT_LATIN;
}

class Shaper {
 public:
  Shaper() : buffer_(hb_buffer_create()), language_(hb_language_from_string("zh-CN", -1)) {}
  ~Shaper() { hb_buffer_destroy(buffer_); }
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // Appends the characters of text[start, start + length) of one run; offsets in the
  // paragraph are runOffset + the byte offset in the run.
  void shape(const Font& font, int fontIndex, const Run& run, hb_script_t script,
             std::uint32_t runOffset, std::size_t start, std::size_t length,
             std::vector<Item>* items, bool* missing) {
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, run.text.data(), static_cast<int>(run.text.size()),
                       static_cast<unsigned>(start), static_cast<int>(length));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, script);
    hb_buffer_set_language(buffer_, language_);
    hb_shape(font.hb(), buffer_, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    double scale = run.size / font.unitsPerEm();
    double xScale = run.horizontalScale / 100;
    for (unsigned i = 0; i < count; ++i) {
      if (i == 0 || info[i].cluster != info[i - 1].cluster) {
        Item item;
        item.font = fontIndex;
        item.size = run.size;
        item.tracking = run.tracking / 100 * run.size;
        item.xScale = xScale;
        item.offset = runOffset + info[i].cluster;
        item.codepoint = codepointAt(run.text, info[i].cluster);
        items->push_back(std::move(item));
      }
      Item& item = items->back();
      double advance = pos[i].x_advance * scale * xScale;
      item.glyphs.push_back(
          {info[i].codepoint, pos[i].x_offset * scale * xScale, pos[i].y_offset * scale, advance});
      item.advance += advance;
      if (info[i].codepoint == 0) *missing = true;
    }
  }

 private:
  hb_buffer_t* buffer_;
  hb_language_t language_;
};

int faceIndex(std::vector<std::shared_ptr<const Font>>* faces, std::shared_ptr<const Font> f) {
  for (std::size_t i = 0; i < faces->size(); ++i) {
    if ((*faces)[i] == f) return static_cast<int>(i);
  }
  faces->push_back(std::move(f));
  return static_cast<int>(faces->size()) - 1;
}

// Where a tab at `pen` sends the text after it, whose width is `width`.
double tabTarget(const std::vector<TabStop>& stops, double pen, double width, double size) {
  for (const TabStop& stop : stops) {
    double x = kBlockInset + stop.position;
    if (x > pen + kEpsilon) return stop.align == TabStop::Align::kCentre ? x - width / 2 : x;
  }
  double step = kDefaultTabEms * size;
  return kBlockInset + (std::floor((pen - kBlockInset) / step + kEpsilon) + 1) * step;
}

}  // namespace

Layout layoutBlock(const BlockDesc& block, const FontLibrary& fonts) {
  Layout out;
  Shaper shaper;
  bool area = block.kind == BlockDesc::Kind::kArea;
  double top = kBlockInset;
  double bottom = kBlockInset;
  double right = kBlockInset;

  for (std::size_t pi = 0; pi < block.paragraphs.size(); ++pi) {
    const Paragraph& para = block.paragraphs[pi];
    int paragraph = static_cast<int>(pi);

    // Shape, and take the line's extent above and below the baseline from every run.
    std::vector<Item> items;
    double above = 0, below = 0;
    std::uint32_t runOffset = 0;
    for (const Run& run : para.runs) {
      auto font = fonts.find(run.family);
      if (!font) {
        out = Layout();
        out.error = "font family \"" + run.family + "\" is not registered";
        return out;
      }
      double scale = run.size / font->unitsPerEm();
      double asc = font->ascender() * scale, desc = font->descender() * scale;
      double box = run.size * run.lineHeight / 100;
      double halfLeading = (box - (asc + desc)) / 2;
      above = std::max(above, halfLeading + asc);
      below = std::max(below, halfLeading + desc);

      int index = faceIndex(&out.faces, font);
      hb_script_t script = scriptOf(run.text);
      std::size_t start = 0;
      while (start <= run.text.size()) {
        std::size_t tab = run.text.find('\t', start);
        std::size_t end = tab == std::string::npos ? run.text.size() : tab;
        if (end > start)
          shaper.shape(*font, index, run, script, runOffset, start, end - start, &items,
                       &out.missingGlyphs);
        if (tab == std::string::npos) break;
        Item t;
        t.tab = true;
        t.font = index;
        t.size = run.size;
        t.offset = runOffset + static_cast<std::uint32_t>(tab);
        t.codepoint = U'\t';
        items.push_back(std::move(t));
        start = tab + 1;
      }
      runOffset += static_cast<std::uint32_t>(run.text.size());
    }

    LineMetrics line;
    line.paragraph = paragraph;
    line.top = top;
    line.height = above + below;
    line.baseline = top + above;
    line.start = kBlockInset + para.startIndent + para.firstLineIndent;
    line.end = line.start;

    std::vector<TabStop> stops = para.tabs;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TabStop& a, const TabStop& b) { return a.position < b.position; });

    double pen = line.start;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      const Font& font = *out.faces[item.font];
      double scale = item.size / font.unitsPerEm();
      double asc = font.ascender() * scale, desc = font.descender() * scale;
      ClusterBox box;
      box.paragraph = paragraph;
      box.offset = item.offset;
      box.codepoint = item.codepoint;
      if (item.tab) {
        double width = 0;
        for (std::size_t k = i + 1; k < items.size() && !items[k].tab; ++k)
          width += items[k].advance + items[k].tracking;
        double target = tabTarget(stops, pen, width, item.size);
        box.advanceBox = {pen, line.baseline - asc, std::max(0.0, target - pen), asc + desc};
        out.clusters.push_back(box);
        pen = target;
        continue;
      }
      box.advanceBox = {pen, line.baseline - asc, item.advance, asc + desc};
      for (const ShapedGlyph& g : item.glyphs) {
        PlacedGlyph placed;
        placed.glyph = g.glyph;
        placed.x = pen + g.dx;
        placed.y = line.baseline - g.dy;
        placed.font = item.font;
        placed.size = item.size;
        placed.horizontalScale = item.xScale;
        placed.paragraph = paragraph;
        placed.cluster = item.offset;
        out.glyphs.push_back(placed);
        hb_glyph_extents_t ext{};
        if (hb_font_get_glyph_extents(font.hb(), g.glyph, &ext) && ext.width != 0 &&
            ext.height != 0) {
          double xs = scale * item.xScale;
          Rect ink{placed.x + ext.x_bearing * xs, placed.y - ext.y_bearing * scale, ext.width * xs,
                   -ext.height * scale};
          box.inkBox = box.inkBox.united(ink);
        }
        pen += g.advance;
      }
      out.clusters.push_back(box);
      line.end = pen;
      right = std::max(right, pen);
      if (area && pen > block.width - kBlockInset + kEpsilon) out.wrapped = true;
      pen += item.tracking;
    }

    out.lines.push_back(line);
    bottom = top + line.height;
    top = bottom + para.spaceAfter;
  }

  if (area) {
    out.width = block.width;
    out.height = block.height;
    out.overflows = bottom > block.height - kBlockInset + kEpsilon;
  } else {
    out.width = right + kBlockInset;
    out.height = bottom + kBlockInset;
  }
  return out;
}

}  // namespace shici::text
