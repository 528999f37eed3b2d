// Module files built to break the player, each put in place of one lesson's screen: one
// case a class of damage. The pupil opens the screen; the file is refused with one line
// naming it, or shown within bounds; either way the pupil goes back and opens another
// lesson's reading, and the process stays within its memory budget.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "faults/app_copy.h"
#include "pack/audio/ogg_encoder.h"
#include "pack/modules/module_writer.h"
#include "runtime/module_file/zip_archive.h"
#include "runtime/sound/ogg_pages.h"
#include "screens/shell/activities.h"
#include "support/crafted_bytes.h"
#include "support/ogg_damage.h"

#include <ogg/ogg.h>

namespace shici {
namespace {

using json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A module file taken apart: its module.json and its other entries.
struct Unpacked {
  json module;
  std::vector<std::pair<std::string, Bytes>> entries;
  std::optional<std::string> rawJson;                   // written in place of `module` when set
  std::vector<std::pair<std::string, Bytes>> deflated;  // more entries, written deflated

  // Returns a reference into entries, which holds only until another entry is added.
  Bytes& entry(const std::string& name) {
    for (auto& e : entries)
      if (e.first == name) return e.second;
    // A missing entry throws, so a case whose target is gone from the module fails instead of
    // passing undamaged.
    throw std::runtime_error("no entry " + name);
  }
  // The module's "root" holds the id of a symbol; the reference lets a case edit that symbol in
  // place.
  json& root() { return module["symbols"][module["root"].get<std::string>()]; }
  // The json object iterates in key order, so the same module gives the same id at every run. The
  // result is empty when no symbol is of that kind.
  std::string firstOf(const char* kind) const {
    for (auto& [id, s] : module["symbols"].items())
      if (s["kind"] == kind) return id;
    return {};
  }
};

Unpacked unpack(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
  std::string why;
  auto zip = ZipArchive::open(bytes, &why);
  if (!zip) throw std::runtime_error(why);
  Unpacked u;
  for (const std::string& name : zip->names()) {
    auto b = zip->entry(name, 1u << 30, &why);
    // Only module.json is parsed; the other entries stay as raw bytes, so whatever a case leaves
    // alone is written back with the same content.
    if (name == "module.json")
      u.module = json::parse(b->begin(), b->end());
    else
      u.entries.emplace_back(name, *b);
  }
  return u;
}

void repack(const Unpacked& u, const fs::path& file) {
  ModuleWriter w;
  w.json() = u.module;
  // The raw text is for JSON that `module` cannot reasonably hold, such as very deep nesting. The
  // last argument has the entry written deflated, as for the list below.
  if (u.rawJson) w.addRawEntry("module.json", Bytes(u.rawJson->begin(), u.rawJson->end()), true);
  for (auto& [name, bytes] : u.entries) w.addRawEntry(name, bytes);
  for (auto& [name, bytes] : u.deflated) w.addRawEntry(name, bytes, true);
  std::string why;
  if (!w.writeTo(file.string(), &why)) throw std::runtime_error(why);
}

using Craft = std::function<void(const fs::path& target)>;

// Turns a change to the unpacked module into a craft that works on a file: the target is read
// whole into memory, changed by f and then written over the same path.
Craft edit(std::function<void(Unpacked&)> f) {
  return [f](const fs::path& target) {
    Unpacked u = unpack(target);
    f(u);
    repack(u, target);
  };
}

// Sets the frame count that the last page of an Ogg stream claims, fixing its checksum.
void claimFrames(Bytes& ogg, std::int64_t frames) {
  std::vector<OggPage> pages;
  std::string why;
  if (!walkOggPages(ogg, &pages, &why)) throw std::runtime_error(why);
  // The last page's position is the one that gives the length of the whole stream, so the other
  // pages stay as they are.
  std::uint8_t* page = ogg.data() + pages.back().offset;
  // In an Ogg page header the 64-bit position is at bytes 6 to 13, low byte first, and the
  // checksum at bytes 22 to 25.
  std::memcpy(page + 6, &frames, 8);
  // The checksum is defined over the page with its own field at zero, so the old value has to be
  // cleared before the sum is taken, and the sum taken after the new position is in.
  std::memset(page + 22, 0, 4);
  const std::uint32_t sum = oggPageChecksum(page, pages.back().size);
  for (int k = 0; k < 4; ++k) page[22 + k] = std::uint8_t(sum >> (8 * k));
}

// Zeroes one table of a TrueType font.
void zeroTable(Bytes& ttf, const char* tag) {
  // The table count is a big-endian 16-bit number at byte 4. The directory starts at byte 12 with
  // 16 bytes a record: tag, checksum, offset and length, four bytes each.
  const int tables = ttf[4] << 8 | ttf[5];
  for (int t = 0; t < tables; ++t) {
    const std::uint8_t* record = ttf.data() + 12 + 16 * t;
    if (std::memcmp(record, tag, 4) != 0) continue;
    auto be32 = [&](int at) {
      return std::uint32_t(record[at]) << 24 | std::uint32_t(record[at + 1]) << 16 |
             std::uint32_t(record[at + 2]) << 8 | record[at + 3];
    };
    // The offset is at byte 8 of the record and the length at byte 12. The record itself stays, so
    // the table is still found at its full size and only its contents are gone.
    std::memset(ttf.data() + be32(8), 0, be32(12));
    return;
  }
  throw std::runtime_error(std::string("no table ") + tag);
}

// A table of a TrueType font.
std::uint8_t* fontTable(Bytes& ttf, const char* tag) {
  const int tables = ttf[4] << 8 | ttf[5];
  for (int t = 0; t < tables; ++t) {
    const std::uint8_t* record = ttf.data() + 12 + 16 * t;
    // The pointer goes straight into ttf, so it holds only while the vector is not resized.
    if (std::memcmp(record, tag, 4) == 0)
      return ttf.data() + (std::uint32_t(record[8]) << 24 | std::uint32_t(record[9]) << 16 |
                           std::uint32_t(record[10]) << 8 | record[11]);
  }
  throw std::runtime_error(std::string("no table ") + tag);
}

// The Ogg Vorbis stream again with its comment header replaced by one `size` bytes long.
Bytes withCommentOf(const Bytes& ogg, std::size_t size) {
  // A Vorbis comment header: packet type 3 and "vorbis", a vendor string of length 1 ("x"), a
  // count of one comment, then that comment's length and text. With the framing byte the packet is
  // `size` + 21 bytes long.
  Bytes comment = {3, 'v', 'o', 'r', 'b', 'i', 's', 1, 0, 0, 0, 'x', 1, 0, 0, 0};
  for (int k = 0; k < 4; ++k) comment.push_back(std::uint8_t(size >> (8 * k)));
  comment.resize(comment.size() + size, 'a');
  comment.push_back(1);  // framing
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, long(ogg.size()));
  std::memcpy(buffer, ogg.data(), ogg.size());
  ogg_sync_wrote(&sync, long(ogg.size()));
  ogg_stream_state in, out;
  Bytes result;
  // Moves finished pages from the output stream to the result. Without flush libogg gives out a
  // page once it is full enough, though the stream's first packet gets its own page anyway; with
  // flush the waiting packets go out even on a short page.
  const auto pages = [&](bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&out, &page) : ogg_stream_pageout(&out, &page)) {
      result.insert(result.end(), page.header, page.header + page.header_len);
      result.insert(result.end(), page.body, page.body + page.body_len);
    }
  };
  ogg_page page;
  ogg_packet packet;
  int packets = 0;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    // Both streams take the serial number of the first page, so the rewritten pages still belong
    // to the same logical stream.
    if (packets == 0) {
      ogg_stream_init(&in, ogg_page_serialno(&page));
      ogg_stream_init(&out, ogg_page_serialno(&page));
    }
    ogg_stream_pagein(&in, &page);
    while (ogg_stream_packetout(&in, &packet) == 1) {
      // Packet 0 is the identification header, 1 the comment and 2 the setup header. Only the data
      // pointer and length are swapped: the packet's position and flags carry over, and libogg
      // copies the data when the packet goes in.
      if (packets == 1) {
        packet.packet = comment.data();
        packet.bytes = long(comment.size());
      }
      ogg_stream_packetin(&out, &packet);
      // Vorbis audio has to begin on a fresh page. The count reaches 3 just after the setup
      // header, and the flush there closes the header pages.
      pages(++packets == 3);  // the headers end their page
    }
  }
  // Writes out the packets still waiting for a full page; without it the end of the stream would
  // be lost.
  pages(true);
  ogg_stream_clear(&in);
  ogg_stream_clear(&out);
  ogg_sync_clear(&sync);
  return result;
}

