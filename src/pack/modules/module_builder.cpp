/*
 * Assembles one module file from cairo surfaces, PCM sound, fonts and clip descriptions. A
 * ClipBuilder gathers a clip's placements as JSON; ModuleBuilder hands finished symbols and assets
 * to its ModuleWriter, which holds them until write() or save() puts the archive on disk. Beside
 * the writer, symbols_ keeps each bitmap's and button's size and each clip's placements, so
 * placed() can work out where things lie without reading the module back. placed() knows only
 * symbols already added, so add them before asking for bounds.
 */
#include "pack/modules/module_builder.h"

#include <algorithm>
#include <stdexcept>

#include "pack/audio/ogg_encoder.h"
#include "pack/modules/stored_bitmap.h"

namespace shici::pack {

using nlohmann::json;

// The lesson scene's painted layers (scene, scene-half, scene-faint, ...) and the paper
// texture: washes and brush strokes, no text.
bool isPaintingLayer(const std::string& name) {
  // The scene test matches a prefix, so "scene" and "scene-half" both pass, while the other names
  // must match exactly: "paper-2" does not. bitmap() uses the answer to choose how the pixels are
  // stored, so renaming a layer can change its encoding.
  return name.rfind("scene", 0) == 0 || name == "mist" || name == "moving" || name == "paper";
}

// Cairo returns 0 here for anything but an image surface.
int surfaceWidth(cairo_surface_t* s) {
  return cairo_image_surface_get_width(s);
}
int surfaceHeight(cairo_surface_t* s) {
  return cairo_image_surface_get_height(s);
}

ClipBuilder& ClipBuilder::label(const std::string& name, int frame) {
  labels_[name] = frame;
  return *this;
}

ClipBuilder& ClipBuilder::bindClass(const std::string& name, json params) {
  class_ = name;
  params_ = std::move(params);
  return *this;
}

// A clip carries one sound, so a second call replaces the first.
ClipBuilder& ClipBuilder::sound(const std::string& name, int frame) {
  sound_ = name;
  soundFrame_ = frame;
  return *this;
}

ClipBuilder& ClipBuilder::playOnce() {
  loop_ = false;
  return *this;
}

ClipBuilder& ClipBuilder::place(const std::string& symbol, int from, int to, std::vector<Key> keys,
                                const std::string& name, bool visible) {
  // With no keys given, the symbol stands at the origin from its first frame on.
  if (keys.empty()) keys.push_back(Key{from});
  json p = {{"symbol", symbol}, {"from", from}, {"to", to}};
  if (!name.empty()) p["name"] = name;
  if (!visible) p["visible"] = false;
  json ks = json::array();
  int last = 0;
  for (const Key& k : keys) {
    // Moves each key to the first free frame at or after `from`, so written frames strictly
    // increase and start at 1 or later. With from 3, to 5 and keys at 1, 2 and 9, the first two
    // land on 3 and 4; 9 lies past `to`, which ends the loop and drops that key and those behind
    // it.
    int f = std::max(std::max(k.frame, from), last + 1);
    if (f > to) break;
    last = f;
    json kj = {{"frame", f}, {"x", k.x}, {"y", k.y}};
    // Values at their default are left out of the JSON; collect() reads a missing "sx" as 1.
    if (k.alpha != 1) kj["alpha"] = k.alpha;
    if (k.scale != 1) kj["sx"] = k.scale, kj["sy"] = k.scale;
    if (k.easeOut) kj["ease"] = "out";
    ks.push_back(kj);
  }
  p["keys"] = ks;
  placements_.push_back(p);
  return *this;
}

ClipBuilder& ClipBuilder::put(const std::string& symbol, double x, double y, int from, int to,
                              const std::string& name, bool visible) {
  return place(symbol, from, to, {Key{from, x, y}}, name, visible);
}

json ClipBuilder::toJson() const {
  nlohmann::json j = {{"kind", "clip"}, {"frames", frames_}, {"placements", placements_}};
  // Optional parts appear only when set. Parameters go out only with a class name, and "loop" only
  // when playOnce() turned it off.
  if (!labels_.empty()) j["labels"] = labels_;
  if (!class_.empty()) {
    j["class"] = class_;
    j["params"] = params_;
  }
  if (!sound_.empty()) j["sound"] = {{"sound", sound_}, {"frame", soundFrame_}};
  if (!loop_) j["loop"] = false;
  return j;
}

std::string ModuleBuilder::bitmap(const std::string& name, cairo_surface_t* surface) {
  // A known name returns before the surface is looked at, whatever kind of symbol holds it, since
  // bitmaps, buttons and clips share one set of names.
  if (symbols_.count(name)) return name;
  // Finishes pending cairo drawing before the pixels are read.
  cairo_surface_flush(surface);
  StoredBitmap stored = storedBitmap(surface, isPaintingLayer(name));
  writer_.addBitmap(name, std::move(stored.bytes), stored.extension, surfaceWidth(surface),
                    surfaceHeight(surface));
  writer_.addSymbol(name, {{"kind", "bitmap"}, {"bitmap", name}});
  symbols_[name] = {surfaceWidth(surface), surfaceHeight(surface)};
  return name;
}

std::string ModuleBuilder::button(const std::string& name, cairo_surface_t* up,
                                  cairo_surface_t* over, cairo_surface_t* down) {
  if (symbols_.count(name)) return name;
  // Each look becomes a bitmap symbol of its own, so "play" also takes the names "play-up",
  // "play-over" and "play-down".
  std::string u = bitmap(name + "-up", up);
  std::string o = bitmap(name + "-over", over);
  std::string d = bitmap(name + "-down", down);
  writer_.addSymbol(name, {{"kind", "button"},
                           {"up", u},
                           {"over", o},
                           {"down", d},
                           {"hit", {0, 0, surfaceWidth(up), surfaceHeight(up)}}});
  symbols_[name] = {surfaceWidth(up), surfaceHeight(up)};
  return name;
}

std::string ModuleBuilder::clip(const std::string& name, const ClipBuilder& clip) {
  writer_.addSymbol(name, clip.toJson());
  // Unlike bitmap(), adding a name again replaces the clip. The placements are copied, so later
  // changes to the builder do not reach the symbol. Even an empty clip stores an array here, and
  // that non-null value is how collect() tells clips from bitmaps and buttons.
  symbols_[name] = {0, 0, clip.placements()};
  return name;
}

std::vector<PlacedBounds> ModuleBuilder::placed(const ClipBuilder& clip) const {
  std::vector<PlacedBounds> out;
  collect(clip.placements(), "", 0, 0, 1, out);
  return out;
}

// A placement's box at each key is the symbol's box scaled and moved; between keys it moves
// in a straight line, so the union of the keys' boxes holds every frame's.
void ModuleBuilder::collect(const json& placements, const std::string& path, double x, double y,
                            double scale, std::vector<PlacedBounds>& out) const {
  for (const json& p : placements) {
    const std::string symbol = p["symbol"];
    auto it = symbols_.find(symbol);
    // A symbol that was not added through this builder has no known size and is skipped.
    if (it == symbols_.end()) continue;
    const Symbol& sym = it->second;
    const std::string at = path.empty() ? symbol : path + "/" + symbol;
    for (const json& k : p["keys"]) {
      // Offsets grow by the enclosing scale, sizes by the product of both. A clip at x 100 with
      // scale 0.5, holding a 200 wide bitmap at x 40, puts the bitmap's left edge at 100 + 0.5 *
      // 40 = 120 and its right edge at 120 + 200 * 0.5 = 220.
      const double s = scale * k.value("sx", 1.0);
      const double kx = x + scale * k["x"].get<double>(), ky = y + scale * k["y"].get<double>();
      if (!sym.placements.is_null()) {
        // A clip has no box of its own; its contents are walked once for each of its keys.
        collect(sym.placements, at, kx, ky, s, out);
        continue;
      }
      const double x0 = kx, y0 = ky, x1 = kx + sym.width * s, y1 = ky + sym.height * s;
      // Results are keyed by path, so further keys, and further placements of the same symbol in
      // the same parent, widen one entry instead of adding another.
      auto b =
          std::find_if(out.begin(), out.end(), [&](const PlacedBounds& e) { return e.path == at; });
      if (b == out.end()) {
        out.push_back({at, symbol, x0, y0, x1, y1, sym.width, sym.height, {}});
        // push_back may move the vector's storage, so the iterator is taken afresh.
        b = out.end() - 1;
      } else {
        b->x0 = std::min(b->x0, x0), b->y0 = std::min(b->y0, y0);
        b->x1 = std::max(b->x1, x1), b->y1 = std::max(b->y1, y1);
      }
      b->keys.push_back({kx, ky, s});
    }
  }
}

std::string ModuleBuilder::buttonClip(const std::string& name, cairo_surface_t* up,
                                      cairo_surface_t* over, cairo_surface_t* down) {
  if (symbols_.count(name)) return name;
  // The inner button has its own name, so placed() lists it under a path such as
  // "play/play-button".
  std::string b = button(name + "-button", up, over, down);
  return clip(name, ClipBuilder(1).put(b, 0, 0, 1, 1));
}

void ModuleBuilder::sound(const std::string& name, const Pcm& pcm) {
  std::vector<std::uint8_t> ogg;
  std::string error;
  // On failure this throws before anything reaches the writer.
  if (!encodeOggVorbis(pcm.samples, pcm.channels, pcm.rate, &ogg, &error, 0.3))
    throw std::runtime_error("cannot encode sound '" + name + "': " + error);
  writer_.addSound(name, std::move(ogg));
}

void ModuleBuilder::font(const std::string& family, const std::string& file,
                         std::vector<std::uint8_t> ttf) {
  writer_.addFont(family, file, std::move(ttf));
}

void ModuleBuilder::root(const ClipBuilder& clip) {
  // The root goes to the writer alone and not into symbols_, which is why placed() takes the
  // root's ClipBuilder rather than a name.
  writer_.addSymbol("root", clip.toJson());
  writer_.setRoot("root");
}

bool ModuleBuilder::write(const std::string& path, std::string* error) {
  return writer_.writeTo(path, error);
}

void ModuleBuilder::save(const std::string& path) {
  std::string error;
  if (!write(path, &error)) throw std::runtime_error(error);
}

}  // namespace shici::pack
