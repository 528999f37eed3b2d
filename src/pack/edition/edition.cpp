#include "pack/edition/edition.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "pack/edition/folder_check.h"
#include "pack/source/source_file.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

fs::path executableFolder() {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

[[noreturn]] void fail(const std::string& what, const std::error_code& ec) {
  throw std::runtime_error(what + ": " + ec.message());
}

// The list of copies made, one absolute path a line, in the user's configuration folder.
fs::path copiesRecord() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && *config) return fs::path(config) / "shici" / "source-copies";
  if (home && *home) return fs::path(home) / ".config" / "shici" / "source-copies";
  return {};
}

std::uint64_t freeBytes(const fs::path& dir) {
  struct statvfs s {};
  if (::statvfs(dir.c_str(), &s) != 0) return UINT64_MAX;  // unknown: let the pack try
  return static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
}

std::string noSpace(std::uint64_t needed, std::uint64_t free, const fs::path& dir) {
  return "no space left on the disk: " + sizeInWords(needed) + " needed, " + sizeInWords(free) +
         " free in " + dir.string() + "; free some space or give a folder on another disk";
}

// Whether this user may remove everything under `dir` (and so replace it): every folder in
// it writable. The first one that is not, or an empty path.
fs::path firstReadOnlyFolder(const fs::path& dir) {
  std::error_code ec;
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return dir;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec) &&
        ::access(it->path().c_str(), W_OK | X_OK) != 0)
      return it->path();
  }
  return {};
}

// A file of our own written and removed in `dir`: the one sure test that it takes files.
void checkWritable(const fs::path& dir) {
  const fs::path probe = dir / (".shici-pack-probe-" + std::to_string(::getpid()));
  std::ofstream(probe) << "probe";
  std::error_code ec;
  const bool written = fs::file_size(probe, ec) == 5;
  fs::remove(probe, ec);
  if (!written)
    throw std::runtime_error("cannot write in " + dir.string() +
                             " (it is read-only or not yours); give a folder of your own, for "
                             "example ~/shici-edition");
}

// What a pack writes beside the edition, removed whatever happens: the scratch paths, and
// the edition folder itself when the pack made it and it is left empty.
class Scratch {
 public:
  Scratch(fs::path dir, bool made, std::vector<fs::path> paths)
      : dir_(std::move(dir)), made_(made), paths_(std::move(paths)) {
    clear();
  }
  ~Scratch() {
    clear();
    std::error_code ec;
    if (made_ && fs::is_empty(dir_, ec)) fs::remove(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  void clear() {
    std::error_code ec;
    for (const fs::path& p : paths_) fs::remove_all(p, ec);
  }

 private:
  fs::path dir_;
  bool made_;
  std::vector<fs::path> paths_;
};

}  // namespace

fs::path installedSources() {
  const fs::path dir = executableFolder();
  if (dir.empty()) return {};
  const fs::path sources = (dir / ".." / "share" / "shici" / "content").lexically_normal();
  std::error_code ec;
  return fs::is_directory(sources / "lessons", ec) ? sources : fs::path();
}

fs::path installedPlayer() {
  const fs::path dir = executableFolder();
  std::error_code ec;
  if (dir.empty() || !fs::is_regular_file(dir / "shici", ec)) return {};
  return dir / "shici";
}

void copySources(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from / "lessons", ec))
    throw std::runtime_error("no lesson sources in " + from.string() + " (no lessons/ folder)");
  if (fs::exists(to, ec) && !(fs::is_directory(to, ec) && fs::is_empty(to, ec)))
    throw std::runtime_error(to.string() +
                             " already exists; give the name of a new folder for the copy");
  fs::create_directories(to, ec);
  if (ec) fail("cannot make " + to.string(), ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) fail("cannot copy " + from.string() + " to " + to.string(), ec);
  // Files installed read-only stay editable in the teacher's copy.
  for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
  for (auto& lesson : fs::directory_iterator(to / "lessons", ec))
    if (lesson.is_directory()) fs::create_directories(lesson.path() / "audio", ec);
  if (ec) fail("cannot prepare " + to.string(), ec);
  // Remembered, so that an edition packed without --content can ask about it.
  const fs::path record = copiesRecord();
  if (record.empty()) return;
  fs::create_directories(record.parent_path(), ec);
  std::ofstream(record, std::ios::app) << fs::absolute(to).lexically_normal().string() << "\n";
}

