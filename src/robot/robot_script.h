#pragma once

// The robot's script language, one command a line. Parsing is kept apart from running so
// that any line can be checked (and fuzzed) without a stage.
//
//   wait MS            tick [N]            click PATH         click-at X Y
//   frame PATH         field PATH NAME     sounds             modules
//   window             screenshot FILE     where PATH
//   double-click PATH [MS]                 triple-click PATH [MS]
//   draw               key NAME            field
//   move X Y           look PATH          mic FILE
//
// The robot keeps one pointer, as a desk has one mouse: every click moves it to where it
// presses first, and `move` moves it there without a press, so the hover look follows it
// as in the player; `look` tells the look of the button at PATH or inside it: up, over or
// down. `frame` of anything that is not a clip tells whether it is shown.
//
// `double-click` and `triple-click` press and release at the point `click` would, two or
// three times, MS apart (150 unless given), without looking the path up again: what stands
// there after the first click takes the later presses.
//
// `draw` makes the robot draw from then on as the player does: after every step of the
// clock and every command, what changed is drawn again into a 1920 x 1080 canvas of its
// own. Nothing is printed; it is there so that what the player decodes and draws is paid
// for (memory and time) in a run.
//
// `key` presses a key as the keyboard or a presentation clicker would: Tab, Shift+Tab,
// Enter, Space, Escape, PageDown, PageUp, Left, Right, Up, Down, B, Period (also "."),
// F11, or the name the window system gives the key (Return); the player reads its keys
// through the same table. `field` without arguments prints the path of the control the keyboard focus is on
// ("field: none" when on none), and whether its ring shows.
//
// `mic FILE` gives the next take of the microphone the sound of FILE (WAV, FLAC or Ogg,
// relative to the working directory) instead of a voice, heard as the virtual clock runs
// and silence after it; a take with no sound given hears silence. The robot has no
// microphone until its first `mic` line: a screen that asks before it (the reading page asks
// once, when it opens) finds none, as on a player without one.
//
// `#` starts a comment; blank lines are ignored. A PATH is names joined by "/", each
// non-empty; `*` stands for any one child.

#include <string>
#include <string_view>

#include "runtime/display/geometry.h"
#include "runtime/input/key.h"

namespace shici::robot {

struct Command {
  enum class Kind {
    kWait,
    kTick,
    kClick,
    kClickAt,
    kMove,
    kFrame,
    kLook,
    kField,
    kSounds,
    kModules,
    kWindow,
    kScreenshot,
    kWhere,
    kMultiClick,
    kDraw,
    kKey,
    kFocus,
    kMic,
  };
  Kind kind = Kind::kWait;
  double ms = 0;        // wait; multi-click: between the presses
  int clicks = 1;       // multi-click
  int ticks = 1;        // tick
  Point at;             // click-at, move
  std::string path;     // click, multi-click, frame, field, look, where
  std::string name;     // field
  std::string file;     // screenshot, mic
  Key key = Key::kTab;  // key
};

struct ParsedLine {
  enum class Status { kBlank, kCommand, kError };
  Status status = Status::kBlank;
  Command command;    // kCommand
  std::string error;  // kError: why the line is malformed
};

ParsedLine parseLine(std::string_view line);

}  // namespace shici::robot
