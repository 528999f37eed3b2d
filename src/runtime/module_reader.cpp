/*
 * Turns the bytes of a module archive into a checked ModuleData, or into null and one line saying
 * why. A Reader unpacks module.json and then runs its stages in a fixed order: header, assets,
 * symbols, the search for cycles, and the class checks. Each stage relies on what the earlier ones
 * proved, and the first failure ends the read. readModuleFile() loads a file and passes its bytes
 * to readModuleBytes(), which runs a Reader made for that one call.
 */
#include "runtime/module_reader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "runtime/class_registry.h"
#include "runtime/text/text.h"
#include "runtime/zip_archive.h"

namespace shici {

namespace {

// The limits are inclusive, since the checks refuse only what is greater. 256ull << 20 is
// 268435456 bytes, and the `ull` keeps the shift in 64 bits.
constexpr std::uint64_t kMaxArchive = 256ull << 20;
constexpr std::uint64_t kMaxJson = 16ull << 20;
constexpr std::uint64_t kMaxAsset = 64ull << 20;
constexpr std::size_t kMaxSymbols = 20000;
constexpr std::size_t kMaxPlacements = 100000;
constexpr int kMaxFrames = 100000;

using json = nlohmann::json;

// True when `j` is a whole number within lo..hi, both included. Callers test this before
// get<int>(), so the conversion there cannot lose anything as long as the bounds fit an int. A
// number written as 3.0 is a float to the JSON library and is refused.
bool isInt(const json& j, long long lo, long long hi) {
  if (!j.is_number_integer() && !j.is_number_unsigned()) return false;
  // Large unsigned values are capped at 2^62 before the cast. Without the cap 18446744073709551615
  // would turn into -1 and could pass a range that reaches below zero; capped, it stays far above
  // the upper bounds used here.
  long long v =
      j.is_number_unsigned()
          ? static_cast<long long>(std::min<std::uint64_t>(j.get<std::uint64_t>(), 1ull << 62))
          : j.get<long long>();
  return v >= lo && v <= hi;
}

bool isNum(const json& j, double lo, double hi) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  return std::isfinite(v) && v >= lo && v <= hi;
}

// Holds the state of a single read. placements_ only grows and error_ keeps its first message, so
// a second module needs a new Reader. The registry, the error string and runAll are borrowed and
// must outlive it, as must the bytes given to read(), because archive_ goes on reading from them.
class Reader {
 public:
  Reader(const ClassRegistry& classes, std::string* error, const RunAll& runAll)
      : classes_(classes), error_(error), runAll_(runAll) {}

  std::unique_ptr<ModuleData> read(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kMaxArchive) return fail("the file is too large");
    archive_ = ZipArchive::open(bytes, error_);
    if (!archive_) return nullptr;

    auto text = archive_->entry("module.json", kMaxJson, error_);
    if (!text) return nullptr;
    // The last argument turns exceptions off: bad input gives a discarded value, which the next
    // line tests for.
    json j = json::parse(text->begin(), text->end(), nullptr, false);
    if (j.is_discarded()) return fail("module.json is not valid UTF-8 JSON");
    if (!j.is_object()) return fail("module.json is not an object");

    auto data = std::make_unique<ModuleData>();
    // The order matters. symbols() looks up names in the bitmaps and sounds that assets() stored,
    // acyclic() needs each placed symbol to exist, and contracts() hands the registry a module
    // whose references are already resolved. The || stops at the first stage that fails.
    if (!header(j) || !assets(j, *data) || !symbols(j, *data) || !acyclic(*data) ||
        !contracts(*data))
      return nullptr;
    return data;
  }

 private:
  // Keeps the first reason: text that the archive has already written to error_ is not replaced by
  // a later, vaguer one. This needs error_ to start out empty, which readModuleBytes() ensures.
  // The null result lets read() fail in one statement; bad() does the same for the stages that
  // return bool.
  std::unique_ptr<ModuleData> fail(const std::string& why) {
    if (error_->empty()) *error_ = why;
    return nullptr;
  }
  bool bad(const std::string& why) {
    fail(why);
    return false;
  }

