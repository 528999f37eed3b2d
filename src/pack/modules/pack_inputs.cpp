/*
 * Boils the sources of a pack down to SHA-256 strings that can be compared between runs. Digest is
 * a running hash: strings and files go in behind their length, numbers as eight bytes, and hex()
 * closes it. sharedInputs has to be computed first, because its result is passed to lessonInputs
 * and shellInputs and hashed there as one more piece, which is how a new font or library reaches
 * them. Labels such as "lesson" and "shell" keep the kinds of digest apart.
 */
#include "pack/modules/pack_inputs.h"

#include <link.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "pack/art/fonts.h"
#include "pack/audio/speech.h"
#include "pack/modules/poem_page.h"

namespace shici::pack {

namespace fs = std::filesystem;

namespace {

// Changed when what a digest covers changes, so that older digests never match.
constexpr std::string_view kDigestVersion = "shici-pack inputs 1";

EVP_MD_CTX* context(void* p) {
  return static_cast<EVP_MD_CTX*>(p);
}

// Each shared library this process runs with, by name, size and time of change: a library
// upgraded or rebuilt (the speech engine, cairo, ICU's word breaks) makes every digest new.
std::vector<std::string> libraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        // The main program is reported with an empty name; sharedInputs covers it through
        // /proc/self/exe instead.
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // Sorted so that the order in which libraries were loaded does not change the digest.
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  for (const std::string& name : names) {
    struct stat st {};
    // A name with no file behind it, such as the kernel's vDSO, is left out.
    if (::stat(name.c_str(), &st) != 0) continue;
    out.push_back(name + " " + std::to_string(st.st_size) + " " +
                  std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
  }
  return out;
}

}  // namespace

Digest::Digest() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context(context_), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot start a SHA-256 digest");
}

Digest::~Digest() {
  EVP_MD_CTX_free(context(context_));
}

void Digest::raw(const void* data, std::size_t size) {
  EVP_DigestUpdate(context(context_), data, size);
}

Digest& Digest::add(std::uint64_t number) {
  unsigned char bytes[8];
  // Lowest byte first whatever the machine's own order: 258 goes in as 2, 1 and six zeros.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(number >> (8 * i));
  raw(bytes, sizeof bytes);
  return *this;
}

Digest& Digest::add(std::string_view piece) {
  // With the length in front, "ab" then "c" hashes as 2 ab 1 c, while "a" then "bc" hashes as 1 a
  // 2 bc.
  add(static_cast<std::uint64_t>(piece.size()));
  raw(piece.data(), piece.size());
  return *this;
}

Digest& Digest::addFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::error_code ec;
  add(static_cast<std::uint64_t>(fs::file_size(file, ec)));
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short, so only the bytes it delivered are hashed, not the
    // rest of the buffer.
    raw(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // The loop ends on a read error as well as at the end of the file; bad() tells the two apart.
  if (in.bad()) throw std::runtime_error("cannot read " + file.string());
  return *this;
}

std::string Digest::hex() {
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(context(context_), sum, &n);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    // High half of the byte first: 0xa7 becomes "a7", so 32 bytes give 64 digits.
    out += kHex[sum[i] >> 4];
    out += kHex[sum[i] & 15];
  }
  return out;
}

std::string fileDigest(const fs::path& file) {
  // The length is hashed before the bytes, so this differs from what a plain SHA-256 tool prints
  // for the file.
  return Digest().addFile(file).hex();
}

std::string sharedInputs(const std::vector<std::string>& words) {
  Digest d;
  d.add(kDigestVersion);
  d.add("program").addFile("/proc/self/exe");
  const std::vector<std::string> libs = libraries();
  d.add("libraries").add(static_cast<std::uint64_t>(libs.size()));
  for (const std::string& lib : libs) d.add(lib);
  const FontFiles fonts = FontFiles::debian();
  for (const std::string& font : {fonts.character, fonts.pinyin, std::string(kPinyinFontPath),
                                  std::string(kCharacterFontPath)})
    d.add("font").add(font).addFile(font);
  // The speech engine's voices, phonemes and dictionaries, every file of its data folder.
  const fs::path data = Speaker::dataFolder();
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // A folder that cannot be opened, or a walk that breaks off, ends here rather than in a digest
  // of a partial list.
  if (ec) throw std::runtime_error("cannot read the speech data in " + data.string());
  // Directory order is unspecified; sorting makes equal folders give equal digests.
  std::sort(files.begin(), files.end());
  d.add("speech data").add(static_cast<std::uint64_t>(files.size()));
  // Paths relative to the data folder: moving the whole folder changes nothing, renaming a file in
  // it does.
  for (const fs::path& f : files) d.add(f.lexically_relative(data).string()).addFile(f);
  d.add("words").add(static_cast<std::uint64_t>(words.size()));
  // The words are hashed in the order given, so reordering them makes a new digest.
  for (const std::string& w : words) d.add(w);
  return d.hex();
}

std::string lessonInputs(const Lesson& lesson, const std::string& shared) {
  Digest d;
  d.add("lesson").add(shared).add(static_cast<std::uint64_t>(lesson.number));
  d.addFile(fs::path(lesson.folder) / "lesson.toml");
  // The count marks where the list of recordings ends. For each one the file's name counts but not
  // its folder.
  d.add(static_cast<std::uint64_t>(lesson.recordings.size()));
  for (const auto& [name, file] : lesson.recordings)
    d.add(name).add(fs::path(file).filename().string()).addFile(file);
  return d.hex();
}

std::string shellInputs(const std::vector<LessonCard>& cards, const std::string& shared) {
  Digest d;
  d.add("shell").add(shared).add(static_cast<std::uint64_t>(cards.size()));
  for (const LessonCard& c : cards)
    d.add(static_cast<std::uint64_t>(c.number)).add(c.title).add(c.author);
  return d.hex();
}

}  // namespace shici::pack
