/*
 * Collects a module's description and asset bytes in memory and packs them into a zip archive. The
 * add functions record each asset twice: its bytes in entries_, and under its name in json_ the
 * path that leads to them. bytes() then writes json_ as module.json, followed by the entries in
 * the order they were added, and writeTo() puts the result on disk through a temporary file. An
 * empty result from bytes() means failure. encodePng() stands apart and turns a cairo surface into
 * PNG bytes.
 */
#include "pack/modules/module_writer.h"

#include <zip.h>

#include <filesystem>
#include <fstream>

#include "runtime/module_file/stage_format.h"

namespace shici {

namespace {

constexpr int kFixedTime = 1230768000;  // 2009-01-01, a fixed stamp for reproducible archives

using json = nlohmann::json;

}  // namespace

ModuleWriter::ModuleWriter() {
  // Each section starts as an empty object, so module.json has all of them even when nothing of
  // that kind is added.
  json_ = {{"format", 1},
           {"stage", {{"width", kStageWidth}, {"height", kStageHeight}, {"fps", kStageFps}}},
           {"root", "root"},
           {"bitmaps", json::object()},
           {"sounds", json::object()},
           {"fonts", json::object()},
           {"symbols", json::object()}};
}

void ModuleWriter::addBitmapPng(const std::string& name, std::vector<std::uint8_t> png, int width,
                                int height) {
  addBitmap(name, std::move(png), "png", width, height);
}

void ModuleWriter::addBitmap(const std::string& name, std::vector<std::uint8_t> bytes,
                             const std::string& extension, int width, int height) {
  // The returned path may belong to another name. If "a" and "b" have equal PNG bytes, both
  // entries point to "bitmaps/a.png", yet each keeps its own width and height.
  const std::string file = storeOnce("bitmaps/" + name + "." + extension, std::move(bytes));
  json_["bitmaps"][name] = {{"file", file}, {"width", width}, {"height", height}};
}

void ModuleWriter::addSound(const std::string& name, std::vector<std::uint8_t> ogg) {
  json_["sounds"][name] = {{"file", storeOnce("sounds/" + name + ".ogg", std::move(ogg))}};
}

std::string ModuleWriter::storeOnce(const std::string& file, std::vector<std::uint8_t> bytes) {
  const std::size_t folder = file.find('/');
  for (const Entry& e : entries_)
    if (e.bytes == bytes && e.path.compare(0, folder, file, 0, folder) == 0) return e.path;
  addRawEntry(file, std::move(bytes));
  return file;
}

void ModuleWriter::addFont(const std::string& family, const std::string& fileName,
                           std::vector<std::uint8_t> ttf) {
  std::string file = "fonts/" + fileName;
  // Fonts are filed by file name, not by content: two families giving the same file name share one
  // entry, which holds the bytes added last.
  json_["fonts"][family] = {{"file", file}};
  addRawEntry(file, std::move(ttf));
}

void ModuleWriter::addRawEntry(const std::string& path, std::vector<std::uint8_t> bytes,
                               bool deflate) {
  // Keeps paths unique: adding a path again swaps its bytes and compression but leaves its place
  // in the archive order.
  for (auto& e : entries_) {
    if (e.path == path) {
      e.bytes = std::move(bytes);
      e.deflate = deflate;
      return;
    }
  }
  entries_.push_back({path, std::move(bytes), deflate});
}

std::vector<std::uint8_t> ModuleWriter::bytes() const {
  // libzip does not copy the buffers given to it and reads them only in zip_close(), so this text
  // must live until then, as must the bytes in entries_.
  std::string text = json_.dump();
  std::vector<std::uint8_t> out;
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!buffer) return out;
  // The archive takes over one reference to the buffer and drops it on close or discard. This
  // second one keeps the finished bytes readable afterwards.
  zip_source_keep(buffer);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
  if (!zip) {
    zip_source_free(buffer);
    return out;
  }
  auto add = [&](const std::string& name, const void* data, std::size_t size, bool compress) {
    zip_source_t* s = zip_source_buffer(zip, data, size, 0);
    zip_int64_t idx = zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful add hands the source to the archive; after a failed one it is still ours to
    // free.
    if (idx < 0) {
      zip_source_free(s);
      return;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(idx),
                             compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 9 : 0);
    // Without a fixed time, libzip would stamp the current one and equal modules would differ in
    // their bytes.
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(idx), kFixedTime, 0);
  };
  // A raw entry named module.json takes the place of the generated one, which lets a test supply
  // its own.
  bool json_in_raw = false;
  for (auto& e : entries_) json_in_raw |= e.path == "module.json";
  if (!json_in_raw) add("module.json", text.data(), text.size(), true);
  for (auto& e : entries_) add(e.path, e.bytes.data(), e.bytes.size(), e.deflate);
  // The archive is actually built here. A failed close leaves the zip handle open, so it has to be
  // discarded as well.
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
  // The error code is not checked here, because a missing folder makes opening the file below
  // fail.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Writing beside the target and renaming at the end means a failed write leaves an existing
  // module at `path` untouched.
  std::string tmp = path + ".part";
  {
    // The inner scope closes the stream, and so flushes it, before the rename.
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
  // Cairo delivers the PNG in pieces, and the callback appends each to `out`. The lambda captures
  // nothing so that it can convert to a C function pointer; the vector reaches it through
  // `closure`.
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
