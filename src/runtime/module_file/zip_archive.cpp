/*
 * Opens a zip archive from a memory buffer through libzip and hands out inflated entries as shared
 * byte buffers. open() makes the libzip handle, which the object then owns until its destructor.
 * inflatedSize() answers from the directory alone; entry() bounds and sizes its read by that
 * answer, then keeps the result in read_ so that a repeated request does not reach libzip.
 */
#include "runtime/module_file/zip_archive.h"

#include <zip.h>

namespace shici {

std::unique_ptr<ZipArchive> ZipArchive::open(const std::vector<std::uint8_t>& bytes,
                                             std::string* error) {
  zip_error_t ze;
  zip_error_init(&ze);
  // The 0 tells libzip not to free the buffer: it reads the caller's bytes in place.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  if (!src) {
    zip_error_fini(&ze);
    *error = "cannot read the archive";
    return nullptr;
  }
  zip_t* zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
  if (!zip) {
    // A failed open leaves the source with the caller. After a successful one the archive owns it,
    // so only this path frees it.
    zip_source_free(src);
    *error = std::string("not a module archive (") + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_error_fini(&ze);
  return std::unique_ptr<ZipArchive>(new ZipArchive(zip));
}

ZipArchive::~ZipArchive() {
  zip_discard(zip_);
}

std::vector<std::string> ZipArchive::names() const {
  std::vector<std::string> out;
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  for (zip_int64_t k = 0; k < n; ++k)
    if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(k), 0))
      out.emplace_back(name);
  return out;
}

bool ZipArchive::inflatedSize(const std::string& name, std::uint64_t* size,
                              std::string* error) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    *error = "missing entry '" + name + "'";
    return false;
  }
  *size = st.size;
  return true;
}

ZipArchive::Bytes ZipArchive::entry(const std::string& name, std::uint64_t limit,
                                    std::string* error) {
  if (auto it = read_.find(name); it != read_.end()) return it->second;
  zip_stat_t st;
  zip_stat_init(&st);
  if (!inflatedSize(name, &st.size, error)) return nullptr;
  // Tested before the buffer is allocated, so an oversized claim in the directory costs no memory.
  if (st.size > limit) {
    *error = "entry '" + name + "' is too large";
    return nullptr;
  }
  zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
  if (!f) {
    *error = "cannot open entry '" + name + "'";
    return nullptr;
  }
  auto out = std::make_shared<std::vector<std::uint8_t>>(st.size);
  zip_int64_t got = st.size ? zip_fread(f, out->data(), st.size) : 0;
  // A second read proves the entry holds no more than its directory says.
  std::uint8_t extra;
  zip_int64_t more = zip_fread(f, &extra, 1);
  zip_fclose(f);
  // Read errors come back as -1: `got` is tested for that before the cast, and `more` is then
  // non-zero too. A damaged entry is not kept in read_.
  if (got < 0 || static_cast<std::uint64_t>(got) != st.size || more != 0) {
    *error = "entry '" + name + "' is damaged";
    return nullptr;
  }
  read_.emplace(name, out);
  return out;
}

}  // namespace shici