  bool header(const json& j) {
    // contains() comes first here and in the later stages because operator[] on a const json
    // object requires the key to be there.
    if (!j.contains("format") || j["format"] != 1) return bad("unsupported format version");
    const json* st = j.contains("stage") ? &j["stage"] : nullptr;
    if (!st || !st->is_object() || st->value("width", 0) != 1920 ||
        st->value("height", 0) != 1080 || st->value("fps", 0) != 24)
      return bad("the stage must be 1920 x 1080 at 24 frames a second");
    if (!j.contains("root") || !j["root"].is_string()) return bad("no root clip");
    return true;
  }

  // Collects asset name -> archive entry from one table of module.json. A missing table is fine
  // and leaves `files` empty; a table with one malformed row fails the module.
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

  bool assets(const json& j, ModuleData& data) {
    std::map<std::string, std::string> bitmaps, sounds, fonts;
    if (!assetTable(j, "bitmaps", &bitmaps) || !assetTable(j, "sounds", &sounds) ||
        !assetTable(j, "fonts", &fonts))
      return false;
    // The archive is read in order (one reader); the assets then decode side by side, which
    // is most of a module's load time.
    std::vector<Asset> assets;
    // The kind follows from which map is being walked, so the pointers are compared. Assets are
    // queued as bitmaps, sounds, then fonts, each by name, and the results are examined in that
    // same order. Which bad asset gets reported therefore does not depend on which decode ended
    // first.
    for (auto* table : {&bitmaps, &sounds, &fonts}) {
      Asset::Kind kind = table == &bitmaps  ? Asset::Kind::kBitmap
                         : table == &sounds ? Asset::Kind::kSound
                                            : Asset::Kind::kFont;
      for (auto& [name, file] : *table) {
        Asset a;
        a.kind = kind;
        a.name = name;
        // Two names may point to the same file: entry() then returns the same shared buffer and
        // inflates it once.
        a.bytes = archive_->entry(file, kMaxAsset, error_);
        if (!a.bytes) return false;
        assets.push_back(std::move(a));
      }
    }
    decodeAssets(assets, runAll_);

    for (Asset& a : assets) {
      switch (a.kind) {
        case Asset::Kind::kBitmap: {
          if (!a.ok) return bad("bitmap '" + a.name + "' is not a readable PNG");
          // The declared size is optional, and each side is compared only when present. The key is
          // sure to exist, since a.name came from this very table.
          const json& decl = j["bitmaps"][a.name];
          if ((decl.contains("width") && decl["width"] != a.image->width()) ||
              (decl.contains("height") && decl["height"] != a.image->height()))
            return bad("bitmap '" + a.name + "' does not have its declared size");
          data.bitmaps[a.name] = std::move(a.image);
          break;
        }
        case Asset::Kind::kSound:
          if (!a.ok) return bad("sound '" + a.name + "' does not decode (" + a.why + ")");
          data.sounds[a.name] = std::move(a.sound);
          break;
        case Asset::Kind::kFont:
          if (!a.ok) return bad("font '" + a.name + "' is not a readable font");
          // A font is stored as its file bytes, unlike a bitmap or sound, whose decoded form is
          // kept. `ok` only gates it here.
          data.fonts[a.name] = std::move(a.bytes);
          break;
      }
    }
    return true;
  }

