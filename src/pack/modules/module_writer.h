#pragma once

// Writing module files (see docs/module-format.md). Used by the content compiler and by
// tests that make fixtures; the player only reads.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace shici {

// Builds a module file. Used by the content compiler and by tests that make fixtures.
class ModuleWriter {
 public:
  ModuleWriter();

  nlohmann::json& json() { return json_; }  // module.json under construction
  void setRoot(const std::string& symbolId) { json_["root"] = symbolId; }
  void addSymbol(const std::string& id, nlohmann::json symbol) {
    json_["symbols"][id] = std::move(symbol);
  }
  // Assets: bytes as stored (PNG or WebP, Ogg Vorbis, TrueType).
  void addBitmapPng(const std::string& name, std::vector<std::uint8_t> png, int width, int height);
  // A bitmap stored in another form the reader decodes (WebP), its file ending `extension`.
  void addBitmap(const std::string& name, std::vector<std::uint8_t> bytes,
                 const std::string& extension, int width, int height);
  void addSound(const std::string& name, std::vector<std::uint8_t> ogg);
  void addFont(const std::string& family, const std::string& fileName,
               std::vector<std::uint8_t> ttf);
  // Adds any entry as is (for tests that make broken files); stored, or deflated.
  void addRawEntry(const std::string& path, std::vector<std::uint8_t> bytes, bool deflate = false);

  std::vector<std::uint8_t> bytes() const;  // deterministic
  bool writeTo(const std::string& path, std::string* error) const;

 private:
  // Stores an asset's bytes under `file`, or gives the file of the same folder that already
  // holds the same bytes: names that share a file share one decoded asset in the reader.
  std::string storeOnce(const std::string& file, std::vector<std::uint8_t> bytes);

  nlohmann::json json_;
  struct Entry {
    std::string path;
    std::vector<std::uint8_t> bytes;
    bool deflate = false;
  };
  std::vector<Entry> entries_;
};

// PNG bytes of a cairo image surface (for writers).
std::vector<std::uint8_t> encodePng(cairo_surface_t* surface);

}  // namespace shici
