#pragma once

// Read access to a zip archive held in memory: the container of a module file.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace shici {

class ZipArchive {
 public:
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  // Opens the archive in `bytes`, which must outlive it. Null, with the reason in `error`,
  // when it is not a readable zip archive.
  static std::unique_ptr<ZipArchive> open(const std::vector<std::uint8_t>& bytes,
                                          std::string* error);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The bytes of entry `name`, when it holds at most `limit` of them. Each entry is
  // inflated once: asking again for the same entry shares the first result.
  Bytes entry(const std::string& name, std::uint64_t limit, std::string* error);
  // The size that the archive's directory gives entry `name` once inflated, read without
  // inflating it: what a later entry() takes at most. False, with the reason, when there
  // is no such entry.
  bool inflatedSize(const std::string& name, std::uint64_t* size, std::string* error) const;
  std::vector<std::string> names() const;  // of every entry, in the archive's order

 private:
  explicit ZipArchive(struct zip* zip) : zip_(zip) {}
  struct zip* zip_;
  std::map<std::string, Bytes> read_;
};

}  // namespace shici