// Gives the entry name behind a sound's name. Several sounds may share one file, so damage to the
// entry reaches them all.
std::string soundFile(Unpacked& u, const char* name) {
  return u.module["sounds"][name]["file"].get<std::string>();
}

// A placement of `symbol` on frame 1 at the origin.
json placing(const std::string& symbol) {
  // "keys" is an array with one object in it, which lets a case add to keys[0] afterwards.
  return {{"symbol", symbol}, {"from", 1}, {"to", 1}, {"keys", {{{"frame", 1}}}}};
}

// A clip on the root that places one of the module's bitmaps `n` times, each moving between
// its two frames.
void addMovers(Unpacked& u, int n) {
  // The root gets a single placement, of the clip; the n moving placements are inside it. Each
  // runs from x 0 on frame 1 to x 100 on frame 2, so none rests while the clip plays.
  json movers = {{"kind", "clip"}, {"frames", 2}, {"placements", json::array()}};
  const json move = {{"symbol", u.firstOf("bitmap")},
                     {"from", 1},
                     {"to", 2},
                     {"keys", {{{"frame", 1}, {"x", 0}}, {{"frame", 2}, {"x", 100}}}}};
  for (int k = 0; k < n; ++k) movers["placements"].push_back(move);
  u.module["symbols"]["movers"] = movers;
  u.root()["placements"].push_back(placing("movers"));
}

