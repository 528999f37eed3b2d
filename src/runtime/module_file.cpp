#include "runtime/module_file.h"

#include <ft2build.h>
#include <zip.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "runtime/class_registry.h"
#include "runtime/text/text.h"

namespace shici {

namespace {

constexpr std::uint64_t kMaxArchive = 256ull << 20;
constexpr std::uint64_t kMaxJson = 16ull << 20;
constexpr std::uint64_t kMaxAsset = 64ull << 20;
constexpr std::size_t kMaxSymbols = 20000;
constexpr std::size_t kMaxPlacements = 100000;
constexpr int kMaxFrames = 100000;
constexpr int kFixedTime = 1230768000;  // 2009-01-01, a fixed stamp for reproducible archives

using json = nlohmann::json;

// Owns an open archive.
struct Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

bool readEntry(zip_t* zip, const std::string& name, std::uint64_t limit,
               std::vector<std::uint8_t>* out, std::string* error) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    *error = "missing entry '" + name + "'";
    return false;
  }
  if (st.size > limit) {
    *error = "entry '" + name + "' is too large";
    return false;
  }
  zip_file_t* f = zip_fopen(zip, name.c_str(), 0);
  if (!f) {
    *error = "cannot open entry '" + name + "'";
    return false;
  }
  out->resize(st.size);
  zip_int64_t got = st.size ? zip_fread(f, out->data(), st.size) : 0;
  // A second read proves the entry holds no more than its directory says.
  std::uint8_t extra;
  zip_int64_t more = zip_fread(f, &extra, 1);
  zip_fclose(f);
  if (got < 0 || static_cast<std::uint64_t>(got) != st.size || more != 0) {
    *error = "entry '" + name + "' is damaged";
    return false;
  }
  return true;
}

bool isInt(const json& j, long long lo, long long hi) {
  if (!j.is_number_integer() && !j.is_number_unsigned()) return false;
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

struct PngReader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
  static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
    auto* self = static_cast<PngReader*>(closure);
    if (self->at + length > self->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, self->bytes->data() + self->at, length);
    self->at += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

// A bitmap without transparency is kept without an alpha channel, so that drawing it is a
// plain copy rather than a blend.
cairo_surface_t* opaqueWhereItCan(cairo_surface_t* s) {
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return s;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xFF) return s;
  }
  cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(opaque);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return opaque;
}

