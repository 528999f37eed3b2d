#include "pack/edition.h"

#include <stdexcept>
#include <system_error>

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
}

PackReport makeEdition(const fs::path& dir, const fs::path& content, const fs::path& player,
                       int jobs, const PackProgress& progress) {
  std::error_code ec;
  if (player.empty() || !fs::is_regular_file(player, ec))
    throw std::runtime_error("no player to copy: shici is not installed beside shici-pack");
  const fs::path app = dir / "app", fresh = dir / "app.new";
  if (fs::exists(app, ec) && !fs::exists(app / "start.screen", ec))
    throw std::runtime_error(app.string() +
                             " exists and is not an edition's application folder; give another "
                             "folder");
  fs::create_directories(dir, ec);
  if (ec) fail("cannot make " + dir.string(), ec);
  fs::remove_all(fresh, ec);
  PackReport report = packApplication(content.string(), fresh.string(), jobs, progress);
  fs::remove_all(app, ec);
  if (ec) fail("cannot replace " + app.string(), ec);
  fs::rename(fresh, app, ec);
  if (ec) fail("cannot move the new application folder to " + app.string(), ec);
  fs::copy_file(player, dir / "shici", fs::copy_options::overwrite_existing, ec);
  if (ec) fail("cannot copy the player to " + (dir / "shici").string(), ec);
  fs::permissions(dir / "shici",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
  return report;
}

}  // namespace shici::pack
