/*
 * Feeds damaged, re-encoded and malformed variants of one small lesson to readLesson through a
 * real file on disk, and compares the outcome with what a teacher would be told. Each case derives
 * its bytes from the same UTF-8 text, writes them over the previous case's file and reads that
 * file back. Expected messages are matched whole, so a change of wording or of column counting in
 * the reader has to be made here too.
 */
#include "pack/source/source_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pack/source/lesson.h"
#include "support/lesson_fixture.h"

namespace shici::pack {
namespace {

namespace fs = std::filesystem;

// The text converted from UTF-8 as an editor saving in that encoding would write it.
std::string convert(const std::string& text, const char* encoding) {
  iconv_t cd = iconv_open(encoding, "UTF-8");
  // iconv moves both pointers and counts down left and room, so it needs a writable copy of the
  // input. Four bytes out per byte in, plus 16 for a byte-order mark, is ample; whatever room is
  // left is trimmed off below.
  std::string in = text, out(text.size() * 4 + 16, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  const bool ok = iconv(cd, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  EXPECT_TRUE(ok) << encoding;
  out.resize(out.size() - room);
  return out;
}

// Changes the first match alone. If the fixture no longer holds the wanted text, the expectation
// names it and text.replace then throws std::out_of_range, so a case can't quietly run on
// unaltered bytes.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Expects bare \n line ends; an existing \r\n would come out as \r\r\n.
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// A lesson's source saved in each of the encodings a teacher's editor may choose, and with
// stray bytes where the TOML reader used to read past its buffer: what the pack says.
TEST(LessonEncoding, EachEncodingIsReadOrRefusedInOneLineSayingWhatItLooksLike) {
  const std::string utf8 = shici::testing::kSmallLesson;
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;  // after "lesson 3 (PATH)"; empty when the lesson reads
  };
  // Columns count characters, not bytes: in title = '登鹳 the quote is column 9 and the two Han
  // characters are 10 and 11, so the stray byte is at 12. A character cut short is reported by its
  // first byte. The NUL case passes the length 15 (8 + 3 + 1 + 3 bytes) because a plain literal
  // would end at the NUL.
  const Case cases[] = {
      {"UTF-8", utf8, ""},
      {"UTF-8 with a byte-order mark", bom + utf8, ""},
      {"CRLF line ends", crlf(utf8), ""},
      {"CRLF with a byte-order mark", bom + crlf(utf8), ""},
      {"GBK", convert(utf8, "GBK"),
       ", line 1, column 14: this file looks like GBK, not UTF-8; save it as UTF-8"},
      {"GB18030", convert(utf8, "GB18030"),
       ", line 1, column 14: this file looks like GBK, not UTF-8; save it as UTF-8"},
      {"UTF-16 LE with a byte-order mark", convert(utf8, "UTF-16"),
       ", line 1, column 1: this file looks like UTF-16 (little-endian, with a byte-order "
       "mark), not UTF-8; save it as UTF-8"},
      {"UTF-16 LE", convert(utf8, "UTF-16LE"),
       ", line 1, column 2: this file looks like UTF-16 (little-endian), not UTF-8; save it as "
       "UTF-8"},
      {"UTF-16 BE", convert(utf8, "UTF-16BE"),
       ", line 1, column 1: this file looks like UTF-16 (big-endian), not UTF-8; save it as "
       "UTF-8"},
      {"0xA3 in a literal string", replaced(utf8, "title = \"登鹳雀楼\"", "title = '登鹳\xA3雀楼'"),
       ", line 4, column 12: byte 0xA3 is not UTF-8; save the file as UTF-8"},
      {"0xA3 in a quoted key", replaced(utf8, "title = ", "'ti\xA3tle' = "),
       ", line 4, column 4: byte 0xA3 is not UTF-8; save the file as UTF-8"},
      {"a surrogate written as UTF-8", replaced(utf8, "poet = \"王之", "poet = \"王\xED\xA0\x80"),
       ", line 7, column 10: byte 0xED is not UTF-8; save the file as UTF-8"},
      {"cut in the middle of a character", utf8.substr(0, utf8.find("白日") + 2),
       ", line 14, column 9: byte 0xE7 is not UTF-8; save the file as UTF-8"},
      {"a NUL byte", replaced(utf8, "poet = \"王之", std::string("poet = \"王\0之", 15)),
       ", line 7, column 10: a NUL byte, which a text file never holds; save the file as UTF-8"},
  };
  // The process id keeps parallel runs apart. The folder name 03 matters: messages must say
  // "lesson 3" even when the file's own number can't be read.
  const fs::path dir =
      fs::temp_directory_path() / ("shici_encoding_test_" + std::to_string(::getpid())) / "03";
  fs::create_directories(dir);
  const std::string path = (dir / "lesson.toml").string();
  for (const Case& c : cases) {
    // Binary mode keeps line ends and stray bytes exact. The temporary stream closes at the end of
    // this statement, so the bytes are on disk before readLesson opens the file.
    std::ofstream(path, std::ios::binary) << c.bytes;
    Lesson lesson;
    std::string error;
    const bool read = readLesson(path, &lesson, &error);
    if (*c.says == 0) {
      EXPECT_TRUE(read) << c.name << ": " << error;
      EXPECT_EQ(lesson.title, "登鹳雀楼") << c.name;
    } else {
      EXPECT_FALSE(read) << c.name;
      EXPECT_EQ(error, "lesson 3 (" + path + ")" + c.says) << c.name;
    }
  }
  // Removes the parent, since dir itself is just the 03 folder inside the one named for this
  // process.
  fs::remove_all(dir.parent_path());
}

// Other syntax and field errors name the line and column too, and what to write.
TEST(LessonEncoding, TomlErrorsNameLineAndColumn) {
  const std::string utf8 = shici::testing::kSmallLesson;
  // In the first case the closing quote is column 14, so the stray x is at 16. A missing number
  // has no place in the file, hence no line or column in the third message.
  const std::pair<std::string, const char*> cases[] = {
      {replaced(utf8, "title = \"登鹳雀楼\"", "title = \"登鹳雀楼\" x"),
       ", line 4, column 16: something follows the value on its line; write one key = value a "
       "line, and start a comment with #"},
      {replaced(utf8, "number = 3", "number = \"3\""),
       ", line 3, column 10: number should be a whole number without quotes, like 3"},
      {replaced(utf8, "number = 3", ""), ": the lesson has no number (number = 1)"},
  };
  const fs::path dir =
      fs::temp_directory_path() / ("shici_toml_error_test_" + std::to_string(::getpid())) / "03";
  fs::create_directories(dir);
  const std::string path = (dir / "lesson.toml").string();
  for (const auto& [bytes, says] : cases) {
    std::ofstream(path, std::ios::binary) << bytes;
    Lesson lesson;
    std::string error;
    EXPECT_FALSE(readLesson(path, &lesson, &error));
    EXPECT_EQ(error, "lesson 3 (" + path + ")" + says);
  }
  fs::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace shici::pack
