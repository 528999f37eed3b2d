/*
 * Holds a parsed lesson to a fixed table of permitted keys, and turns the TOML reader's exception
 * text into one line a teacher can act on. The two halves share no state: one works on the parsed
 * value, the other on the message left when parsing fails. The key check walks the tables
 * recursively, at each level first judging the keys that are present and then looking for the
 * required ones that are not, and it gathers problems instead of stopping at the first. They are
 * sorted by line at the end, so a caller that shows just the front one shows the earliest in the
 * file.
 */
#include "pack/source/lesson_schema.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <string_view>

#include "pack/source/closest_name.h"
#include "pack/source/lesson.h"
#include "pack/source/pinyin.h"

namespace shici::pack {
namespace {

// kRetired: a key earlier versions read, accepted whatever it holds and read no more.
enum class Kind { kWhole, kNumber, kText, kFlag, kTexts, kSections, kSection, kRetired };

struct Key {
  std::string_view name;
  Kind kind;
  bool required;
  // Must be set for both of these kinds, as the walk dereferences it without a test. It points at
  // another key list, which has to outlive this one.
  const std::vector<Key>* inner = nullptr;  // kSections, kSection
};

// Each kind of value in words, and as it is written.
struct KindWords {
  const char* words;
  const char* example;
};
KindWords wordsFor(Kind kind) {
  switch (kind) {
    case Kind::kWhole:
      return {"a whole number without quotes, like 3", "1"};
    case Kind::kNumber:
      return {"a number without quotes, like 0.5", "0.5"};
    case Kind::kText:
      return {"a text in straight quotes, like \"...\"", "\"...\""};
    case Kind::kFlag:
      return {"true or false, without quotes", "true"};
    case Kind::kTexts:
      return {"a list of texts in quotes, like [\"风\", \"枫\", \"峰\"]", "[\"...\"]"};
    case Kind::kSections:
      return {"a list of sections, each one starting with its [[...]] line", "..."};
    case Kind::kSection:
      return {"a section, starting with its [...] line", "..."};
    case Kind::kRetired:
      return {"anything", "..."};
  }
  return {"", ""};
}

// An empty list passes as kTexts and as kSections, because all_of holds for no elements; `rows =
// []` is therefore of the right kind here. The is_array test comes first since as_array throws on
// any other type.
bool isKind(const toml::value& v, Kind kind) {
  switch (kind) {
    case Kind::kWhole:
      return v.is_integer();
    case Kind::kNumber:
      return v.is_integer() || v.is_floating();
    case Kind::kText:
      return v.is_string();
    case Kind::kFlag:
      return v.is_boolean();
    case Kind::kTexts:
      return v.is_array() && std::all_of(v.as_array().begin(), v.as_array().end(),
                                         [](const toml::value& e) { return e.is_string(); });
    case Kind::kSections:
      return v.is_array() && std::all_of(v.as_array().begin(), v.as_array().end(),
                                         [](const toml::value& e) { return e.is_table(); });
    case Kind::kSection:
      return v.is_table();
    case Kind::kRetired:
      return true;
  }
  return false;
}

int lineOf(const toml::value& v) {
  return static_cast<int>(v.location().line());
}

// Serves a single run: the problems pile up in a member during the recursion and are moved out at
// the end.
class KeyCheck {
 public:
  std::vector<SourceProblem> run(const toml::value& data) {
    // The lists are static so that they are built once and the inner pointers stay valid. An inner
    // list is declared before the list that takes its address.
    static const std::vector<Key> kRow = {{"text", Kind::kText, true},
                                          {"pinyin", Kind::kText, true}};
    static const std::vector<Key> kSentence = {
        {"text", Kind::kText, true}, {"say", Kind::kText, false}, {"pinyin", Kind::kText, true}};
    static const std::vector<Key> kTexts = {{"narration", Kind::kSections, true, &kSentence},
                                            {"rendering", Kind::kSections, true, &kSentence},
                                            {"appreciation", Kind::kSections, true, &kSentence}};
    static const std::vector<Key> kRound = {{"verse", Kind::kText, true},
                                            {"blank", Kind::kWhole, true},
                                            {"choices", Kind::kTexts, true},
                                            {"also", Kind::kTexts, false}};
    static const std::vector<Key> kLesson = {{"number", Kind::kWhole, true},
                                             {"title", Kind::kText, true},
                                             {"title_pinyin", Kind::kText, true},
                                             {"dynasty", Kind::kText, true},
                                             {"poet", Kind::kText, true},
                                             {"author_pinyin", Kind::kText, true},
                                             {"menu_frame", Kind::kWhole, true},
                                             {"intro_variant", Kind::kWhole, true},
                                             {"single_syllable_row", Kind::kWhole, false},
                                             {"rows", Kind::kSections, true, &kRow},
                                             {"texts", Kind::kSection, true, &kTexts},
                                             {"rounds", Kind::kSections, true, &kRound},
                                             // The plan of a painting, before each lesson
                                             // had one drawn for its poem.
                                             {"scene", Kind::kRetired, false}};
    table(data, kLesson, "", 0);
    // By line; a key missing from the top last, as a misspelling of it explains it.
    const auto order = [](const SourceProblem& p) { return p.line ? p.line : INT_MAX; };
    std::stable_sort(
        problems_.begin(), problems_.end(),
        [&](const SourceProblem& a, const SourceProblem& b) { return order(a) < order(b); });
    return std::move(problems_);
  }