  // Reads one keyframe into `out`. The frame must lie in from..to and come after `previous`: with
  // a range of 5..10, frames 5, 8, 8 fail at the third because 8 <= 8. Values the JSON leaves out
  // keep what `out` already holds, so the caller passes a fresh Keyframe each time. On failure
  // `out` may be partly filled.
  bool keyframe(const json& k, int from, int to, int previous, Keyframe* out,
                const std::string& where) {
    if (!k.is_object() || !k.contains("frame") || !isInt(k["frame"], from, to))
      return bad(where + ": keyframe outside its range");
    out->frame = k["frame"].get<int>();
    if (out->frame <= previous) return bad(where + ": keyframes out of order");
    // Each row ties a JSON key to its target and its inclusive range, so a new numeric property
    // needs just one more row. The pointers refer into `out`.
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
      if (!k.contains(f.key)) continue;
      if (!isNum(k[f.key], f.lo, f.hi)) return bad(where + ": bad keyframe value '" + f.key + "'");
      *f.value = k[f.key].get<double>();
    }
    if (k.contains("ease")) {
      if (k["ease"] == "out")
        out->easeOut = true;
      else if (k["ease"] != "linear")
        return bad(where + ": unknown easing");
    }
    return true;
  }

  // Fills `c` from one clip's JSON. The frame count is read first because labels, the timeline
  // sound and placements are all checked against 1..c->frames. Placed symbols are not looked up
  // here, as they may come later in the table; symbols() does that once the whole table is read.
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
      if (!s["class"].is_string()) return bad(where + ": class is not a name");
      c->className = s["class"].get<std::string>();
      // An empty class name is accepted and means no class: contracts() skips such a clip.
      if (!c->className.empty() && !classes_.has(c->className))
        return bad(where + ": unknown class '" + c->className + "'");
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
          !data.sounds.count(snd["sound"].get<std::string>()))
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
      // Counted over all clips of the module, not per clip, and before any of this list is built.
      // Clips with 60000 and 50000 placements fail at the second, at 110000.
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
        // Messages name the placement, or its symbol when it has no name, as in "clip 'main'
        // placement 'ball'".
        std::string pw = where + " placement '" + (pl.name.empty() ? pl.symbol : pl.name) + "'";
        if (!p.contains("from") || !p.contains("to") || !isInt(p["from"], 1, c->frames) ||
            !isInt(p["to"], 1, c->frames) || p["from"].get<int>() > p["to"].get<int>())
          return bad(pw + ": frame range off the timeline");
        if (p.contains("visible")) {
          if (!p["visible"].is_boolean()) return bad(pw + ": visible is not true or false");
          pl.visible = p["visible"].get<bool>();
        }
        pl.from = p["from"].get<int>();
        pl.to = p["to"].get<int>();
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

  // Reads the symbol table in two passes: first each symbol by its kind, then the references
  // between them. The second pass must wait for the full table, since a clip or button may name a
  // symbol that is stored after it.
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
        // Only `up` is required. `over` and `down` may stay empty, and the reference pass skips
        // empty looks.
        if (sym.button.up.empty()) return bad("button '" + id + "' has no up look");
        if (s.contains("hit")) {
          const json& h = s["hit"];
          // The four numbers are x, y, width and height; the last two may be zero but not
          // negative.
          if (!h.is_array() || h.size() != 4 || !isNum(h[0], -1e6, 1e6) ||
              !isNum(h[1], -1e6, 1e6) || !isNum(h[2], 0, 1e6) || !isNum(h[3], 0, 1e6))
            return bad("button '" + id + "': bad hit area");
          sym.button.hit =
              Rect{h[0].get<double>(), h[1].get<double>(), h[2].get<double>(), h[3].get<double>()};
        }
      } else if (kind == "bitmap") {
        sym.kind = Symbol::Kind::kBitmap;
        if (!s.contains("bitmap") || !s["bitmap"].is_string() ||
            !data.bitmaps.count(s["bitmap"].get<std::string>()))
          return bad("bitmap symbol '" + id + "' names no bitmap of the module");
        sym.bitmap = s["bitmap"].get<std::string>();
      } else if (kind == "text") {
        sym.kind = Symbol::Kind::kText;
        text::BlockDesc desc;
        std::string why;
        // The block is parsed only to check it: `desc` is dropped and the raw JSON is kept in the
        // symbol. `why` is still empty when the block is absent, hence the fallback text.
        if (!s.contains("block") || !text::parseBlock(s["block"], &desc, &why))
          return bad("text block '" + id + "': " + (why.empty() ? "no block" : why));
        sym.block = s["block"];
      } else {
        return bad("symbol '" + id + "' has unknown kind '" + kind + "'");
      }
      data.symbols.emplace(id, std::move(sym));
    }
    // header() has already made sure that "root" is a string.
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
        for (auto* look : {&sym.button.up, &sym.button.over, &sym.button.down}) {
          if (look->empty()) continue;
          auto it = data.symbols.find(*look);
          // With clips and buttons barred as looks, a button can never lead back to a clip. That
          // is why acyclic() follows clip placements alone.
          if (it == data.symbols.end() || it->second.kind == Symbol::Kind::kClip ||
              it->second.kind == Symbol::Kind::kButton)
            return bad("button '" + id + "' has a look that is not a bitmap or text");
        }
      }
    }
    return true;
  }

  bool acyclic(const ModuleData& data) {
    // Depth-first over clip placements; a clip that places itself, directly or not, would
    // never finish building.
    std::map<std::string, int> state;  // 1 visiting, 2 done
    std::function<bool(const std::string&)> visit = [&](const std::string& id) {
      // The reference stays valid through the recursion below, because inserting into a std::map
      // does not move its other elements.
      int& st = state[id];
      if (st == 2) return true;
      // Meeting a symbol still being visited means the path has closed on itself. If a places b
      // and b places a, visit(a) marks a, visit(b) marks b, and the next visit(a) finds 1 and
      // fails. A symbol placed by two clips is no cycle: it is at 2 by the second time.
      if (st == 1) return false;
      st = 1;
      // at() would throw for an unknown id; symbols() has already refused modules with one.
      const Symbol& s = data.symbols.at(id);
      if (s.kind == Symbol::Kind::kClip)
        for (auto& p : s.clip.placements)
          if (!visit(p.symbol)) return false;
      state[id] = 2;
      return true;
    };
    // Starts from every symbol rather than the root, so a cycle among clips that the root never
    // reaches is refused too.
    for (auto& [id, s] : data.symbols)
      if (!visit(id)) return bad("clip '" + id + "' contains itself");
    return true;
  }

  // Lets the registry check each clip that names a class against the finished module. An empty
  // answer from check() means the clip is accepted; other text becomes the error.
  bool contracts(const ModuleData& data) {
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
  std::unique_ptr<ZipArchive> archive_;
  std::size_t placements_ = 0;
};

}  // namespace

