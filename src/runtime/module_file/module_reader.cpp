/*
 * Turns the bytes of a module archive into a ModuleData, or into one message saying why it is
 * refused. A module comes in from a path or from memory; both ways meet in readBytes(), which runs
 * a Reader once and turns exceptions into messages. The Reader opens the archive, parses
 * module.json, and then checks the header, asset tables, symbols, nesting, assets, fonts and class
 * contracts in that order. Later steps lean on what earlier ones proved, and the checks that need
 * only the JSON come before any asset is read. The first failure ends the reading, and its message
 * is the one kept.
 */
#include "runtime/module_file/module_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/stage_format.h"
#include "runtime/module_file/zip_archive.h"
#include "runtime/platform/platform.h"
#include "runtime/text/text.h"

namespace shici {

namespace {

// Checked twice: on the size of an opened file, before memory is taken for it, and again in
// Reader::read() for bytes that came from elsewhere.
constexpr std::uint64_t kMaxArchive = 256ull << 20;
constexpr std::uint64_t kMaxJson = 16ull << 20;
// For one stored entry, inflated. assets() holds the directory's size against it first and then
// gives it to the archive as the limit for the read itself.
constexpr std::uint64_t kMaxAsset = 64ull << 20;
// Decoded pixels, samples and fonts of one module; the largest lesson screen takes 40 MiB.
constexpr std::size_t kMaxDecoded = 160ull << 20;
constexpr std::size_t kMaxSymbols = 20000;
// Counted over all clips together, not for each clip.
constexpr std::size_t kMaxPlacements = 100000;
// Labels, frame ranges and keyframes are all checked against their clip's frame count, so this
// bounds them too and lets every frame number fit an int.
constexpr int kMaxFrames = 100000;
constexpr int kMaxDepth = 64;  // of nested JSON arrays and objects
// Everything inflated from the archive, module.json included, checked against the
// directory's sizes before anything inflates.
constexpr std::uint64_t kMaxInflated = 160ull << 20;
// What building the root makes: symbols nested in symbols (a button in a clip in the root is
// three levels), every instance at once were all its placements on stage together, and of
// those the ones whose keyframes move them at each frame. The lessons use 5, 170 and 10.
constexpr int kMaxNesting = 32;
// The nesting limit alone does not bound this: five levels of clips, each placing the next ten
// times, make 1 + 10 + 100 + 1000 + 10000 = 11111 instances and are refused.
constexpr std::uint64_t kMaxInstances = 10000;
constexpr std::uint64_t kMaxMoving = 2000;
// The text of all its runs together, in UTF-8; laid out, a character takes a hundred bytes
// and more. A lesson's longest screen has a few kilobytes.
constexpr std::size_t kMaxText = 256u << 10;

using json = nlohmann::json;

// Whether a JSON value is an integer from lo to hi, both included. A number written as 1.0 is a
// float to the parser and fails.
bool isInt(const json& j, long long lo, long long hi) {
  if (!j.is_number_integer() && !j.is_number_unsigned()) return false;
  // An unsigned value past the signed range would turn negative in the cast. Held at 2^62 it stays
  // above every upper limit used here, so 18446744073709551615 is refused as too large.
  long long v =
      j.is_number_unsigned()
          ? static_cast<long long>(std::min<std::uint64_t>(j.get<std::uint64_t>(), 1ull << 62))
          : j.get<long long>();
  return v >= lo && v <= hi;
}

// Whether a JSON value is a finite number from lo to hi, both included; integers pass as well as
// fractions.
bool isNum(const json& j, double lo, double hi) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  return std::isfinite(v) && v >= lo && v <= hi;
}

// Whether JSON text nests arrays and objects deeper than `limit`, in one pass over its
// bytes. (Checking while parsing, through the parser's callback, costs time that grows with
// the square of an object's members.) Text that is not JSON is the parser's to refuse.
bool nestsDeeper(const std::vector<std::uint8_t>& text, int limit) {
  // Exactly `limit` levels pass: with a limit of 2, "[[" is let through and the third bracket of
  // "[[[" returns true. Surplus closing brackets take the count below zero, but such text is not
  // JSON and the parser refuses it.
  int depth = 0;
  bool inString = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::uint8_t c = text[k];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets after it are still taken as text.
      if (c == '\\')
        ++k;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Reads one module and is then spent: the asset tables and running totals gather in its members
// and are never reset.
class Reader {
 public:
  // The error string must not be null and must start empty, since fail() writes only into an empty
  // one. The references are kept as they are, so what they name has to outlive the Reader.
  Reader(const ClassRegistry& classes, std::string* error, const RunAll& runAll,
         const std::string& file)
      : classes_(classes), error_(error), runAll_(runAll), file_(file) {}

  std::unique_ptr<ModuleData> read(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kMaxArchive) return fail("the file is too large");
    archive_ = ZipArchive::open(bytes, error_);
    if (!archive_) return nullptr;

    auto text = archive_->entry("module.json", kMaxJson, error_);
    if (!text) return nullptr;
    // Kept because module.json counts towards the total that assets() allows to inflate.
    jsonBytes_ = text->size();
    // Everything later walks the JSON recursively; a deep nest is refused before parsing.
    if (nestsDeeper(*text, kMaxDepth))
      return fail("module.json nests deeper than " + std::to_string(kMaxDepth) + " levels");
    // The last argument turns the parser's exceptions off; broken text comes back as a discarded
    // value, tested next.
    json j = json::parse(text->begin(), text->end(), nullptr, false);
    if (j.is_discarded()) return fail("module.json is not valid UTF-8 JSON");
    if (!j.is_object()) return fail("module.json is not an object");

    auto data = std::make_unique<ModuleData>();
    // The order matters. symbols() looks names up in the asset tables; structure() uses at() on
    // ids that symbols() has proved to exist; fontsDraw() needs the fonts that assets() stores;
    // contracts() hands the classes the filled module. The chain stops at the first false, with
    // the message already set.
    if (!header(j) || !assetTable(j, "bitmaps", &bitmapFiles_) ||
        !assetTable(j, "sounds", &soundFiles_) || !assetTable(j, "fonts", &fontFiles_) ||
        !symbols(j, *data) || !structure(*data) || !assets(j, *data) || !fontsDraw(*data) ||
        !contracts(*data))
      return nullptr;
    return data;
  }

 private:
  // The first message stays: when a call that was given error_ has already written its reason, a
  // later, more general one does not replace it. The null result lets read() return the call
  // directly.
  std::unique_ptr<ModuleData> fail(const std::string& why) {
    if (error_->empty()) *error_ = why;
    return nullptr;
  }
  // fail() for the steps that answer with a bool.
  bool bad(const std::string& why) {
    fail(why);
    return false;
  }

  bool header(const json& j) {
    if (!j.contains("format") || j["format"] != 1) return bad("unsupported format version");
    const json* st = j.contains("stage") ? &j["stage"] : nullptr;
    // Dereferences `st`, which is null without a stage, so the condition below tests the pointer
    // and its type before calling this.
    const auto is = [&](const char* key, int value) {
      return st->contains(key) && isInt((*st)[key], value, value);
    };
    if (!st || !st->is_object() || !is("width", kStageWidth) || !is("height", kStageHeight) ||
        !is("fps", kStageFps))
      return bad("the stage must be " + std::to_string(kStageWidth) + " x " +
                 std::to_string(kStageHeight) + " at " + std::to_string(kStageFps) +
                 " frames a second");
    // Only that it is text; symbols() checks that it names a clip once the symbols are known.
    if (!j.contains("root") || !j["root"].is_string()) return bad("no root clip");
    return true;
  }

  // Collects name to entry for one kind of asset. A missing table is no error and leaves the map
  // empty. Whether the entries exist in the archive is found out in assets().
  bool assetTable(const json& j, const char* key, std::map<std::string, std::string>* files) {
    if (!j.contains(key)) return true;
    const json& t = j[key];
    if (!t.is_object()) return bad(std::string("'") + key + "' is not an object");
    for (auto& [name, v] : t.items()) {
      if (!v.is_object() || !v.contains("file") || !v["file"].is_string())
        return bad(std::string(key) + " '" + name + "' has no file");
      (*files)[name] = v["file"].get<std::string>();
    }
    return true;
  }

  // Each stored file is read and decoded once, however many names share it.
  bool assets(const json& j, ModuleData& data) {
    std::vector<Asset> assets;
    // The kind is part of the key because one entry listed both as a bitmap and as a font has to
    // be decoded in two ways.
    std::map<std::pair<Asset::Kind, std::string>, std::size_t> byFile;
    // Each name with the index of its asset; the array runs parallel to `tables`.
    std::vector<std::pair<std::string, std::size_t>> named[3];  // bitmaps, sounds, fonts
    const std::pair<Asset::Kind, const std::map<std::string, std::string>*> tables[] = {
        {Asset::Kind::kBitmap, &bitmapFiles_},
        {Asset::Kind::kSound, &soundFiles_},
        {Asset::Kind::kFont, &fontFiles_}};
    for (int t = 0; t < 3; ++t) {
      auto [kind, files] = tables[t];
      for (auto& [name, file] : *files) {
        // Names "a" and "b" for one bitmap file: the first inserts index 0 and makes the asset,
        // the second finds index 0 with `fresh` false. Both names then point at the same asset.
        auto [it, fresh] = byFile.emplace(std::pair{kind, file}, assets.size());
        if (fresh) {
          Asset a;
          a.kind = kind;
          a.file = file;
          a.where = file_.empty() ? file : file_ + ": " + file;
          assets.push_back(std::move(a));
        }
        named[t].emplace_back(name, it->second);
      }
    }
    // What the entries inflate to, as the directory says, before any of them inflates: a
    // small file of deflated zeros must not become gigabytes. An entry read twice (under
    // two kinds) is inflated once and counted once.
    std::map<std::string, std::uint64_t> sizes;
    std::uint64_t inflated = jsonBytes_;
    for (const Asset& a : assets) {
      std::uint64_t size = 0;
      if (!sizes.count(a.file)) {
        if (!archive_->inflatedSize(a.file, &size, error_)) return false;
        if (size > kMaxAsset) return bad("entry '" + a.file + "' is too large");
        sizes[a.file] = size;
        inflated += size;
      }
    }
    if (inflated > kMaxInflated)
      return bad("its entries inflate to more than " + std::to_string(kMaxInflated >> 20) + " MiB");
    // The entries are read one after another on this thread; only the decoding below is shared out
    // through runAll_.
    for (Asset& a : assets) {
      a.bytes = archive_->entry(a.file, kMaxAsset, error_);
      if (!a.bytes) return false;
    }
    std::string why;
    // False here means that the assets together do not fit the budget. One that does not decode is
    // marked in its own `ok` and reported below, where its name in the module is known.
    if (!decodeAssets(assets, kMaxDecoded, runAll_, &why)) return bad(why);
    // Summed over assets, not names, so a shared file counts once.
    for (const Asset& a : assets) data.decodedBytes += a.decodedBytes;

    for (auto& [name, k] : named[0]) {
      const Asset& a = assets[k];
      if (!a.ok)
        return bad("bitmap '" + name + "' " +
                   (a.why.empty() ? "is not a readable PNG or WebP" : "is refused: " + a.why));
      // The declared sizes are optional, but one that is given must equal the image's; a value
      // that is not a number never does. The lookup finds its key because `name` came from this
      // same table.
      const json& decl = j["bitmaps"][name];
      if ((decl.contains("width") && decl["width"] != a.image->width()) ||
          (decl.contains("height") && decl["height"] != a.image->height()))
        return bad("bitmap '" + name + "' does not have its declared size");
      data.bitmaps[name] = a.image;
    }
    for (auto& [name, k] : named[1]) {
      const Asset& a = assets[k];
      if (!a.ok) return bad("sound '" + name + "' does not decode (" + a.why + ")");
      data.sounds[name] = a.sound;
    }
    for (auto& [name, k] : named[2]) {
      const Asset& a = assets[k];
      if (!a.ok) return bad("font '" + name + "': " + a.why);
      // What is kept of a font is its stored bytes, the same ones fontsDraw() tries against the
      // text.
      data.fonts[name] = a.bytes;
    }
    return true;
  }

  // Every character that a run of text in the module sets in a font of the module must
  // have a glyph with an outline; a font that draws nothing is refused here rather than
  // showing an empty page.
  bool fontsDraw(const ModuleData& data) {
    std::map<std::string, std::u32string> used;
    std::size_t textBytes = 0;
    // Finds runs at any depth: an object holding both "text" and "family" as strings. It calls
    // itself once per level, which the nesting check made before parsing keeps shallow.
    std::function<void(const json&)> collect = [&](const json& v) {
      if (v.is_array()) {
        for (const json& e : v) collect(e);
      } else if (v.is_object()) {
        auto text = v.find("text"), family = v.find("family");
        const bool run =
            text != v.end() && text->is_string() && family != v.end() && family->is_string();
        // Text in a family that is not among the module's fonts counts towards the limit too,
        // though no font is checked for it here.
        if (run) textBytes += text->get_ref<const std::string&>().size();
        if (run && data.fonts.count(family->get<std::string>())) {
          std::u32string chars;
          if (text::decodeUtf8(text->get<std::string>(), &chars))
            used[family->get<std::string>()] += chars;
        }
        for (const json& e : v) collect(e);
      }
    };
    // Text can sit in the parameters of a clip's class as well as in text blocks, so both are
    // searched.
    for (auto& [id, sym] : data.symbols) {
      if (sym.kind == Symbol::Kind::kText) collect(sym.block);
      if (sym.kind == Symbol::Kind::kClip) collect(sym.clip.params);
    }
    if (textBytes > kMaxText)
      return bad("its text takes more than " + std::to_string(kMaxText >> 10) + " KiB");
    for (auto& [family, chars] : used) {
      // Each character is tried once per font. unique() drops only equal neighbours, hence the
      // sort: "abba" becomes "aabb" and then "ab".
      std::sort(chars.begin(), chars.end());
      chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
      std::string why;
      if (!fontDraws(*data.fonts.at(family), chars, &why))
        return bad("font '" + family + "' cannot set the module's text: " + why);
    }
    return true;
  }

  // Reads one keyframe into `out`, which comes with its defaults. `previous` is the frame of the
  // keyframe before it in the same placement, or 0 for the first.
  bool keyframe(const json& k, int from, int to, int previous, Keyframe* out,
                const std::string& where) {
    if (!k.is_object() || !k.contains("frame") || !isInt(k["frame"], from, to))
      return bad(where + ": keyframe outside its range");
    out->frame = k["frame"].get<int>();
    // Strictly rising: after a keyframe at 5, another at 5 is refused as well as one at 4.
    if (out->frame <= previous) return bad(where + ": keyframes out of order");
    struct Field {
      const char* key;
      double* value;
      double lo, hi;
    } fields[] = {{"x", &out->x, -1e6, 1e6},
                  {"y", &out->y, -1e6, 1e6},
                  {"sx", &out->sx, -1000, 1000},
                  {"sy", &out->sy, -1000, 1000},
                  {"rotation", &out->rotation, -1e6, 1e6},
                  {"alpha", &out->alpha, 0, 1}};
    for (auto& f : fields) {
      // A value left out keeps the default of Keyframe (x 0, sx 1, alpha 1); it is not carried
      // over from the keyframe before.
      if (!k.contains(f.key)) continue;
      if (!isNum(k[f.key], f.lo, f.hi)) return bad(where + ": bad keyframe value '" + f.key + "'");
      *f.value = k[f.key].get<double>();
    }
    if (k.contains("ease")) {
      // A JSON value that is not a string equals neither word, so it ends as an unknown easing.
      // "linear" leaves easeOut false.
      if (k["ease"] == "out")
        out->easeOut = true;
      else if (k["ease"] != "linear")
        return bad(where + ": unknown easing");
    }
    return true;
  }

  // Fills a ClipSymbol from its JSON. The frame count is read first because labels, timeline sound
  // and placements are checked against it. Placed symbols are not looked up here: they may stand
  // later in the JSON, so symbols() does that at its end.
  bool clip(const std::string& id, const json& s, const ModuleData& data, ClipSymbol* c) {
    std::string where = "clip '" + id + "'";
    if (!s.contains("frames") || !isInt(s["frames"], 1, kMaxFrames))
      return bad(where + ": bad frame count");
    c->frames = s["frames"].get<int>();
    if (s.contains("labels")) {
      if (!s["labels"].is_object()) return bad(where + ": labels are not an object");
      for (auto& [label, f] : s["labels"].items()) {
        if (!isInt(f, 1, c->frames)) return bad(where + ": label '" + label + "' off the timeline");
        c->labels[label] = f.get<int>();
      }
    }
    if (s.contains("class")) {
      if (!s["class"].is_string() || s["class"].get<std::string>().empty())
        return bad(where + ": class is not a name");
      c->className = s["class"].get<std::string>();
      // Only that the class exists; whether the clip gives it what it needs is asked in
      // contracts().
      if (!classes_.has(c->className)) return bad(where + ": unknown class '" + c->className + "'");
    }
    if (s.contains("loop")) {
      if (!s["loop"].is_boolean()) return bad(where + ": loop is not true or false");
      c->loop = s["loop"].get<bool>();
    }
    if (s.contains("params")) {
      if (!s["params"].is_object()) return bad(where + ": params are not an object");
      c->params = s["params"];
    }
    if (s.contains("sound")) {
      const json& snd = s["sound"];
      if (!snd.is_object() || !snd.contains("sound") || !snd["sound"].is_string() ||
          !soundFiles_.count(snd["sound"].get<std::string>()))
        return bad(where + ": timeline sound not in the module");
      c->sound = snd["sound"].get<std::string>();
      if (snd.contains("frame")) {
        if (!isInt(snd["frame"], 1, c->frames))
          return bad(where + ": timeline sound off the timeline");
        c->soundFrame = snd["frame"].get<int>();
      }
    }
    if (s.contains("placements")) {
      const json& ps = s["placements"];
      if (!ps.is_array()) return bad(where + ": placements are not a list");
      // Added before the list is walked, so clips of 60000 and 50000 placements are refused at the
      // second one, before any of its placements is built.
      placements_ += ps.size();
      if (placements_ > kMaxPlacements) return bad("too many placements");
      for (const json& p : ps) {
        Placement pl;
        if (!p.is_object() || !p.contains("symbol") || !p["symbol"].is_string())
          return bad(where + ": placement without a symbol");
        pl.symbol = p["symbol"].get<std::string>();
        if (p.contains("name")) {
          if (!p["name"].is_string()) return bad(where + ": placement name is not text");
          pl.name = p["name"].get<std::string>();
        }
        std::string pw = where + " placement '" + (pl.name.empty() ? pl.symbol : pl.name) + "'";
        // The range tests come first in the condition, so get<int>() sees only integers that fit.
        // Equal ends are allowed and give a placement of one frame.
        if (!p.contains("from") || !p.contains("to") || !isInt(p["from"], 1, c->frames) ||
            !isInt(p["to"], 1, c->frames) || p["from"].get<int>() > p["to"].get<int>())
          return bad(pw + ": frame range off the timeline");
        if (p.contains("visible")) {
          if (!p["visible"].is_boolean()) return bad(pw + ": visible is not true or false");
          pl.visible = p["visible"].get<bool>();
        }
        pl.from = p["from"].get<int>();
        pl.to = p["to"].get<int>();
        // Placement promises at least one keyframe. It need not stand on the first frame: in a
        // range of 10 to 20, a single one at 15 passes.
        if (!p.contains("keys") || !p["keys"].is_array() || p["keys"].empty())
          return bad(pw + ": no keyframes");
        // Frames count from 1, so 0 lets the first keyframe pass the order test whatever its
        // frame.
        int previous = 0;
        for (const json& k : p["keys"]) {
          Keyframe kf;
          if (!keyframe(k, pl.from, pl.to, previous, &kf, pw)) return false;
          previous = kf.frame;
          pl.keys.push_back(kf);
        }
        c->placements.push_back(std::move(pl));
      }
    }
    return true;
  }

  // Works in two passes: each symbol is built and checked by itself, then the references between
  // them are followed, since a symbol may name one that comes after it.
  bool symbols(const json& j, ModuleData& data) {
    if (!j.contains("symbols") || !j["symbols"].is_object()) return bad("no symbols");
    const json& all = j["symbols"];
    if (all.size() > kMaxSymbols) return bad("too many symbols");
    for (auto& [id, s] : all.items()) {
      if (!s.is_object() || !s.contains("kind") || !s["kind"].is_string())
        return bad("symbol '" + id + "' has no kind");
      Symbol sym;
      std::string kind = s["kind"].get<std::string>();
      if (kind == "clip") {
        sym.kind = Symbol::Kind::kClip;
        if (!clip(id, s, data, &sym.clip)) return false;
      } else if (kind == "button") {
        sym.kind = Symbol::Kind::kButton;
        for (auto [key, field] :
             {std::pair{"up", &sym.button.up}, std::pair{"over", &sym.button.over},
              std::pair{"down", &sym.button.down}}) {
          if (!s.contains(key)) continue;
          if (!s[key].is_string()) return bad("button '" + id + "': look is not a symbol id");
          *field = s[key].get<std::string>();
        }
        // The other two looks may be left out and then stay empty. An up look given as empty text
        // is refused like a missing one.
        if (sym.button.up.empty()) return bad("button '" + id + "' has no up look");
        if (s.contains("hit")) {
          // Four numbers, of which the last two may be zero but not negative.
          const json& h = s["hit"];
          if (!h.is_array() || h.size() != 4 || !isNum(h[0], -1e6, 1e6) ||
              !isNum(h[1], -1e6, 1e6) || !isNum(h[2], 0, 1e6) || !isNum(h[3], 0, 1e6))
            return bad("button '" + id + "': bad hit area");
          sym.button.hit =
              Rect{h[0].get<double>(), h[1].get<double>(), h[2].get<double>(), h[3].get<double>()};
        }
      } else if (kind == "bitmap") {
        sym.kind = Symbol::Kind::kBitmap;
        if (!s.contains("bitmap") || !s["bitmap"].is_string() ||
            !bitmapFiles_.count(s["bitmap"].get<std::string>()))
          return bad("bitmap symbol '" + id + "' names no bitmap of the module");
        sym.bitmap = s["bitmap"].get<std::string>();
      } else if (kind == "text") {
        sym.kind = Symbol::Kind::kText;
        // Parsed only to find out whether it is valid. The symbol keeps the JSON block, which
        // fontsDraw() searches for its runs.
        text::BlockDesc desc;
        std::string why;
        if (!s.contains("block") || !text::parseBlock(s["block"], &desc, &why))
          return bad("text block '" + id + "': " + (why.empty() ? "no block" : why));
        sym.block = s["block"];
      } else {
        return bad("symbol '" + id + "' has unknown kind '" + kind + "'");
      }
      data.symbols.emplace(id, std::move(sym));
    }
    // header() has shown that this is a string.
    data.root = j["root"].get<std::string>();
    auto root = data.symbols.find(data.root);
    if (root == data.symbols.end() || root->second.kind != Symbol::Kind::kClip)
      return bad("the root '" + data.root + "' is not a clip symbol");
    // References between symbols.
    for (auto& [id, sym] : data.symbols) {
      if (sym.kind == Symbol::Kind::kClip) {
        for (auto& p : sym.clip.placements)
          if (!data.symbols.count(p.symbol))
            return bad("clip '" + id + "' places unknown symbol '" + p.symbol + "'");
      } else if (sym.kind == Symbol::Kind::kButton) {
        // Looks are bitmaps or text, which contain nothing, so a button ends a branch one level
        // below itself and a cycle can run only through clips.
        for (auto* look : {&sym.button.up, &sym.button.over, &sym.button.down}) {
          if (look->empty()) continue;
          auto it = data.symbols.find(*look);
          if (it == data.symbols.end() || it->second.kind == Symbol::Kind::kClip ||
              it->second.kind == Symbol::Kind::kButton)
            return bad("button '" + id + "' has a look that is not a bitmap or text");
        }
      }
    }
    return true;
  }

  // The symbols nest without a cycle, and what the root builds stays within the limits on
  // nesting and instances. Walked with a stack of its own: a chain of thousands of symbols
  // must not run the thread's stack out.
  bool structure(const ModuleData& data) {
    // The totals cover the symbol and all below it, and are final once state is 2. Bitmaps and
    // text keep the starting values: one level, one instance, nothing moving.
    struct Node {
      // The symbols it builds, with whether its keyframes move each one.
      std::vector<std::pair<std::string_view, bool>> kids;
      int state = 0;  // 1 on the walk's path, 2 done
      std::uint64_t depth = 1, instances = 1, moving = 0;
    };
    // The views point into the ids and placements of `data`, which stays unchanged while they are
    // in use.
    std::map<std::string_view, Node> nodes;
    for (auto& [id, s] : data.symbols) {
      Node& n = nodes[id];
      // One entry per placement, so a symbol placed twice counts twice. A single keyframe holds it
      // still; two or more count as moving.
      if (s.kind == Symbol::Kind::kClip)
        for (auto& p : s.clip.placements) n.kids.emplace_back(p.symbol, p.keys.size() > 1);
      if (s.kind == Symbol::Kind::kButton)
        for (auto* look : {&s.button.up, &s.button.over, &s.button.down})
          if (!look->empty()) n.kids.emplace_back(*look, false);
    }
    // Keeps the sums from wrapping round: clips that each place the next ten times would, over 21
    // levels, make some 1.1 x 10^20 instances, more than 64 bits hold. The cap lies far above both
    // limits, so a capped total is still refused.
    const auto capped = [](std::uint64_t v) { return std::min<std::uint64_t>(v, 1ull << 40); };
    // Starts from every symbol, not just the root, so a cycle that the root never reaches is
    // refused too. Symbols finished in an earlier walk are skipped, and each is walked once
    // however often it is placed.
    for (auto& [start, first] : nodes) {
      if (first.state == 2) continue;
      std::vector<std::pair<Node*, std::size_t>> path{{&first, 0}};  // node, next child
      first.state = 1;
      while (!path.empty()) {
        auto& [node, next] = path.back();
        const auto& kids = node->kids;
        if (next < kids.size()) {
          Node& child = nodes.at(kids[next++].first);
          // A child still on the path is an ancestor of this node, or the node itself: the cycle
          // is closed.
          if (child.state == 1) {
            std::string id(kids[next - 1].first);
            return bad("clip '" + id + "' contains itself");
          }
          if (child.state == 0) {
            child.state = 1;
            // May move the vector's storage, after which `node` and `next` refer to nothing; the
            // loop goes round at once and takes them afresh.
            path.emplace_back(&child, 0);
          }
          continue;
        }
        // All children are done here, so their totals are final. A button with up and over looks
        // has depth 2 and 3 instances; a clip placing it twice, once with two keyframes, gets
        // depth 3, 1 + 3 + 3 = 7 instances and 1 moving.
        for (auto& [id, moves] : kids) {
          const Node& child = nodes.at(id);
          node->depth = std::max(node->depth, child.depth + 1);
          node->instances = capped(node->instances + child.instances);
          node->moving = capped(node->moving + child.moving + (moves ? 1 : 0));
        }
        node->state = 2;
        path.pop_back();
      }
    }
    // Only what the root builds is held to the limits; symbols outside its reach need only be free
    // of cycles.
    const Node& root = nodes.at(data.root);
    if (root.depth > kMaxNesting)
      return bad("its symbols nest deeper than " + std::to_string(kMaxNesting) + " levels");
    if (root.instances > kMaxInstances)
      return bad("its root builds more than " + std::to_string(kMaxInstances) + " instances");
    if (root.moving > kMaxMoving)
      return bad("more than " + std::to_string(kMaxMoving) + " of its instances move");
    return true;
  }

  bool contracts(const ModuleData& data) {
    // A module is a screen: a root without its class would show and do nothing, covering
    // whatever lies below it.
    if (data.rootClip().className.empty())
      return bad("the root clip '" + data.root + "' has no class");
    // A clip without a class has no contract. For the others the registry sees the clip and the
    // whole module, and an empty answer means that it accepts them.
    for (auto& [id, s] : data.symbols) {
      if (s.kind != Symbol::Kind::kClip || s.clip.className.empty()) continue;
      std::string why = classes_.check(s.clip.className, s.clip, data, id);
      if (!why.empty()) return bad(why);
    }
    return true;
  }

  const ClassRegistry& classes_;
  std::string* error_;
  const RunAll& runAll_;
  const std::string& file_;  // for what is told once it runs; may be empty
  // Opened by read() and kept for assets(), which takes the stored files from it.
  std::unique_ptr<ZipArchive> archive_;
  std::map<std::string, std::string> bitmapFiles_, soundFiles_, fontFiles_;  // name to entry
  // Over all clips read so far.
  std::size_t placements_ = 0;
  std::uint64_t jsonBytes_ = 0;  // inflated
};

}  // namespace

