#pragma once

// Reading and writing module files (.screen): a zip archive with module.json and its
// assets (see docs/module-format.md). Reading validates everything before anything is
// built, so a broken file is refused with one clear reason and never reaches a screen.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/display.h"
#include "runtime/sound.h"

namespace shici {

class ClassRegistry;

struct Keyframe {
  int frame = 1;
  double x = 0, y = 0, sx = 1, sy = 1, rotation = 0, alpha = 1;
  bool easeOut = false;
};

struct Placement {
  std::string name;    // may be empty
  std::string symbol;  // symbol id
  int from = 1, to = 1;
  bool visible = true;         // shown when it enters
  std::vector<Keyframe> keys;  // at least one, sorted, within [from, to]
};

struct ClipSymbol {
  int frames = 1;
  std::map<std::string, int> labels;
  std::string className;  // empty: a plain clip
  nlohmann::json params = nlohmann::json::object();
  std::string sound;  // timeline sound name, empty for none
  int soundFrame = 1;
  bool loop = true;  // false: stays on its last frame instead of passing to frame 1
  std::vector<Placement> placements;

  int labelFrame(const std::string& label) const {
    auto it = labels.find(label);
    return it == labels.end() ? 0 : it->second;
  }
  // Whether a placement named `name` covers `frame`.
  bool places(const std::string& name, int frame) const;
};

struct ButtonSymbol {
  std::string up, over, down;
  std::optional<Rect> hit;
};

struct Symbol {
  enum class Kind { kClip, kButton, kBitmap, kText };
  Kind kind = Kind::kBitmap;
  ClipSymbol clip;
  ButtonSymbol button;
  std::string bitmap;    // kBitmap: bitmap asset name
  nlohmann::json block;  // kText: the block description
};

// Everything a module file holds, validated and with its assets decoded.
struct ModuleData {
  std::string file;  // the path it was read from, for messages
  std::string root;  // root clip symbol id
  std::map<std::string, Symbol> symbols;
  std::map<std::string, std::shared_ptr<const Image>> bitmaps;
  std::map<std::string, std::shared_ptr<const SoundData>> sounds;
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> fonts;

  const ClipSymbol& rootClip() const { return symbols.at(root).clip; }
};

// Reads and validates a module file. On failure returns null and sets `error` to the
// reason (without the file name). Safe on the loader thread.
std::unique_ptr<ModuleData> readModuleFile(const std::string& path, const ClassRegistry& classes,
                                           std::string* error);
std::unique_ptr<ModuleData> readModuleBytes(const std::vector<std::uint8_t>& bytes,
                                            const ClassRegistry& classes, std::string* error);

// Builds a module file. Used by the content compiler and by tests that make fixtures.
class ModuleWriter {
 public:
  ModuleWriter();

  nlohmann::json& json() { return json_; }  // module.json under construction
  void setRoot(const std::string& symbolId) { json_["root"] = symbolId; }
  void addSymbol(const std::string& id, nlohmann::json symbol) {
    json_["symbols"][id] = std::move(symbol);
  }
  // Assets: bytes as stored (PNG, Ogg Vorbis, TrueType).
  void addBitmapPng(const std::string& name, std::vector<std::uint8_t> png, int width, int height);
  void addSound(const std::string& name, std::vector<std::uint8_t> ogg);
  void addFont(const std::string& family, const std::string& fileName,
               std::vector<std::uint8_t> ttf);
  // Adds any entry as is (for tests that make broken files).
  void addRawEntry(const std::string& path, std::vector<std::uint8_t> bytes);

  std::vector<std::uint8_t> bytes() const;  // deterministic
  bool writeTo(const std::string& path, std::string* error) const;

 private:
  nlohmann::json json_;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries_;
};

// PNG bytes of a cairo image surface (for writers).
std::vector<std::uint8_t> encodePng(cairo_surface_t* surface);

}  // namespace shici
