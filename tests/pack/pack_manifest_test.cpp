/*
 * Checks when a packed part may be kept. A manifest in the app folder records, for a named part,
 * the digest of its inputs, its files with their digests, and its notes. Both tests start from a
 * folder holding two parts and a manifest just written. One reads it and asks kept() with one
 * thing different at a time; the other spoils the manifest file and expects read() to come back
 * with no parts at all.
 */
#include "pack/modules/pack_manifest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "pack/modules/pack_inputs.h"

namespace shici::pack {
namespace {

namespace fs = std::filesystem;

// Its members are public because the damage table takes a ManifestTest&, and a lambda in a derived
// test class could not reach protected members through that.
class ManifestTest : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(app_ / "Menu" / "lession1");
    put("Menu/lession1/caidan.screen", "the lesson menu");
    put("main.screen", "the main menu");
    Manifest m;
    m.written(app_, "lesson 1", inputs_, files_, {"a note on a recording"});
    m.written(app_, "shell", inputs_, {"main.screen"}, {});
    m.write(app_);
  }
  void TearDown() override { fs::remove_all(app_); }

  void put(const std::string& file, const std::string& text) {
    std::ofstream(app_ / file, std::ios::binary | std::ios::trunc) << text;
  }
  std::string text() {
    std::ifstream in(app_ / kManifestName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The manifest with `body` and a closing digest that matches it.
  void rewrite(const std::string& body) {
    // The digest covers the body without the closing line, so a rewritten body passes that check
    // and has to be refused for what it says.
    put(kManifestName, body + "end\t" + Digest().add(body).hex() + "\n");
  }

  fs::path app_ = fs::temp_directory_path() / ("shici_manifest_" + std::to_string(::getpid()));
  std::string inputs_ = Digest().add("what the lesson is made from").hex();
  std::vector<std::string> files_ = {"Menu/lession1/caidan.screen"};
};

TEST_F(ManifestTest, KeepsAPartOnlyWithItsInputsAndItsFilesAsWritten) {
  // Read once and used to the end: the calls made after a file changes can only return null if
  // kept() looks at the disk again.
  const Manifest m = Manifest::read(app_);
  const PackedPart* kept = m.kept(app_, "lesson 1", inputs_, files_);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->notes, std::vector<std::string>{"a note on a recording"});
  EXPECT_NE(m.kept(app_, "shell", inputs_, {"main.screen"}), nullptr);

  const std::string other = Digest().add("something else").hex();
  EXPECT_EQ(m.kept(app_, "lesson 1", other, files_), nullptr) << "other inputs";
  EXPECT_EQ(m.kept(app_, "lesson 2", inputs_, files_), nullptr) << "another part";
  EXPECT_EQ(m.kept(app_, "lesson 1", inputs_, {"Menu/lession1/caidan.screen", "main.screen"}),
            nullptr)
      << "other files";
  put("Menu/lession1/caidan.screen", "the lesson menu, changed");
  EXPECT_EQ(m.kept(app_, "lesson 1", inputs_, files_), nullptr) << "a file changed";
  // Removed last, since the "other files" check above needs it present to be refused for its list
  // alone.
  fs::remove(app_ / "main.screen");
  EXPECT_EQ(m.kept(app_, "shell", inputs_, {"main.screen"}), nullptr) << "a file gone";
}

TEST_F(ManifestTest, OneDamagedForeignOrMissingKeepsNothing) {
  const std::string good = text();
  // Cut just after the last newline before the closing line, so whole lines can be appended to it.
  const std::string body = good.substr(0, good.rfind("end\t"));
  struct Case {
    const char* what;
    std::function<void(ManifestTest&)> make;
  };
  const Case cases[] = {
      {"missing", [](ManifestTest& t) { fs::remove(t.app_ / kManifestName); }},
      {"empty", [](ManifestTest& t) { t.put(kManifestName, ""); }},
      {"cut short", [&](ManifestTest& t) { t.put(kManifestName, body); }},
      {"cut in its last line",
       [&](ManifestTest& t) { t.put(kManifestName, good.substr(0, good.size() - 9)); }},
      {"a digit of a file's digest changed",
       [&](ManifestTest& t) {
         std::string s = good;
         // The text searched for is 13 characters and a tab, so adding 14 lands on the first digit
         // after the tab.
         const std::size_t at = s.find("caidan.screen\t") + 14;
         s[at] = s[at] == '0' ? '1' : '0';
         t.put(kManifestName, s);
       }},
      {"a line after its end",
       [&](ManifestTest& t) { t.put(kManifestName, good + "part\tx\t0\n"); }},
      {"another format",
       [&](ManifestTest& t) {
         std::string s = body;
         s.replace(0, s.find('\n'), "shici-pack manifest 2");
         t.rewrite(s);
       }},
      {"a file above the folder, its closing digest matching",
       [&](ManifestTest& t) {
         std::string s = body;
         s.replace(s.find("main.screen"), 11, "../main.screen");
         t.rewrite(s);
       }},
      {"a part named twice",
       [&](ManifestTest& t) { t.rewrite(body + body.substr(body.find("part\tshell"))); }},
      {"not text", [](ManifestTest& t) { t.put(kManifestName, std::string("\0\xff\x01\n", 4)); }},
  };
  for (const Case& c : cases) {
    // Run by hand so that damage from one case, even a deleted manifest, does not reach the next.
    TearDown();
    SetUp();
    // Without this, a manifest that was already unreadable would pass every case.
    ASSERT_FALSE(Manifest::read(app_).parts().empty());
    c.make(*this);
    EXPECT_TRUE(Manifest::read(app_).parts().empty()) << c.what;
  }
}

}  // namespace
}  // namespace shici::pack