namespace {

std::unique_ptr<ModuleData> readBytes(const std::vector<std::uint8_t>& bytes,
                                      const ClassRegistry& classes, std::string* error,
                                      const RunAll& runAll, const std::string& file) {
  // The Reader needs a string to write to, while the caller's `error` may be null.
  std::string why;
  std::unique_ptr<ModuleData> data;
  try {
    data = Reader(classes, &why, runAll, file).read(bytes);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base, to keep this exact text: the loader compares with
    // it to decide whether to free memory and try again.
    why = kOutOfMemory;
  } catch (const std::exception& e) {
    why = std::string("it cannot be read (") + e.what() + ")";
  }
  // The caller's string is touched only on failure. The fallback word serves a step that failed
  // without leaving a reason.
  if (!data && error) *error = why.empty() ? "unreadable" : why;
  return data;
}

}  // namespace

// With no file name, messages about assets name just the entry, and the result's `file` stays
// empty.
std::unique_ptr<ModuleData> readModuleBytes(const std::vector<std::uint8_t>& bytes,
                                            const ClassRegistry& classes, std::string* error,
                                            const RunAll& runAll) {
  return readBytes(bytes, classes, error, runAll, {});
}

namespace {

// Owns an open file descriptor.
struct Descriptor {
  // Negative while nothing is open; otherwise it is closed on every way out of readRegularFile().
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The file's bytes. It is opened first, without waiting (a FIFO or a device would block),
// and what was opened is then checked: only a regular file within the size limit is read.
bool readRegularFile(const std::string& path, std::vector<std::uint8_t>* bytes,
                     std::string* error) {
  Descriptor d;
  d.fd = platform::openForReading(platform::fromUtf8(path));
  if (d.fd < 0) {
    *error = errno == ENOENT ? "no such file"
                             : std::string("cannot open it (") + std::strerror(errno) + ")";
    return false;
  }
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // path is replaced meanwhile.
  struct stat st;
  if (::fstat(d.fd, &st) != 0) {
    *error = std::string("cannot read it (") + std::strerror(errno) + ")";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxArchive) {
    *error = "the file is too large";
    return false;
  }
  // Sized only after the limit check. An empty file skips the loop and succeeds with no bytes,
  // which leaves the verdict to the archive step.
  bytes->resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // One read may return less than asked: if the first gives 4 of 10 bytes, the next asks for 6 at
  // offset 4.
  while (got < bytes->size()) {
    const ssize_t n = ::read(d.fd, bytes->data() + got, bytes->size() - got);
    // A signal came before anything was read; the same read is made again.
    if (n < 0 && errno == EINTR) continue;
    // Zero means the end came before the size seen at opening. Bytes added since then are not
    // read.
    if (n <= 0) {
      *error = n < 0 ? std::string("cannot read it (") + std::strerror(errno) + ")"
                     : std::string("the file shrank while it was read");
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Running out of memory while the file itself is read gives the same message as in readBytes(), so
// the loader's second try covers both.
std::unique_ptr<ModuleData> readModuleFile(const std::string& path, const ClassRegistry& classes,
                                           std::string* error, const RunAll& runAll) {
  std::string why;
  std::vector<std::uint8_t> bytes;
  try {
    if (!readRegularFile(path, &bytes, &why)) {
      if (error) *error = why;
      return nullptr;
    }
  } catch (const std::bad_alloc&) {
    if (error) *error = kOutOfMemory;
    return nullptr;
  }
  auto data = readBytes(bytes, classes, error, runAll, path);
  // Set only here, after all checks have passed.
  if (data) data->file = path;
  return data;
}

}  // namespace shici
