#pragma once

// What a pack wrote into the application folder and from which inputs: the manifest it
// leaves there (.pack-manifest), which the next pack into the same folder reads to keep
// what its inputs would make again byte for byte.
//
// A part (the shell: start.screen and main.screen; or one lesson's seven modules) is kept
// only when the manifest names it with the same digest of its inputs and each of its files
// is still there with the digest it was written with. A manifest that is missing, damaged
// (its closing digest does not match), of another format or from another folder keeps
// nothing that is not verified: at worst everything is packed again.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace shici::pack {

inline constexpr char kManifestName[] = ".pack-manifest";

struct PackedPart {
  std::string inputs;                        // the digest of what it is made from
  std::map<std::string, std::string> files;  // path within the folder -> digest of its bytes
  std::vector<std::string> notes;            // what the pack said of it, one line each
};

class Manifest {
 public:
  // The manifest in `app`; empty when there is none or it cannot be trusted.
  static Manifest read(const std::filesystem::path& app);
  // Written beside and renamed into place, so that a reader never sees half of it. Throws
  // std::runtime_error naming the file when it cannot be written.
  void write(const std::filesystem::path& app) const;

  // The part named `name`, when it was made from `inputs` into exactly `files` (paths within
  // `app`) and each of them still holds the bytes it was written with; nullptr otherwise.
  const PackedPart* kept(const std::filesystem::path& app, const std::string& name,
                         const std::string& inputs, const std::vector<std::string>& files) const;

  // A part just written: the digests of its files are taken from `app` as they are now.
  void written(const std::filesystem::path& app, const std::string& name, const std::string& inputs,
               const std::vector<std::string>& files, const std::vector<std::string>& notes);
  void keep(const std::string& name, const PackedPart& part) { parts_[name] = part; }

  const std::map<std::string, PackedPart>& parts() const { return parts_; }

 private:
  std::map<std::string, PackedPart> parts_;
};

}  // namespace shici::pack