// One row of the table: craft damages the file of `screen` in the copied lesson 1, the test opens
// it through `button`, and `refusal` is looked for in the first error line.
struct CraftedCase {
  // Also the source of the test's name, so two rows must still differ once their punctuation and
  // spaces have become underscores.
  const char* name;
  const char* screen;  // the lesson 1 screen replaced
  const char* button;  // its button in the lesson menu
  Craft craft;
  const char* refusal;          // a key phrase of the refusal; null when the file must load
  const char* press = nullptr;  // pressed once the screen is open, then played on for a while
};

// `seconds` of a tone at 22.05 kHz, mono or stereo, as the pack encodes sounds.
Bytes toneOgg(int channels, double seconds) {
  const int rate = 22050;
  // Samples are interleaved: 9 seconds in stereo make 198450 frames and 396900 samples. Dividing
  // the index by the channel count gives both channels of a frame the same value.
  std::vector<float> samples(std::size_t(seconds * rate) * channels);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.3f * float(std::sin(0.05 * double(i / channels)));
  Bytes ogg;
  std::string why;
  if (!encodeOggVorbis(samples, channels, rate, &ogg, &why)) throw std::runtime_error(why);
  return ogg;
}

const std::vector<CraftedCase>& crafted() {
  // Built at the first call and shared from then on, so an index means the same row to the test
  // count, the names and the test body. The crafts are only stored here; each runs in its own
  // test.
  static const std::vector<CraftedCase> table = {
      {"stage field of the wrong type", "zhengdu", "a2", edit([](Unpacked& u) {
         // The width has the expected digits but as text, and the frame rate is null, so both keys
         // are present with the wrong type.
         u.module["stage"]["width"] = "1920";
         u.module["stage"]["fps"] = nullptr;
       }),
       "1920 x 1080"},
      {"parameters nested 100000 deep", "zhengdu", "a2", edit([](Unpacked& u) {
         // The nesting is put into the dumped text, since dumping a json value this deep would
         // itself recurse 100000 levels. The marker and its two quotes are the 6 characters
         // replaced.
         u.root()["params"]["x"] = "DEEP";
         std::string text = u.module.dump();
         text.replace(text.find("\"DEEP\""), 6,
                      std::string(100000, '[') + std::string(100000, ']'));
         u.rawJson = text;
       }),
       "nests deeper"},
      {"a class parameter of the wrong type", "zhengdu", "a2",
       edit([](Unpacked& u) { u.module["symbols"]["reading-clip"]["params"]["cues"][0] = "12"; }),
       "cue"},
      {"a root without its class", "zhengdu", "a2",
       edit([](Unpacked& u) { u.root()["class"] = ""; }), "class is not a name"},
      {"a module that loads itself through its child", "ruwen", "a1",
       [](const fs::path& target) {
         // The child's file becomes a copy of its parent's, so the copy asks for the same child in
         // its turn and the loading would have no end.
         fs::copy_file(target.parent_path() / "yinru.screen", target,
                       fs::copy_options::overwrite_existing);
       },
       "already open"},
      {"a FIFO", "zhengdu", "a2",
       [](const fs::path& target) {
         // mkfifo fails on a path that exists, so the screen has to go first. Opening a FIFO to
         // read waits for a writer, and here none comes.
         fs::remove(target);
         ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
       },
       "not a regular file"},
      {"a symlink loop", "zhengdu", "a2",
       [](const fs::path& target) {
         fs::remove(target);
         // The link names itself, so resolving the path never arrives at a file.
         fs::create_symlink(target, target);
       },
       "cannot open"},
      {"a read-ahead name too long for the file system", "zhengdu", "a2",
       edit([](Unpacked& u) { u.root()["params"]["preload"] = {std::string(5000, 'x')}; }),
       nullptr},
      {"a read-ahead of every module", "zhengdu", "a2", edit([](Unpacked& u) {
         json all = json::array();
         // The paths start from the module's own folder, so "../lession2/" leads from
         // Menu/lession1 to Menu/lession2.
         for (const char* lesson : {"lession1", "lession2"})
           for (std::string_view m : screens::kLessonModules)
             all.push_back(std::string("../") + lesson + "/" + std::string(m) + ".screen");
         u.root()["params"]["preload"] = all;
       }),
       nullptr},
      {"one entry of zeros named by many bitmaps", "zhengdu", "a2", edit([](Unpacked& u) {
         // The entry is 48 MiB and stored without compression. Reading it afresh for each of the
         // 200 names would come to 9600 MiB.
         u.entries.emplace_back("bitmaps/zeros.png", Bytes(48u << 20, 0));
         for (int k = 0; k < 200; ++k)
           u.module["bitmaps"]["zeros" + std::to_string(k)] = {{"file", "bitmaps/zeros.png"}};
       }),
       "not a readable PNG"},
      {"a bitmap promising 16000 x 16000 pixels", "zhengdu", "a2", edit([](Unpacked& u) {
         for (auto& [name, bytes] : u.entries) {
           if (name.ends_with(".png")) {
             for (int at : {16, 20}) {  // IHDR width and height
               // PNG stores these sizes high byte first, and 0x3e80 is 16000. At four bytes a
               // pixel the picture would need about 977 MiB.
               bytes[at] = 0, bytes[at + 1] = 0, bytes[at + 2] = 0x3e, bytes[at + 3] = 0x80;
             }
             // One damaged bitmap is enough, whichever of the two formats comes first.
             break;
           }
           if (name.ends_with(".webp") && bytes.size() > 25 &&
               std::string(bytes.begin() + 12, bytes.begin() + 16) == "VP8L") {
             // A lossless WebP's header word: 14 bits width - 1, 14 bits height - 1.
             std::uint32_t word = 0;
             for (int i = 0; i < 4; ++i) word |= std::uint32_t(bytes[21 + i]) << (8 * i);
             // The mask keeps the top four bits, the alpha hint and the version. The sizes are
             // stored less one, hence 15999 for 16000.
             word = (word & 0xF0000000u) | 15999u | 15999u << 14;
             for (int i = 0; i < 4; ++i) bytes[21 + i] = std::uint8_t(word >> (8 * i));
             break;
           }
         }
       }),
       "MiB decoded"},
      {"a short sound claiming six hours, named many times", "zhengdu", "a2", edit([](Unpacked& u) {
         const std::string file = soundFile(u, "sd1");
         // 6 x 3600 x 48000 is 1036800000 frames, six hours at 48 kHz, claimed by a file that
         // stays short.
         claimFrames(u.entry(file), std::int64_t(6) * 3600 * 48000);
         // With sd1 itself, nine sounds now name the one file.
         for (int k = 0; k < 8; ++k) u.module["sounds"]["s" + std::to_string(k)] = {{"file", file}};
       }),
       "MiB decoded"},
      // Decoding stops where the stream said it would end: the sound plays cut short.
      {"a sound holding more than its pages claim", "zhengdu", "a2",
       edit([](Unpacked& u) { claimFrames(u.entry(soundFile(u, "reading")), 4800); }), nullptr},
      {"a chained Ogg, a long stereo stream then a mono one", "zhengdu", "a2",
       edit([](Unpacked& u) {
         // Two complete streams end to end, where the channel count drops from two to one at the
         // join.
         u.entry(soundFile(u, "reading")) = chainOgg(toneOgg(2, 9), toneOgg(1, 4));
       }),
       "chained"},
      {"a streamed sound scrambled halfway, its checksums made right", "zhengdu", "a2",
       edit([](Unpacked& u) { scrambleOgg(u.entry(soundFile(u, "reading")), 0.5, false); }),
       "damaged Vorbis audio"},
      // Packets that still add up to their pages pass the checks at load: the reading stops
      // where they turn bad.
      {"a streamed sound whose audio turns bad while it plays", "zhengdu", "a2",
       edit([](Unpacked& u) { scrambleOgg(u.entry(soundFile(u, "reading")), 0.1, true); }),
       "stopped: damaged sound data", "zhengdu/reading/_Start"},
      {"a sound with a comment header of 8 MiB", "zhengdu", "a2",
       edit([](Unpacked& u) { u.entry(soundFile(u, "sd1")) = oggWithComment(8u << 20); }),
       "header"},
      {"a tiny bitmap placed 300 times at x1000", "zhengdu", "a2", edit([](Unpacked& u) {
         const std::string bitmap = u.firstOf("bitmap");
         // Each copy lies one pixel to the right of the last, so they overlap almost wholly and
         // the same area is painted up to 300 times.
         for (int k = 0; k < 300; ++k)
           u.root()["placements"].push_back(
               {{"symbol", bitmap},
                {"from", 1},
                {"to", 1},
                {"keys", {{{"frame", 1}, {"x", k}, {"y", 0}, {"sx", 1000}, {"sy", 1000}}}}});
       }),
       nullptr},
      {"deflated zeros inflating past the budget", "zhengdu", "a2", edit([](Unpacked& u) {
         // The three entries inflate to 180 MiB together, while deflate shrinks zeros about a
         // thousandfold and leaves the file itself small.
         for (int k = 0; k < 3; ++k) {
           const std::string file = "bitmaps/zeros" + std::to_string(k) + ".png";
           u.deflated.emplace_back(file, Bytes(60u << 20, 0));
           u.module["bitmaps"]["zeros" + std::to_string(k)] = {{"file", file}};
         }
       }),
       "inflate to more than"},
      {"a chain of 19000 clips each placing the next", "zhengdu", "a2", edit([](Unpacked& u) {
         const int n = 19000;
         for (int k = 0; k < n; ++k) {
           json clip = {{"kind", "clip"}, {"frames", 1}, {"placements", json::array()}};
           // The last clip places nothing, so the chain ends. The JSON stays shallow, as each clip
           // only names the next; the depth appears when the placements are followed.
           if (k + 1 < n) clip["placements"].push_back(placing("chain" + std::to_string(k + 1)));
           u.module["symbols"]["chain" + std::to_string(k)] = clip;
         }
         u.root()["placements"].push_back(placing("chain0"));
       }),
       "nest deeper"},
      {"placements doubling at each of 20 levels", "zhengdu", "a2", edit([](Unpacked& u) {
         const std::string bitmap = u.firstOf("bitmap");
         for (int k = 0; k < 20; ++k) {
           // Level 19 places two bitmaps and every level above it two of the next, so 20 small
           // symbols ask for 2^20 = 1048576 bitmaps.
           const std::string next = k + 1 < 20 ? "twice" + std::to_string(k + 1) : bitmap;
           u.module["symbols"]["twice" + std::to_string(k)] = {
               {"kind", "clip"}, {"frames", 1}, {"placements", {placing(next), placing(next)}}};
         }
         u.root()["placements"].push_back(placing("twice0"));
       }),
       "more than 10000 instances"},
      {"99000 placements that move at every frame", "zhengdu", "a2",
       edit([](Unpacked& u) { addMovers(u, 99000); }), "more than 10000 instances"},
      {"3000 placements that move at every frame", "zhengdu", "a2",
       edit([](Unpacked& u) { addMovers(u, 3000); }), "instances move"},
      // Drawn as nothing, and the rest of the screen as ever.
      {"scales of 0 and 1e-300, and a position at 1e300", "zhengdu", "a2", edit([](Unpacked& u) {
         json& keys = u.root()["placements"][0]["keys"][0];
         // `keys` is used before the push_back below, which may move the elements of the
         // placements array and leave the reference dangling.
         keys["sx"] = 0;
         u.root()["placements"].push_back(placing(u.firstOf("bitmap")));
         u.root()["placements"].back()["keys"][0]["sy"] = 1e-300;
         for (json& block : u.module["symbols"]["reading-clip"]["params"]["blocks"])
           block["x"] = 1e300;
       }),
       nullptr},
      {"a text of 15 MB", "zhengdu", "a2", edit([](Unpacked& u) {
         json& runs = u.module["symbols"]["reading-clip"]["params"]["blocks"][0]["block"]
                              ["paragraphs"][0]["runs"];
         // A copy of an existing run keeps its other fields valid, so only the amount of text is
         // out of bounds: 150 runs of 100000 letters.
         json run = runs[0];
         run["text"] = std::string(100000, 'a');
         for (int k = 0; k < 150; ++k) runs.push_back(run);
       }),
       "its text takes more than"},
      {"a FLAC at 655 kHz, counted at its own rate", "zhengdu", "a2",
       edit([](Unpacked& u) { u.entry(soundFile(u, "sd1")) = testing::silentFlac(655350, 2, 40); }),
       "MiB decoded"},
      {"a recording whose comment header takes 40 MB", "zhengdu", "a2", edit([](Unpacked& u) {
         Bytes& ogg = u.entry(soundFile(u, "reading"));
         // The other packets are carried over as they were, so the size of the headers is what the
         // refusal has to be about.
         ogg = withCommentOf(ogg, 40u << 20);
       }),
       "its headers take more than"},
      {"a font whose outlines reach 60 em", "zhengdu", "a2", edit([](Unpacked& u) {
         std::uint8_t* head = fontTable(u.entry("fonts/characters.ttf"), "head");
         // The font's units per em become 16, stored high byte first, while the outlines keep
         // their coordinates: a point at 960 units now lies 60 em out.
         head[18] = 0, head[19] = 16;  // units per em
       }),
       "em from its origin"},
      {"a small lossless WebP naming 65536 groups of prefix codes", "zhengdu", "a2",
       edit([](Unpacked& u) {
         // A new bitmap needs four links to reach the stage: the file entry, the bitmap that names
         // it, a symbol for the bitmap and a placement of the symbol.
         u.entries.emplace_back("bitmaps/groups.webp", testing::webpOfManyGroups(1024));
         u.module["bitmaps"]["groups"] = {{"file", "bitmaps/groups.webp"}};
         u.module["symbols"]["groups"] = {{"kind", "bitmap"}, {"bitmap", "groups"}};
         u.root()["placements"].push_back(placing("groups"));
       }),
       "65536 prefix-code groups"},
      {"a truncated font", "zhengdu", "a2", edit([](Unpacked& u) {
         Bytes& ttf = u.entry("fonts/characters.ttf");
         // The table directory is at the front and survives, but tables in the lost half now lie
         // past the end of the data.
         ttf.resize(ttf.size() / 2);
       }),
       "font"},
      {"a font whose glyph table is zeroed", "zhengdu", "a2",
       edit([](Unpacked& u) { zeroTable(u.entry("fonts/characters.ttf"), "glyf"); }), "outlines"},
  };
  return table;
}