 private:
  // `path` is the dotted name of the section ("" for the top), `line` where it starts.
  void table(const toml::value& t, const std::vector<Key>& keys, const std::string& path, int line,
             bool listed = false) {
    // Ends the messages about a key: nothing at the top, " in [texts]" for a single section, " in
    // [[texts.narration]]" for an entry of a list.
    const std::string section = path.empty() ? ""
                                : listed     ? " in [[" + path + "]]"
                                             : " in [" + path + "]";
    std::vector<std::string> names, strangers;
    // Retired keys stay out of the suggestions and of the list of valid keys, yet the lookup below
    // still finds them in `keys` and accepts them.
    for (const Key& k : keys)
      if (k.kind != Kind::kRetired) names.emplace_back(k.name);
    // The order of this loop need not be the file's; run() sorts afterwards.
    for (const auto& [name, value] : t.as_table()) {
      const std::string& given = name;  // a structured binding is not captured by clang 14
      const auto key =
          std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == given; });
      if (key == keys.end()) {
        unknown(lineOf(value), name, section, names);
        strangers.push_back(name);
        continue;
      }
      const std::string full = path.empty() ? name : path + "." + name;
      // Has to come before the descent, because table() calls as_table, which throws on anything
      // but a table. A key of the wrong kind gives this one problem and is not entered, and it
      // does not count as missing below.
      if (!isKind(value, key->kind)) {
        add(lineOf(value), name + section + " should be " + wordsFor(key->kind).words,
            static_cast<int>(value.location().column()));
        continue;
      }
      if (key->kind == Kind::kSection) table(value, *key->inner, full, lineOf(value));
      if (key->kind == Kind::kSections)
        for (const toml::value& entry : value.as_array())
          table(entry, *key->inner, full, lineOf(entry), true);
    }
    // Runs after the loop above, since it needs the complete list of unknown keys to tell a
    // misspelt key from an absent one.
    for (const Key& k : keys) {
      if (!k.required || t.contains(std::string(k.name))) continue;
      // Missing because it is misspelt: the unknown key's line says so.
      const std::vector<std::string> wanted = {std::string(k.name)};
      // Each unknown key is compared with this one missing name. If `titel` is taken as close to
      // `title`, the lesson gets the unknown-key message alone and not a second one saying that
      // title is absent.
      if (std::any_of(strangers.begin(), strangers.end(),
                      [&](const std::string& s) { return !closestName(s, wanted).empty(); }))
        continue;
      const std::string where = path.empty() ? "the lesson"
                                : listed     ? "[[" + path + "]]"
                                             : "[" + path + "]";
      // A gap in a section is reported at the line where the section starts. At the top there is
      // no such line, so 0 is passed, which run() sorts to the end. A row without pinyin reads:
      // [[rows]] has no pinyin (pinyin = "...").
      add(path.empty() ? 0 : line, where + " has no " + std::string(k.name) + " (" +
                                       std::string(k.name) + " = " + wordsFor(k.kind).example +
                                       ")");
    }
  }

  // An empty result from closestName means that nothing is near enough, and then the keys valid in
  // that section are listed instead.
  void unknown(int line, const std::string& name, const std::string& section,
               const std::vector<std::string>& names) {
    const std::string meant = closestName(name, names);
    if (!meant.empty()) {
      add(line, "unknown key " + name + section + " — did you mean " + meant + "?");
      return;
    }
    std::string all;
    for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
    add(line, "unknown key " + name + section + "; the keys there are " + all);
  }

  void add(int line, std::string what, int column = 0) {
    problems_.push_back({line, std::move(what), column});
  }

  std::vector<SourceProblem> problems_;
};