std::unique_ptr<ModuleData> readModuleBytes(const std::vector<std::uint8_t>& bytes,
                                            const ClassRegistry& classes, std::string* error,
                                            const RunAll& runAll) {
  // The reason is gathered in a local string, so the caller may pass a null `error`, and text left
  // in it from before cannot hide the new reason. `error` is written only on failure.
  std::string why;
  auto data = Reader(classes, &why, runAll).read(bytes);
  if (!data && error) *error = why.empty() ? "unreadable" : why;
  return data;
}

std::unique_ptr<ModuleData> readModuleFile(const std::string& path, const ClassRegistry& classes,
                                           std::string* error, const RunAll& runAll) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    if (error) *error = std::filesystem::exists(path) ? "cannot read the file" : "no such file";
    return nullptr;
  }
  // Tested again in read(), but here it stops an oversized file before memory is set aside for it.
  if (size > kMaxArchive) {
    if (error) *error = "the file is too large";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open the file";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(size);
  // A short read sets the stream's fail state, so a file that shrank after its size was taken is
  // refused. An empty file skips the read and goes on with no bytes.
  if (size && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    if (error) *error = "cannot read the file";
    return nullptr;
  }
  auto data = readModuleBytes(bytes, classes, error, runAll);
  // Only modules read from disk get a path here; readModuleBytes() itself does not set one.
  if (data) data->file = path;
  return data;
}

}  // namespace shici
