#pragma once

// The headless driver: runs the application on a virtual clock and a virtual audio engine,
// follows a script of robot commands and writes what it sees, one line each, in order with
// the application's trace lines.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "robot/robot_script.h"

namespace shici {
class ClassRegistry;
class DisplayObject;
class Stage;
class VirtualMicrophone;
}  // namespace shici

namespace shici::robot {

// The instance at a robot path: a loaded module's name, then display children by name from
// its root clip down; `*` takes the first child in display order that leads to a match.
// Null when nothing matches. Visibility plays no part.
DisplayObject* findInstance(const Stage& stage, std::string_view path);
// The same below one object: the descendant of `root` at `path`, `root` itself when the
// path is empty.
DisplayObject* findDescendant(DisplayObject& root, std::string_view path);

class Robot {
 public:
  // `microphone`: the stage's, which `mic` lines feed (none: they are refused).
  Robot(Stage& stage, std::ostream& out, std::ostream& err,
        VirtualMicrophone* microphone = nullptr);
  ~Robot();
  Robot(const Robot&) = delete;
  Robot& operator=(const Robot&) = delete;

  void execute(const Command& command);

 private:
  // Moves virtual time to `ms` deadline by deadline, stopping early when the app quits.
  void advanceTo(double ms);
  void advanceTicks(int count);
  // Moves the pointer to `at`, then presses and releases there.
  void pressAt(Point at);
  void click(const std::string& path);
  // The look of the button at `path`, or of the first one inside it: up, over or down.
  void look(const std::string& path);
  void multiClick(const std::string& path, int clicks, double apartMs);
  // The stage point a click of `path` lands on: the centre of its part on the stage; none
  // (with a "miss" line) when it is not shown.
  bool clickPoint(const std::string& path, Point* at);
  void frame(const std::string& path);
  void field(const std::string& path, const std::string& name);
  void focus();
  void screenshot(const std::string& file);
  // After `draw`: what changed since the last frame, drawn again into the canvas.
  void present();

  class Canvas;  // the player's frame: the stage drawn over black, kept from frame to frame
  void mic(const std::string& file);

  Stage& stage_;
  VirtualMicrophone* microphone_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<Canvas> canvas_;
};

// Opens start.screen in `appFolder` at virtual time 0 and runs `script` to its end or to
// the application's quit. Returns the exit status: 0, or 2 after a malformed line (named on
// `err`, with nothing after it run).
int runRobot(const ClassRegistry& classes, const std::string& appFolder, std::istream& script,
             std::ostream& out, std::ostream& err);

}  // namespace shici::robot