std::shared_ptr<const Image> decodePng(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return nullptr;
  PngReader reader{&bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::make_shared<Image>(opaqueWhereItCan(s));
}

bool fontParses(const std::vector<std::uint8_t>& bytes) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return false;
  FT_Face face;
  bool ok =
      FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
  if (ok) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

class Reader {
 public:
  Reader(const ClassRegistry& classes, std::string* error) : classes_(classes), error_(error) {}

  std::unique_ptr<ModuleData> read(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kMaxArchive) return fail("the file is too large");
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (!src) return fail("cannot read the archive");
    Archive ar;
    ar.zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!ar.zip) {
      zip_source_free(src);
      std::string why = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      return fail("not a module archive (" + why + ")");
    }
    zip_error_fini(&ze);
    zip_ = ar.zip;

    std::vector<std::uint8_t> text;
    if (!readEntry(zip_, "module.json", kMaxJson, &text, error_)) return nullptr;
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("module.json is not valid UTF-8 JSON");
    if (!j.is_object()) return fail("module.json is not an object");

    auto data = std::make_unique<ModuleData>();
    if (!header(j) || !assets(j, *data) || !symbols(j, *data) || !acyclic(*data) ||
        !contracts(*data))
      return nullptr;
    return data;
  }

 private:
  std::unique_ptr<ModuleData> fail(const std::string& why) {
    if (error_->empty()) *error_ = why;
    return nullptr;
  }
  bool bad(const std::string& why) {
    fail(why);
    return false;
  }

  bool header(const json& j) {
    if (!j.contains("format") || j["format"] != 1) return bad("unsupported format version");
    const json* st = j.contains("stage") ? &j["stage"] : nullptr;
    if (!st || !st->is_object() || st->value("width", 0) != 1920 ||
        st->value("height", 0) != 1080 || st->value("fps", 0) != 24)
      return bad("the stage must be 1920 x 1080 at 24 frames a second");
    if (!j.contains("root") || !j["root"].is_string()) return bad("no root clip");
    return true;
  }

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
    struct Asset {
      enum Kind { kBitmap, kSound, kFont } kind;
      std::string name;
      std::vector<std::uint8_t> bytes;
      std::shared_ptr<const Image> image;
      std::shared_ptr<const SoundData> sound;
      bool ok = false;
      std::string why;
    };
    std::vector<Asset> assets;
    for (auto* table : {&bitmaps, &sounds, &fonts}) {
      Asset::Kind kind = table == &bitmaps  ? Asset::kBitmap
                         : table == &sounds ? Asset::kSound
                                            : Asset::kFont;
      for (auto& [name, file] : *table) {
        Asset a{kind, name, {}, nullptr, nullptr, false, {}};
        if (!readEntry(zip_, file, kMaxAsset, &a.bytes, error_)) return false;
        assets.push_back(std::move(a));
      }
    }
    auto decode = [](Asset& a) {
      switch (a.kind) {
        case Asset::kBitmap:
          a.image = decodePng(a.bytes);
          a.ok = a.image != nullptr;
          break;
        case Asset::kSound:
          a.sound = decodeSound(a.bytes, &a.why);
          a.ok = a.sound != nullptr;
          break;
        case Asset::kFont:
          a.ok = fontParses(a.bytes);
          break;
      }
    };
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t k; (k = next++) < assets.size();) decode(assets[k]);
    };
    const std::size_t helpers = std::min<std::size_t>(
        assets.size() / 4, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < std::min<std::size_t>(helpers, 3); ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();

    for (Asset& a : assets) {
      switch (a.kind) {
        case Asset::kBitmap: {
          if (!a.ok) return bad("bitmap '" + a.name + "' is not a readable PNG");
          const json& decl = j["bitmaps"][a.name];
          if ((decl.contains("width") && decl["width"] != a.image->width()) ||
              (decl.contains("height") && decl["height"] != a.image->height()))
            return bad("bitmap '" + a.name + "' does not have its declared size");
          data.bitmaps[a.name] = std::move(a.image);
          break;
        }
        case Asset::kSound:
          if (!a.ok) return bad("sound '" + a.name + "' does not decode (" + a.why + ")");
          data.sounds[a.name] = std::move(a.sound);
          break;
        case Asset::kFont:
          if (!a.ok) return bad("font '" + a.name + "' is not a readable font");
          data.fonts[a.name] =
              std::make_shared<const std::vector<std::uint8_t>>(std::move(a.bytes));
          break;
      }
    }
    return true;
  }

  bool keyframe(const json& k, int from, int to, int previous, Keyframe* out,
                const std::string& where) {
    if (!k.is_object() || !k.contains("frame") || !isInt(k["frame"], from, to))
      return bad(where + ": keyframe outside its range");
    out->frame = k["frame"].get<int>();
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
        if (sym.button.up.empty()) return bad("button '" + id + "' has no up look");
        if (s.contains("hit")) {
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
            !data.bitmaps.count(s["bitmap"].get<std::string>()))
          return bad("bitmap symbol '" + id + "' names no bitmap of the module");
        sym.bitmap = s["bitmap"].get<std::string>();
      } else if (kind == "text") {
        sym.kind = Symbol::Kind::kText;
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
      int& st = state[id];
      if (st == 2) return true;
      if (st == 1) return false;
      st = 1;
      const Symbol& s = data.symbols.at(id);
      if (s.kind == Symbol::Kind::kClip)
        for (auto& p : s.clip.placements)
          if (!visit(p.symbol)) return false;
      state[id] = 2;
      return true;
    };
    for (auto& [id, s] : data.symbols)
      if (!visit(id)) return bad("clip '" + id + "' contains itself");
    return true;
  }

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
  zip_t* zip_ = nullptr;
  std::size_t placements_ = 0;
};

}  // namespace

