#pragma once

// A convenient way to assemble one module file: bitmaps from cairo surfaces, clip symbols
// built placement by placement, buttons from their three looks.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pack/music.h"
#include "pack/module_writer.h"
#include "runtime/sound.h"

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
  ModuleWriter& writer() { return writer_; }
  bool write(const std::string& path, std::string* error);
  // Writes the module, throwing std::runtime_error when it cannot.
  void save(const std::string& path);

 private:
  ModuleWriter writer_;
  std::map<std::string, bool> symbols_;
};

int surfaceWidth(cairo_surface_t* s);
int surfaceHeight(cairo_surface_t* s);

}  // namespace shici::pack
