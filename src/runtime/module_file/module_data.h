#pragma once

// What a module file holds once read: its symbols (clips, buttons, bitmaps, text blocks)
// and its decoded assets. The reader makes it; nothing changes it afterwards.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/display/display.h"
#include "runtime/sound/sound.h"

namespace shici {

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
  bool places(const std::string& name, int frame) const {
    for (auto& p : placements)
      if (p.name == name && frame >= p.from && frame <= p.to) return true;
    return false;
  }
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
  std::size_t decodedBytes = 0;  // of its bitmaps, sounds and fonts

  const ClipSymbol& rootClip() const { return symbols.at(root).clip; }
};

}  // namespace shici