bool ClipSymbol::places(const std::string& name, int frame) const {
  for (auto& p : placements)
    if (p.name == name && frame >= p.from && frame <= p.to) return true;
  return false;
}

std::unique_ptr<ModuleData> readModuleBytes(const std::vector<std::uint8_t>& bytes,
                                            const ClassRegistry& classes, std::string* error) {
  std::string why;
  auto data = Reader(classes, &why).read(bytes);
  if (!data && error) *error = why.empty() ? "unreadable" : why;
  return data;
}

std::unique_ptr<ModuleData> readModuleFile(const std::string& path, const ClassRegistry& classes,
                                           std::string* error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    if (error) *error = std::filesystem::exists(path) ? "cannot read the file" : "no such file";
    return nullptr;
  }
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
  if (size && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    if (error) *error = "cannot read the file";
    return nullptr;
  }
  auto data = readModuleBytes(bytes, classes, error);
  if (data) data->file = path;
  return data;
}

// ---- writer ----

ModuleWriter::ModuleWriter() {
  json_ = {{"format", 1},
           {"stage", {{"width", 1920}, {"height", 1080}, {"fps", 24}}},
           {"root", "root"},
           {"bitmaps", json::object()},
           {"sounds", json::object()},
           {"fonts", json::object()},
           {"symbols", json::object()}};
}

void ModuleWriter::addBitmapPng(const std::string& name, std::vector<std::uint8_t> png, int width,
                                int height) {
  std::string file = "bitmaps/" + name + ".png";
  json_["bitmaps"][name] = {{"file", file}, {"width", width}, {"height", height}};
  addRawEntry(file, std::move(png));
}

void ModuleWriter::addSound(const std::string& name, std::vector<std::uint8_t> ogg) {
  std::string file = "sounds/" + name + ".ogg";
  json_["sounds"][name] = {{"file", file}};
  addRawEntry(file, std::move(ogg));
}

void ModuleWriter::addFont(const std::string& family, const std::string& fileName,
                           std::vector<std::uint8_t> ttf) {
  std::string file = "fonts/" + fileName;
  json_["fonts"][family] = {{"file", file}};
  addRawEntry(file, std::move(ttf));
}

void ModuleWriter::addRawEntry(const std::string& path, std::vector<std::uint8_t> bytes) {
  for (auto& e : entries_) {
    if (e.first == path) {
      e.second = std::move(bytes);
      return;
    }
  }
  entries_.emplace_back(path, std::move(bytes));
}

std::vector<std::uint8_t> ModuleWriter::bytes() const {
  std::string text = json_.dump();
  std::vector<std::uint8_t> out;
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!buffer) return out;
  zip_source_keep(buffer);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
  if (!zip) {
    zip_source_free(buffer);
    return out;
  }
  auto add = [&](const std::string& name, const void* data, std::size_t size, bool compress) {
    zip_source_t* s = zip_source_buffer(zip, data, size, 0);
    zip_int64_t idx = zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(s);
      return;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(idx),
                             compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 9 : 0);
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(idx), kFixedTime, 0);
  };
  bool json_in_raw = false;
  for (auto& e : entries_) json_in_raw |= e.first == "module.json";
  if (!json_in_raw) add("module.json", text.data(), text.size(), true);
  for (auto& e : entries_) add(e.first, e.second.data(), e.second.size(), false);
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    zip_source_free(buffer);
    return out;
  }
  zip_stat_t st;
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    out.resize(st.size);
    zip_int64_t got = zip_source_read(buffer, out.data(), st.size);
    if (got < 0)
      out.clear();
    else
      out.resize(static_cast<std::size_t>(got));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return out;
}

bool ModuleWriter::writeTo(const std::string& path, std::string* error) const {
  auto data = bytes();
  if (data.empty()) {
    if (error) *error = "cannot build the archive";
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(data.data()),
                           static_cast<std::streamsize>(data.size()))) {
      if (error) *error = "cannot write " + path;
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::vector<std::uint8_t> encodePng(cairo_surface_t* surface) {
  std::vector<std::uint8_t> out;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  return out;
}

}  // namespace shici