std::size_t peakBytes() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  // Linux reports the peak in KiB. It belongs to the whole process and never falls, so cases run
  // earlier in the same process count too.
  return std::size_t(use.ru_maxrss) * 1024;
}

class Crafted : public ::testing::TestWithParam<int> {};

TEST_P(Crafted, IsRefusedOrBoundedAndThePupilGoesOn) {
  const CraftedCase& c = crafted()[GetParam()];
  // Declared before the player, so it is destroyed after it and the files outlast their reader.
  AppCopy app;
  const std::string relative = std::string("Menu/lession1/") + c.screen + ".screen";
  c.craft(app.dir() / relative);
  // An ASSERT inside a craft leaves only the craft, so its failure has to be looked for here
  // before going on.
  if (::testing::Test::HasFatalFailure()) return;

  Player p(app.dir());
  // Long enough for the start-up's 2000 ms timer, which loads the main menu. The longer wait below
  // lets the lesson menu's opening reach the frame where its buttons are wired.
  p.wait(3000);
  ASSERT_TRUE(p.click("main/a1"));
  p.wait(6000);
  ASSERT_TRUE(p.click(std::string("caidan/") + c.button));
  p.wait(3000);
  if (c.press) {
    ASSERT_TRUE(p.click(c.press)) << c.press;
    // Gives the pressed sound time to play as far as its damage.
    p.wait(15000);
  }
  // One frame drawn, as the window would.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 540);
  cairo_t* cr = cairo_create(s);
  // Half scale fits the 1920 x 1080 stage into the 960 x 540 surface.
  cairo_scale(cr, 0.5, 0.5);
  p.stage().render(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);

  if (c.refusal) {
    // Only the first line has to name the file and the reason; further lines may follow it.
    ASSERT_FALSE(p.errors.empty()) << c.name;
    EXPECT_NE(p.errors[0].find(relative), std::string::npos) << p.errors[0];
    EXPECT_NE(p.errors[0].find(c.refusal), std::string::npos) << p.errors[0];
  } else {
    // The message is evaluated only when the expectation fails, that is when there is a first
    // error to show.
    EXPECT_TRUE(p.errors.empty()) << p.errors[0];
  }
  for (const std::string& e : p.errors) EXPECT_EQ(e.find('\n'), std::string::npos) << e;

  // This click and the next go unchecked, because a refused screen may have no back button to
  // press. The second one closes yinru when the crafted file was its child; elsewhere it finds
  // nothing and returns false.
  p.click(std::string(c.screen) + "/_back");
  p.wait(1000);
  p.click("yinru/_back");
  p.wait(1000);
  // From here on each click must land: whatever happened to the crafted screen, the lesson menu
  // has to be usable again.
  ASSERT_TRUE(p.click("caidan/_back")) << p.modules();
  p.wait(1000);
  ASSERT_TRUE(p.click("main/a2"));
  p.wait(6000);
  // Lesson 2 was copied undamaged, so its reading has to open in the same player.
  ASSERT_TRUE(p.click("caidan/a2"));
  p.wait(3000);
  EXPECT_EQ(p.modules(), "start > main > caidan@Menu/lession2 > zhengdu");

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The limit is 1 GiB. Builds with these sanitizers skip it, since their own bookkeeping adds to
  // the peak.
  EXPECT_LT(peakBytes(), std::size_t(1) << 30) << "peak memory";
#endif
}

INSTANTIATE_TEST_SUITE_P(Damages, Crafted, ::testing::Range(0, int(crafted().size())),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in a test name,
                           // so "a FIFO" becomes "a_FIFO".
                           std::string n;
                           for (char c : std::string(crafted()[info.param].name))
                             n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
}  // namespace shici