std::vector<fs::path> copiesMade() {
  std::vector<fs::path> copies;
  const fs::path record = copiesRecord();
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (record.empty() || !readSourceFile(record.string(), 1 << 20, &bytes, &why)) return copies;
  std::string line;
  for (std::uint8_t b : bytes) {
    if (b != '\n') {
      line += static_cast<char>(b);
      continue;
    }
    std::error_code ec;
    const fs::path copy = line;
    line.clear();
    if (copy.empty() || !fs::is_directory(copy / "lessons", ec)) continue;
    std::erase(copies, copy);
    copies.push_back(copy);
  }
  return copies;
}

std::uint64_t editionBytes(const std::vector<Lesson>& lessons, const fs::path& player) {
  // A lesson's seven modules take 3.3 to 4.5 MB with synthesized speech; a recording adds
  // its sound compressed, always less than the file it came from.
  constexpr std::uint64_t kLessonBytes = 5'000'000, kShellBytes = 2'000'000;
  std::uint64_t total = kShellBytes + kLessonBytes * lessons.size();
  std::error_code ec;
  for (const Lesson& lesson : lessons)
    for (const auto& [name, file] : lesson.recordings) total += fs::file_size(file, ec) / 2;
  const auto playerBytes = fs::file_size(player, ec);
  return total + (ec ? 0 : playerBytes);
}

PackReport makeEdition(const fs::path& dir, const fs::path& content, const fs::path& player,
                       const PackOptions& options) {
  std::error_code ec;
  if (player.empty() || !fs::is_regular_file(player, ec))
    throw std::runtime_error("no player to copy: shici is not installed beside shici-pack");
  // Every lesson read and checked, and every recording's header, before anything is written.
  const std::vector<Lesson> lessons = readLessons(content.string(), kLessonCount);

  const fs::path app = dir / "app", fresh = dir / "app.new", old = dir / "app.old";
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    throw std::runtime_error(dir.string() + " is a file, not a folder; give the name of a folder");
  if (fs::exists(app, ec) && !fs::exists(app / "start.screen", ec))
    throw std::runtime_error(app.string() +
                             " exists and is not an edition's application folder; give another "
                             "folder");
  const bool made = !fs::exists(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) fail("cannot make " + dir.string(), ec);
  const fs::path listing = dir / "speech-listing.txt",
                 freshListing = dir / "speech-listing.txt.new";
  const fs::path shici = dir / "shici", freshShici = dir / "shici.new";
  Scratch scratch(dir, made, {fresh, old, freshListing, freshShici});
  checkWritable(dir);
  if (fs::exists(app, ec)) {
    if (const fs::path stuck = firstReadOnlyFolder(app); !stuck.empty())
      throw std::runtime_error("the earlier edition cannot be replaced: " + stuck.string() +
                               " is read-only; make it writable (chmod -R u+w " + app.string() +
                               ") or give another folder");
  }
  const std::uint64_t needed = editionBytes(lessons, player);
  const std::uint64_t freeBefore = freeBytes(dir);
  if (freeBefore < needed) throw std::runtime_error(noSpace(needed, freeBefore, dir));

  PackOptions packing = options;
  packing.listing = freshListing.string();
  packing.words = readWords(content.string());
  PackReport report;
  try {
    report = packLessons(lessons, fresh.string(), packing);
    checkApplicationFolder(fresh, static_cast<int>(lessons.size()), options.cancel);
    fs::copy_file(player, freshShici, fs::copy_options::overwrite_existing, ec);
    if (ec) fail("cannot copy the player to " + dir.string(), ec);
  } catch (const std::exception& e) {
    // A disk that filled while packing is what a write that fails most often means.
    const bool full = freeBytes(dir) < needed / 8;
    scratch.clear();
    if (full)
      throw std::runtime_error("the disk filled up while packing (" + sizeInWords(freeBefore) +
                               " were free, about " + sizeInWords(needed) + " are needed); " +
                               "free some space or give a folder on another disk");
    throw;
  }
  fs::permissions(freshShici,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);

  // The swap: the old folder stays whole under another name until the new one is in place.
  const bool replacing = fs::exists(app, ec);
  if (replacing) {
    fs::rename(app, old, ec);
    if (ec) fail("cannot move the earlier edition aside", ec);
  }
  fs::rename(fresh, app, ec);
  if (ec) {
    std::error_code back;
    if (replacing) fs::rename(old, app, back);
    fail("cannot put the new application folder in place", ec);
  }
  fs::rename(freshShici, shici, ec);
  if (ec) fail("cannot put the player in place", ec);
  fs::rename(freshListing, listing, ec);
  if (ec) fail("cannot put speech-listing.txt in place", ec);
  // An earlier edition's listing inside app/ would be out of date.
  fs::remove(app / "speech-listing.txt", ec);
  return report;
}

}  // namespace shici::pack
