#pragma once

// A convenient way to assemble one module file: bitmaps from cairo surfaces, clip symbols
// built placement by placement, buttons from their three looks.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pack/audio/music.h"
#include "pack/modules/module_writer.h"
#include "runtime/sound/sound.h"

namespace shici::pack {

struct Key {
  int frame = 1;
  double x = 0, y = 0;
  double alpha = 1;
  double scale = 1;
  bool easeOut = false;
};

// One clip symbol under construction.
class ClipBuilder {
 public:
  explicit ClipBuilder(int frames = 1) : frames_(frames) {}

  ClipBuilder& frames(int n) {
    frames_ = n;
    return *this;
  }
  int frameCount() const { return frames_; }
  ClipBuilder& label(const std::string& name, int frame);
  ClipBuilder& bindClass(const std::string& name, nlohmann::json params = nlohmann::json::object());
  ClipBuilder& sound(const std::string& name, int frame);
  ClipBuilder& playOnce();
  // Places `symbol` on frames [from, to] with the given keys (at least one).
  ClipBuilder& place(const std::string& symbol, int from, int to, std::vector<Key> keys,
                     const std::string& name = {}, bool visible = true);
  // Shorthand: a still instance at (x, y) on frames [from, to].
  ClipBuilder& put(const std::string& symbol, double x, double y, int from, int to,
                   const std::string& name = {}, bool visible = true);

  nlohmann::json toJson() const;
  const nlohmann::json& placements() const { return placements_; }

 private:
  int frames_;
  nlohmann::json labels_ = nlohmann::json::object();
  std::string class_;
  nlohmann::json params_ = nlohmann::json::object();
  std::string sound_;
  int soundFrame_ = 1;
  bool loop_ = true;
  nlohmann::json placements_ = nlohmann::json::array();
};

// Where a placed bitmap or button lies on the stage over all the frames it shows: the union
// of its boxes at every key. `path` names the placed symbols from the root clip down to it.
struct PlacedBounds {
  std::string path;
  std::string symbol;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width = 0, height = 0;  // the symbol's own size
  // Where it stands at each of its keys (and, in a clip, at each key of the clip), for a
  // picture that moves.
  struct View {
    double x, y, scale;
  };
  std::vector<View> keys;
};

class ModuleBuilder {
 public:
  // A bitmap asset and its bitmap symbol, both named `name`; returns the symbol id.
  // Adding the same name twice keeps the first.
  std::string bitmap(const std::string& name, cairo_surface_t* surface);
  // A button symbol from three look surfaces (up, over, down); hit area = the up look's size.
  std::string button(const std::string& name, cairo_surface_t* up, cairo_surface_t* over,
                     cairo_surface_t* down);
  // A clip symbol.
  std::string clip(const std::string& name, const ClipBuilder& clip);
  // A clip holding one button: a placed clip that reacts to clicks and shows pointer looks.
  std::string buttonClip(const std::string& name, cairo_surface_t* up, cairo_surface_t* over,
                         cairo_surface_t* down);
  // A library sound, stored as Ogg Vorbis at the rate it was made.
  void sound(const std::string& name, const Pcm& pcm);
  void font(const std::string& family, const std::string& file, std::vector<std::uint8_t> ttf);
  void root(const ClipBuilder& clip);

  bool has(const std::string& symbol) const { return symbols_.count(symbol) > 0; }
  // Every bitmap and button `clip` shows, clips opened down to what they hold, in stage
  // coordinates when `clip` is the root.
  std::vector<PlacedBounds> placed(const ClipBuilder& clip) const;
  ModuleWriter& writer() { return writer_; }
  bool write(const std::string& path, std::string* error);
  // Writes the module, throwing std::runtime_error when it cannot.
  void save(const std::string& path);

 private:
  struct Symbol {
    int width = 0, height = 0;            // a bitmap's or a button's size
    nlohmann::json placements = nullptr;  // a clip's
  };
  void collect(const nlohmann::json& placements, const std::string& path, double x, double y,
               double scale, std::vector<PlacedBounds>& out) const;

  ModuleWriter writer_;
  std::map<std::string, Symbol> symbols_;
};

// The lesson's painting and its layers (scene, scene-sized, mist, moving, paper): stored
// lossy, and not part of the interface over it.
bool isPaintingLayer(const std::string& symbol);

int surfaceWidth(cairo_surface_t* s);
int surfaceHeight(cairo_surface_t* s);

}  // namespace shici::pack
