/*
 * Turns one line of a robot script into a ParsedLine: blank, a filled Command, or an error with
 * its reason. parseLine drops the comment, splits the rest into words, looks the first one up in
 * kGrammar and checks the argument count there, which is why the switch after it can index the
 * words without bounds checks. Each case then converts or validates its own arguments through the
 * small helpers, which signal failure by returning false and leave their output untouched. No
 * state is kept between lines.
 */
#include "robot/robot_script.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace shici::robot {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The views point into the caller's text and are valid only as long as it is, so parseLine copies
// whatever it keeps into strings.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    // After trailing white space i equals start at the end of the line; without this test an empty
    // word would be added and counted as an argument.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool parseNumber(std::string_view text, double* out) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12ms" is caught by end falling
  // short. It also accepts "inf" and "nan", which isfinite turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return false;
  }
  *out = value;
  return true;
}

bool parseCount(std::string_view text, int* out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "1.5" stops at the dot and fails, a value too large for int sets ec, and 0 is accepted.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return false;
  *out = value;
  return true;
}

bool validPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    // An empty name shows as end == start: in "a//b" the second slash is found at 2, where the
    // name should start, and in "a/" the start is already the size of the path.
    if (end == start) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

ParsedLine error(std::string reason) {
  ParsedLine p;
  p.status = ParsedLine::Status::kError;
  p.error = std::move(reason);
  return p;
}

ParsedLine command(Command c) {
  ParsedLine p;
  p.status = ParsedLine::Status::kCommand;
  p.command = std::move(c);
  return p;
}

struct Grammar {
  std::string_view name;
  Command::Kind kind;
  // Both bounds count the words after the command name.
  std::size_t minArgs, maxArgs;
  std::string_view usage;
};

// Both multi-click rows share one kind and are told apart by name later. kFocus has no row because
// it comes from a bare "field".
constexpr Grammar kGrammar[] = {
    {"wait", Command::Kind::kWait, 1, 1, "wait MS"},
    {"tick", Command::Kind::kTick, 0, 1, "tick [N]"},
    {"click", Command::Kind::kClick, 1, 1, "click PATH"},
    {"click-at", Command::Kind::kClickAt, 2, 2, "click-at X Y"},
    {"move", Command::Kind::kMove, 2, 2, "move X Y"},
    {"frame", Command::Kind::kFrame, 1, 1, "frame PATH"},
    {"field", Command::Kind::kField, 0, 2, "field [PATH NAME]"},
    {"look", Command::Kind::kLook, 1, 1, "look PATH"},
    {"sounds", Command::Kind::kSounds, 0, 0, "sounds"},
    {"modules", Command::Kind::kModules, 0, 0, "modules"},
    {"window", Command::Kind::kWindow, 0, 0, "window"},
    {"screenshot", Command::Kind::kScreenshot, 1, 1, "screenshot FILE"},
    {"where", Command::Kind::kWhere, 1, 1, "where PATH"},
    {"double-click", Command::Kind::kMultiClick, 1, 2, "double-click PATH [MS]"},
    {"triple-click", Command::Kind::kMultiClick, 1, 2, "triple-click PATH [MS]"},
    {"draw", Command::Kind::kDraw, 0, 0, "draw"},
    {"key", Command::Kind::kKey, 1, 1, "key NAME"},
    {"mic", Command::Kind::kMic, 1, 1, "mic FILE"},
};

}  // namespace

ParsedLine parseLine(std::string_view line) {
  // The cut is made wherever the sign stands, even inside a word: "click a#b" is read as "click
  // a".
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> w = words(line);
  if (w.empty()) return {};

  const Grammar* g = nullptr;
  for (const Grammar& candidate : kGrammar) {
    if (candidate.name == w[0]) g = &candidate;
  }
  if (!g) return error("unknown command \"" + std::string(w[0]) + "\"");
  const std::size_t args = w.size() - 1;
  // The range 0 to 2 for "field" would let one argument through, yet the command needs either both
  // or none.
  if (args < g->minArgs || args > g->maxArgs || (g->kind == Command::Kind::kField && args == 1)) {
    return error("wrong number of arguments, expected: " + std::string(g->usage));
  }

  Command c;
  c.kind = g->kind;
  switch (c.kind) {
    case Command::Kind::kWait:
      if (!parseNumber(w[1], &c.ms) || c.ms < 0) {
        return error("MS must be a number of milliseconds, not \"" + std::string(w[1]) + "\"");
      }
      break;
    case Command::Kind::kTick:
      // Without N the tick count stays at the Command default of 1.
      if (args == 1 && !parseCount(w[1], &c.ticks)) {
        return error("N must be a whole number of ticks, not \"" + std::string(w[1]) + "\"");
      }
      break;
    case Command::Kind::kClickAt:
    case Command::Kind::kMove:
      if (!parseNumber(w[1], &c.at.x) || !parseNumber(w[2], &c.at.y)) {
        return error("X and Y must be numbers");
      }
      break;
    case Command::Kind::kField:
      if (args == 0) {
        // The kind is changed here because the grammar knows only "field"; leaving the switch now
        // keeps w[1], which does not exist, from being read.
        c.kind = Command::Kind::kFocus;
        break;
      }
      [[fallthrough]];
    case Command::Kind::kClick:
    case Command::Kind::kFrame:
    case Command::Kind::kLook:
    case Command::Kind::kWhere:
      if (!validPath(w[1])) return error("bad path \"" + std::string(w[1]) + "\"");
      c.path = std::string(w[1]);
      // Only "field" is sure to have a third word at this point.
      if (c.kind == Command::Kind::kField) c.name = std::string(w[2]);
      break;
    case Command::Kind::kMultiClick:
      if (!validPath(w[1])) return error("bad path \"" + std::string(w[1]) + "\"");
      c.path = std::string(w[1]);
      c.clicks = w[0] == "double-click" ? 2 : 3;
      // Set before the optional argument is parsed, so that a given MS replaces it.
      c.ms = 150;
      if (args == 2 && (!parseNumber(w[2], &c.ms) || c.ms < 0)) {
        return error("MS must be a number of milliseconds, not \"" + std::string(w[2]) + "\"");
      }
      break;
    case Command::Kind::kScreenshot:
    case Command::Kind::kMic:
      c.file = std::string(w[1]);
      break;
    case Command::Kind::kKey: {
      const std::optional<Key> key = keyNamed(w[1]);
      if (!key) return error("unknown key \"" + std::string(w[1]) + "\"");
      c.key = *key;
      break;
    }
    case Command::Kind::kSounds:
    case Command::Kind::kModules:
    case Command::Kind::kWindow:
    case Command::Kind::kDraw:
    case Command::Kind::kFocus:
      break;
  }
  return command(std::move(c));
}

}  // namespace shici::robot
