/*
 * Keeps a record of packed parts as tab-separated text and checks it against the files on disk.
 * read rebuilds the parts from that text and accepts them only when the closing digest matches;
 * kept then compares a part's inputs and file digests with the present ones. keep and written fill
 * the parts in memory, and nothing reaches the disk until write. read and write must agree on the
 * exact bytes of each line, since the closing digest covers them.
 */
#include "pack/modules/pack_manifest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pack/modules/pack_inputs.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

// One line a field, fields parted by tabs:
//   shici-pack manifest 1
//   part NAME INPUTS        then, for that part,
//   file PATH DIGEST        each of its files, and
//   note TEXT               what the pack said of it;
//   end DIGEST              the digest of every line above.
constexpr char kHeader[] = "shici-pack manifest 1";

// Empty fields are kept, so "a", tab, tab, "b" gives three. An empty line gives one empty field,
// which is why read can look at f[0] without a check.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

// Lower case only, the form Digest::hex writes.
bool isDigest(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A path the manifest may name: within the folder, never above it.
bool isInside(const std::string& path) {
  // Compared component by component: "a/../b" is refused, while a name like "a..b" passes.
  const fs::path p(path);
  if (path.empty() || p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

// A line break inside a note would start a line that read does not know, and the whole manifest
// would be refused. Tabs may stay, as read takes the rest of the line.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

Manifest Manifest::read(const fs::path& app) {
  std::ifstream in(app / kManifestName, std::ios::binary);
  if (!in) return {};
  std::string line, body;
  Manifest m;
  // The part that file and note lines belong to. Adding entries to a std::map does not move the
  // others, so the pointer stays valid.
  PackedPart* part = nullptr;
  bool first = true;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = fields(line);
    if (first) {
      if (line != kHeader) return {};
      first = false;
    } else if (f[0] == "end" && f.size() == 2) {
      // body holds the lines before this one, as the end line cannot cover itself. Anything after
      // it also voids the manifest.
      if (f[1] != Digest().add(body).hex() || in.peek() != std::char_traits<char>::eof()) return {};
      return m;
    } else if (f[0] == "part" && f.size() == 3 && isDigest(f[2]) && !m.parts_.count(f[1])) {
      // A part named twice does not get here; it falls through to the refusal below.
      part = &m.parts_[f[1]];
      part->inputs = f[2];
    } else if (f[0] == "file" && f.size() == 3 && part && isInside(f[1]) && isDigest(f[2])) {
      part->files[f[1]] = f[2];
    } else if (f[0] == "note" && f.size() >= 2 && part) {
      // Skips "note" and its tab, five characters, and keeps further tabs as text.
      part->notes.push_back(line.substr(5));
    } else {
      return {};
    }
    body += line + "\n";
  }
  return {};  // no end line: cut short
}

void Manifest::write(const fs::path& app) const {
  std::string body = std::string(kHeader) + "\n";
  for (const auto& [name, part] : parts_) {
    body += "part\t" + name + "\t" + part.inputs + "\n";
    for (const auto& [path, digest] : part.files) body += "file\t" + path + "\t" + digest + "\n";
    for (const std::string& note : part.notes) body += "note\t" + oneLine(note) + "\n";
  }
  const std::string text = body + "end\t" + Digest().add(body).hex() + "\n";
  // In the same folder as the target, so the rename stays within one file system.
  const fs::path path = app / kManifestName, fresh = app / (std::string(kManifestName) + ".new");
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings out a failed write, such as on a full disk, before the old manifest is
    // replaced.
    if (!out.flush()) throw std::runtime_error("cannot write " + fresh.string());
  }
  std::error_code ec;
  fs::rename(fresh, path, ec);
  if (ec) throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
}

const PackedPart* Manifest::kept(const fs::path& app, const std::string& name,
                                 const std::string& inputs,
                                 const std::vector<std::string>& files) const {
  const auto it = parts_.find(name);
  // Equal counts here and a successful lookup of each name below together mean the same set of
  // files, provided `files` has no repeats.
  if (it == parts_.end() || it->second.inputs != inputs || it->second.files.size() != files.size())
    return nullptr;
  for (const std::string& file : files) {
    const auto f = it->second.files.find(file);
    std::error_code ec;
    // symlink_status does not follow links, so a link put in a file's place is not accepted.
    if (f == it->second.files.end() || !fs::is_regular_file(fs::symlink_status(app / file, ec)))
      return nullptr;
    try {
      if (fileDigest(app / file) != f->second) return nullptr;
    } catch (const std::runtime_error&) {
      // An unreadable file only means the part is not kept; it does not stop the pack.
      return nullptr;
    }
  }
  // Points into parts_: a later keep or written under the same name changes what it shows.
  return &it->second;
}

void Manifest::written(const fs::path& app, const std::string& name, const std::string& inputs,
                       const std::vector<std::string>& files,
                       const std::vector<std::string>& notes) {
  PackedPart part;
  part.inputs = inputs;
  // Throws when a file cannot be read; parts_ is then still unchanged, as the new part is stored
  // last.
  for (const std::string& file : files) part.files[file] = fileDigest(app / file);
  part.notes = notes;
  parts_[name] = std::move(part);
}

}  // namespace shici::pack
