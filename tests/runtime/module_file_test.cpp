/*
 * Builds one valid module in memory, damages it in a different way for each case, and expects the
 * reader to return null with a one-line message that holds the case's key word. Every case starts
 * from a fresh writer made by valid(), so edits never leak from one to the next; only the encoded
 * Ogg sound is shared. Intact modules go through the same reader to check that what was written
 * comes back, that names of one entry share its decoded asset, and that the writer's bytes repeat.
 * The last test reads paths that are not regular files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pack/audio/ogg_encoder.h"
#include "runtime/sound/sound.h"
#include "support/fixture.h"

namespace shici::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Encoded on the first call and kept for the whole run, so each later module gets the very same
// bytes.
const Bytes& shortOgg() {
  static const Bytes ogg = [] {
    SoundData s;
    // A fifth of a second of frames, times two samples a frame for stereo.
    s.samples.resize(SoundData::kRate / 5 * 2);  // 200 ms
    for (std::size_t i = 0; i < s.samples.size(); ++i)
      s.samples[i] = 0.3f * static_cast<float>(std::sin(i * 0.05));
    Bytes out;
    std::string why;
    EXPECT_TRUE(encodeOggVorbis(s, &out, &why)) << why;
    return out;
  }();
  return ogg;
}

// A class whose code names `_back`, the label "end" and the library sound "sd1".
ClassRegistry registry() {
  ClassRegistry r;
  // The name must match the class that valid() gives its root clip. The contract is checked while
  // the module is read, so the cases that remove one of these names fail there, with no clip ever
  // made.
  r.add(
      "needs", [](Clip& c) { return std::make_unique<Script>(c); },
      [](ContractCheck& check) { check.instance("_back").label("end").sound("sd1"); });
  return r;
}

// The cases reach into this module by position: placement 0 is `_back`, on the timeline from frame
// 1, and placement 1 is "kid", on frames 2 to 5 with a key at each end. Changing the order or the
// frames here changes what those cases break. The button "btn" and the bitmap "sq" are not added
// here but come with moduleWith.
ModuleWriter valid() {
  ClipBuilder root(10);
  root.cls("needs")
      .label("end", 10)
      .place({.name = "_back", .symbol = "btn", .keys = {{.x = 60, .y = 40}}})
      .place({.name = "kid",
              .symbol = "inner",
              .from = 2,
              .to = 5,
              .keys = {{.frame = 2}, {.frame = 5, .x = 100, .easeOut = true}}});
  ModuleWriter w = moduleWith(root);
  w.addSymbol("inner", ClipBuilder(3).build());
  w.addSound("sd1", shortOgg());
  return w;
}

// Returns a reference into the writer's own JSON, so an assignment through it shows in the bytes
// written afterwards.
json& rootJson(ModuleWriter& w) {
  return w.json()["symbols"]["root"];
}

// Adds `blocks` text symbols, each of `runs` runs of `bytes` letters.
void addTextBlocks(ModuleWriter& w, int blocks, int runs, std::size_t bytes) {
  // One block of 3 runs of 40000 letters holds 120000 and is aimed at the limit for a single
  // block. Four blocks of 2 runs hold 80000 each but 320000 together, which is aimed at the limit
  // for the whole module.
  for (int b = 0; b < blocks; ++b) {
    json paragraph = {{"runs", json::array()}};
    for (int r = 0; r < runs; ++r)
      paragraph["runs"].push_back(
          {{"text", std::string(bytes, 'a')}, {"family", "Sans"}, {"size", 20}});
    w.addSymbol("text" + std::to_string(b),
                {{"kind", "text"},
                 {"block", {{"kind", "point"}, {"paragraphs", json::array({paragraph})}}}});
  }
}

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
struct BrokenCase {
  const char* name;
  std::function<Bytes(ModuleWriter&)> make;  // from a valid writer to the broken bytes
  const char* reason;                        // a key word of the message
};

// Edits the module before writing it.
std::function<Bytes(ModuleWriter&)> edit(std::function<void(ModuleWriter&)> f) {
  // Keeps its own copy of the edit, as the table outlives the expression that made it. The bytes
  // are taken after the edit has run.
  return [f](ModuleWriter& w) {
    f(w);
    return w.bytes();
  };
}

const BrokenCase kBroken[] = {
    {"not_a_zip", [](ModuleWriter&) { return bytesOf("just some text, not an archive"); },
     "archive"},
    {"empty_file", [](ModuleWriter&) { return Bytes{}; }, "module.json"},
    {"module_json_without_header",
     [](ModuleWriter&) {
       // Leaves the valid writer unused: a fresh one holds nothing but an empty JSON object.
       ModuleWriter w;
       w.addRawEntry("module.json", bytesOf("{}"));
       return w.bytes();
     },
     "format"},
    {"bad_json",
     edit([](ModuleWriter& w) { w.addRawEntry("module.json", bytesOf("{\"format\":1,")); }),
     "JSON"},
    {"json_not_an_object",
     edit([](ModuleWriter& w) { w.addRawEntry("module.json", bytesOf("[1]")); }), "object"},
    {"invalid_utf8", edit([](ModuleWriter& w) {
       std::string text = w.json().dump();
       // The five characters of "end" with its quotes become a string with the byte 0xff, which no
       // UTF-8 text can hold. The change is made in the dumped text, and the raw entry then stands
       // in place of the JSON the writer would produce.
       text.replace(text.find("\"end\""), 5, "\"en\xff\"");
       w.addRawEntry("module.json", bytesOf(text));
     }),
     "UTF-8"},
    {"wrong_format_version", edit([](ModuleWriter& w) { w.json()["format"] = 2; }), "format"},
    {"wrong_stage_size", edit([](ModuleWriter& w) { w.json()["stage"]["width"] = 1024; }), "1920"},
    {"wrong_frame_rate", edit([](ModuleWriter& w) { w.json()["stage"]["fps"] = 30; }), "24"},
    {"root_not_a_clip", edit([](ModuleWriter& w) { w.setRoot("sq"); }), "root"},
    {"unknown_symbol_kind", edit([](ModuleWriter& w) {
       w.addSymbol("odd", {{"kind", "shape"}});
     }),
     "unknown kind"},
    {"frame_count_out_of_range", edit([](ModuleWriter& w) { rootJson(w)["frames"] = 100001; }),
     "frame count"},
    {"placement_of_unknown_symbol",
     edit([](ModuleWriter& w) { rootJson(w)["placements"][1]["symbol"] = "ghost"; }),
     "unknown symbol"},
    {"frame_range_off_the_timeline",
     edit([](ModuleWriter& w) { rootJson(w)["placements"][1]["to"] = 11; }), "frame range"},
    {"frame_range_reversed",
     edit([](ModuleWriter& w) { rootJson(w)["placements"][1]["from"] = 6; }), "frame range"},
    {"keyframes_out_of_order", edit([](ModuleWriter& w) {
       auto& keys = rootJson(w)["placements"][1]["keys"];
       // The keys now run 5, 2. Both frames still lie within the placement, so their order is the
       // only thing wrong.
       std::swap(keys[0], keys[1]);
     }),
     "out of order"},
    {"keyframe_outside_its_placement",
     edit([](ModuleWriter& w) { rootJson(w)["placements"][1]["keys"][1]["frame"] = 7; }),
     "outside"},
    {"keyframe_alpha_out_of_range",
     edit([](ModuleWriter& w) { rootJson(w)["placements"][0]["keys"][0]["alpha"] = 2; }), "alpha"},
    {"label_off_the_timeline", edit([](ModuleWriter& w) { rootJson(w)["labels"]["end"] = 11; }),
     "label 'end'"},
    {"bitmap_entry_missing",
     edit([](ModuleWriter& w) { w.json()["bitmaps"]["sq"]["file"] = "bitmaps/gone.png"; }),
     "missing entry"},
    {"bitmap_not_a_png",
     edit([](ModuleWriter& w) { w.addRawEntry("bitmaps/sq.png", bytesOf("GIF89a....")); }), "PNG"},
    {"bitmap_size_mismatch", edit([](ModuleWriter& w) { w.json()["bitmaps"]["sq"]["width"] = 41; }),
     "size"},
    {"bitmap_symbol_without_asset", edit([](ModuleWriter& w) {
       w.addSymbol("pic", {{"kind", "bitmap"}, {"bitmap", "nope"}});
     }),
     "names no bitmap"},
    {"sound_corrupt",
     edit([](ModuleWriter& w) { w.addRawEntry("sounds/sd1.ogg", bytesOf("OggS but not really")); }),
     "sound 'sd1'"},
    {"asset_bytes_damaged_in_the_archive",
     [](ModuleWriter& w) {
       Bytes b = w.bytes();
       static const std::uint8_t sig[] = {0x89, 'P', 'N', 'G'};
       // The PNG is found by its signature in the finished archive. Flipping bits there, after the
       // archive was written, leaves the entry at odds with the checksum stored for it, unlike the
       // cases that replace an entry and get a matching one.
       auto at = std::search(b.begin(), b.end(), std::begin(sig), std::end(sig));
       EXPECT_NE(at, b.end());
       at[40] ^= 0x5a;
       return b;
     },
     "damaged"},
    {"button_look_is_a_clip",
     edit([](ModuleWriter& w) { w.addSymbol("b2", buttonSymbol("inner")); }), "look"},
    {"clip_contains_itself", edit([](ModuleWriter& w) {
       // Reusing the name "inner" replaces the clip that the root already places, so the loop can
       // be reached from the root.
       w.addSymbol("inner", ClipBuilder(3).place({.symbol = "inner"}).build());
     }),
     "contains itself"},
    {"clips_contain_each_other", edit([](ModuleWriter& w) {
       // The loop takes two steps: inner places outer, and outer places inner again.
       w.addSymbol("inner", ClipBuilder(3).place({.symbol = "outer"}).build());
       w.addSymbol("outer", ClipBuilder(1).place({.symbol = "inner"}).build());
     }),
     "contains itself"},
    {"unknown_class", edit([](ModuleWriter& w) { rootJson(w)["class"] = "nobody"; }),
     "unknown class 'nobody'"},
    {"contract_missing_instance",
     edit([](ModuleWriter& w) { rootJson(w)["placements"][0]["name"] = "_bak"; }), "'_back'"},
    {"contract_instance_not_on_its_frame", edit([](ModuleWriter& w) {
       json& back = rootJson(w)["placements"][0];
       // The key moves along with the range. Left on frame 1 it would lie outside its placement,
       // and the module could be refused for that before the contract is looked at.
       back["from"] = 2, back["to"] = 3, back["keys"][0]["frame"] = 2;
     }),
     "'_back' on frame 1"},
    {"contract_missing_label", edit([](ModuleWriter& w) { rootJson(w)["labels"].erase("end"); }),
     "'end'"},
    {"contract_missing_sound", edit([](ModuleWriter& w) { w.json()["sounds"].erase("sd1"); }),
     "'sd1'"},
    {"stage_field_of_the_wrong_type",
     edit([](ModuleWriter& w) { w.json()["stage"]["width"] = "1920"; }), "1920"},
    {"stage_field_null", edit([](ModuleWriter& w) { w.json()["stage"]["fps"] = nullptr; }), "24"},
    {"parameters_nested_too_deep", edit([](ModuleWriter& w) {
       std::string text = w.json().dump();
       // The 100000 nested arrays are spliced in as text, so the test itself never builds or walks
       // a JSON value that deep.
       const std::string deep = std::string(100000, '[') + std::string(100000, ']');
       const std::string cls = "\"class\":\"needs\"";
       text.replace(text.find(cls), cls.size(), cls + ",\"params\":{\"x\":" + deep + "}");
       w.addRawEntry("module.json", bytesOf(text));
     }),
     "nests deeper"},
    {"root_without_class", edit([](ModuleWriter& w) { rootJson(w).erase("class"); }), "no class"},
    {"empty_class_name", edit([](ModuleWriter& w) { rootJson(w)["class"] = ""; }),
     "class is not a name"},
    {"bitmap_promising_too_many_pixels", edit([](ModuleWriter& w) {
       Bytes png = solidPng(4, 4);
       // Both numbers are big-endian, and 0x3e80 is 16000. At four bytes a pixel that is
       // 1024000000 bytes, about 976 MiB, promised by a file of a few bytes. The header's checksum
       // is not renewed, yet the message must speak of the size.
       for (int at : {16, 20}) {  // IHDR width and height: 16000 each
         png[at] = 0, png[at + 1] = 0, png[at + 2] = 0x3e, png[at + 3] = 0x80;
       }
       w.addRawEntry("bitmaps/sq.png", png);
     }),
     "MiB decoded"},
    {"text_block_too_long", edit([](ModuleWriter& w) { addTextBlocks(w, 1, 3, 40000); }),
     "its text is too long"},
    {"text_of_the_module_too_long", edit([](ModuleWriter& w) { addTextBlocks(w, 4, 2, 40000); }),
     "KiB"},
    {"symbols_nested_too_deep", edit([](ModuleWriter& w) {
       // Each clip places the next, nest0 to nest39, and nest40 ends the chain: 41 clips deep and
       // without a loop, so only the depth can be at fault.
       for (int k = 0; k < 40; ++k)
         w.addSymbol("nest" + std::to_string(k),
                     ClipBuilder(1).place({.symbol = "nest" + std::to_string(k + 1)}).build());
       w.addSymbol("nest40", ClipBuilder(1).build());
       rootJson(w)["placements"].push_back(rootJson(w)["placements"][0]);
       rootJson(w)["placements"].back()["symbol"] = "nest0";
       // The copied placement would otherwise bring a second `_back` into the root.
       rootJson(w)["placements"].back().erase("name");
     }),
     "nest deeper than 32"},
};

class BrokenModule : public ::testing::TestWithParam<BrokenCase> {};

// The key word ties a refusal to its intended cause: a module turned down for some other reason
// fails the test too.
TEST_P(BrokenModule, IsRefusedWithItsReason) {
  ModuleWriter w = valid();
  Bytes bytes = GetParam().make(w);
  std::string error;
  EXPECT_EQ(readModuleBytes(bytes, registry(), &error), nullptr);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

INSTANTIATE_TEST_SUITE_P(ModuleFile, BrokenModule, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleFile, TruncatedFilesAreRefused) {
  const Bytes whole = valid().bytes();
  // The whole file must be readable first, or the refusals below would prove nothing. This also
  // passes null where no message is wanted.
  ASSERT_NE(readModuleBytes(whole, registry(), nullptr), nullptr);
  const std::size_t n = whole.size();
  // The lengths follow the ZIP layout: 4 bytes are a signature, 30 the fixed part of a local
  // header, and the last 22 the end record of an archive without a comment. So n - 22 drops
  // exactly that record, and n - 1 leaves it one byte short.
  for (std::size_t keep :
       {std::size_t{1}, std::size_t{4}, std::size_t{30}, n / 4, n / 2, n - 200, n - 22, n - 1}) {
    SCOPED_TRACE("first " + std::to_string(keep) + " of " + std::to_string(n) + " bytes");
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    std::string error;
    EXPECT_EQ(readModuleBytes(cut, registry(), &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(ModuleFile, WriterOutputIsReproducible) {
  const Bytes a = valid().bytes();
  // The two modules are built apart but share one encoded sound, so this compares what the writer
  // does, not the encoder. Anything that varies between runs, such as a time stamp, would show
  // here.
  EXPECT_EQ(a, valid().bytes());
  TempDir dir;
  std::string why;
  ASSERT_TRUE(valid().writeTo(dir.path() + "/m.screen", &why)) << why;
  std::string error;
  auto data = readModuleFile(dir.path() + "/m.screen", registry(), &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->file, dir.path() + "/m.screen");
}

// Looks at one value or more of each kind that valid() puts in: labels, placements, keys, symbols,
// bitmaps and sounds.
TEST(ModuleFile, RoundTripKeepsWhatWasWritten) {
  std::string error;
  auto data = readModuleBytes(valid().bytes(), registry(), &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->root, "root");
  const ClipSymbol& root = data->rootClip();
  EXPECT_EQ(root.frames, 10);
  EXPECT_EQ(root.className, "needs");
  EXPECT_EQ(root.labelFrame("end"), 10);
  ASSERT_EQ(root.placements.size(), 2u);
  const Placement& kid = root.placements[1];
  EXPECT_EQ(kid.name, "kid");
  EXPECT_EQ(kid.from, 2);
  EXPECT_EQ(kid.to, 5);
  ASSERT_EQ(kid.keys.size(), 2u);
  EXPECT_EQ(kid.keys[1].frame, 5);
  EXPECT_EQ(kid.keys[1].x, 100);
  EXPECT_TRUE(kid.keys[1].easeOut);
  EXPECT_EQ(data->symbols.at("btn").kind, Symbol::Kind::kButton);
  ASSERT_TRUE(data->bitmaps.count("sq"));
  EXPECT_EQ(data->bitmaps.at("sq")->width(), 40);
  EXPECT_EQ(data->bitmaps.at("sq")->alphaAt(5, 5), 255);
  ASSERT_TRUE(data->sounds.count("sd1"));
  EXPECT_NEAR(data->sounds.at("sd1")->durationMs(), 200, 5);
}

// Many names of one stored file: it is inflated and decoded once, and they share the result.
TEST(ModuleFile, NamesOfOneEntryShareOneDecode) {
  ModuleWriter w = valid();
  // All 500 entries name the same file as "sq", so the archive itself gains no picture.
  for (int k = 0; k < 500; ++k)
    w.json()["bitmaps"]["copy" + std::to_string(k)] = w.json()["bitmaps"]["sq"];
  std::string error;
  auto data = readModuleBytes(w.bytes(), registry(), &error);
  ASSERT_TRUE(data) << error;
  // Compares the pointers, not the pixels: both names must lead to the same image.
  EXPECT_EQ(data->bitmaps.at("copy7"), data->bitmaps.at("sq"));
  auto alone = readModuleBytes(valid().bytes(), registry(), &error);
  ASSERT_TRUE(alone) << error;
  // The shared picture counts once, so the total equals that of a module without the copies.
  EXPECT_EQ(data->decodedBytes, alone->decodedBytes);
}

// What is not a regular file is refused at once, also a FIFO that nothing writes into.
TEST(ModuleFile, OnlyRegularFilesAreRead) {
  TempDir dir;
  const std::string fifo = dir.path() + "/fifo.screen", loop = dir.path() + "/loop.screen";
  // Opening a FIFO for reading normally waits for a writer, so a reader that opened it plainly
  // would hang this test, not fail it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A link to itself can never be resolved.
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  // The file name is 307 characters long, past the 255 bytes that common file systems allow.
  const std::string tooLong = dir.path() + "/" + std::string(300, 'x') + ".screen";
  for (const std::string& path : {fifo, loop, dir.path(), tooLong}) {
    std::string error;
    EXPECT_EQ(readModuleFile(path, registry(), &error), nullptr) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
}

}  // namespace
}  // namespace shici::testing