// Dots go as well as spaces, so that a phrase from the reader can be set inside a longer message.
std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '.')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.remove_suffix(1);
  return std::string(s);
}

// The reader's complaints that a teacher meets, told as what to write.
struct Retelling {
  std::string_view said;  // a part of the reader's first line
  std::string_view told;
};
// Searched from the top, and the first entry whose `said` occurs in the reader's line wins, so
// order matters if two could match the same line.
constexpr Retelling kRetellings[] = {
    {"missing key-value separator", "an = is missing between the key and its value"},
    {"already exists", "this key is given a second time; give each key once in its section"},
    {"missing array separator",
     "a list is not closed: a comma , between its values or its closing ] is missing"},
    {"invalid line format",
     "something follows the value on its line; write one key = value a line, and start a "
     "comment with #"},
    {"an invalid key appeared",
     "this line is neither key = value nor a [section]: a key is made of the letters a-z, "
     "digits, _ and -"},
    {"unknown value appeared",
     "the value is not understood: a text goes in straight quotes \"...\", a number in digits, "
     "true or false without quotes"},
    {"not a valid string", "the text's quote is not closed; end the text with \" on its line"},
};

}  // namespace

// The root is tested here because the walk takes for granted that it is given a table.
std::vector<SourceProblem> checkLessonKeys(const toml::value& data) {
  if (!data.is_table()) return {{0, "the file holds no keys"}};
  return KeyCheck().run(data);
}

// The first line of the message says what is wrong; the later ones are searched for a quoted
// source line with a marker under it, which gives the position. The result starts with ", line"
// or, when no such pair is found, with ": ", so the caller can append it directly to the lesson's
// name.
std::string retoldTomlError(const std::string& message) {
  std::vector<std::string> lines;
  std::istringstream in(message);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  if (lines.empty()) return ": unreadable lesson";
  std::string_view head = lines[0];
  if (head.substr(0, 8) == "[error] ") head.remove_prefix(8);
  // "toml::parse_key: ..." names the reader's function.
  if (head.substr(0, 6) == "toml::") {
    // Looks for a colon followed by a space, so the double colon inside the function's name does
    // not end the search early.
    if (auto colon = head.find(": "); colon != std::string_view::npos)
      head.remove_prefix(colon + 2);
  }
  std::string what = trimmed(head);
  bool retold = false;
  for (const Retelling& r : kRetellings) {
    if (what.find(r.said) == std::string::npos) continue;
    what = std::string(r.told);
    retold = true;
    break;
  }
  // A key given twice is marked twice; the second mark is where the slip is.
  const bool twice = message.find("defined twice") != std::string::npos;

  std::string position;
  // Worked example: in " 12 | a = x" the bar is found at 3, so the number is 12 and the text
  // starts at 6. A marker at offset 10 of the next line leaves 4 bytes, "a = ", before the fault,
  // which gives column 5. The loop stops one line short because each candidate needs a line under
  // it.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // " 12 | text" followed by "    |     ^--- note" (or ~~~ under a longer region).
    const std::string& quoted = lines[i];
    const auto bar = quoted.find(" | ");
    if (bar == std::string::npos || bar == 0) continue;
    const std::string number = trimmed(quoted.substr(0, bar));
    if (number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::string& under = lines[i + 1];
    const auto marker = under.find_first_of("^~", bar + 3);
    // A true marker line has blanks where the number stood and its bar in the same place; this
    // keeps a ^ or ~ in ordinary text from being taken for one.
    if (under.compare(0, bar + 3, std::string(bar, ' ') + " | ") != 0 ||
        marker == std::string::npos)
      continue;
    if (twice && under.find("defined twice") == std::string::npos) continue;
    const std::string text = quoted.substr(bar + 3);
    // The marker's offset is in bytes but the column is counted in characters: with "风" in quotes
    // and a space before the fault, 6 bytes make 4 characters, hence column 5.
    const std::size_t bytes = std::min(marker - (bar + 3), text.size());
    position = ", line " + number + ", column " +
               std::to_string(codePoints(text.substr(0, bytes)).size() + 1);
    const auto note = under.find_first_not_of("^~-", marker);
    const std::string said = note == std::string::npos ? "" : trimmed(under.substr(note));
    // The reader's own note is added only when its wording was not replaced above, and a bare
    // "here" says nothing that the position does not.
    if (!retold && !said.empty() && said != "here") what += " (" + said + ")";
    break;
  }
  // Line breaks and tabs become spaces, so that the error stays on a single line.
  std::string flat;
  for (char c : what) flat += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  return position + ": " + flat;
}

}  // namespace shici::pack
