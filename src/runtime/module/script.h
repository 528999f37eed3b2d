#pragma once

// The base of every bound class: the code attached to a clip of a module. A bound class
// keeps its placed instances and state in public fields, exposes the ones a tool may read
// (the robot's `field` command) and the operations another module may call by name.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/module/clip.h"

namespace shici {

class Module;

class Script {
 public:
  explicit Script(Clip& clip) : clip_(clip) {}
  virtual ~Script() = default;
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  Clip& clip() const { return clip_; }
  Module& module() const { return clip_.module(); }

  std::optional<std::string> field(std::string_view name) const;
  bool call(std::string_view operation);

 protected:
  void exposeField(std::string name, std::function<std::string()> read);
  void exposeField(std::string name, const bool* value);
  void exposeField(std::string name, const int* value);
  void exposeField(std::string name, const double* value);
  void exposeField(std::string name, const std::string* value);
  void exposeOperation(std::string name, std::function<void()> operation);

  // Wires a click on `control` to a handler of this class; wiring again keeps one.
  void wire(const DisplayPtr& control, std::string_view handler,
            std::function<void(const Click&)> fn);

 private:
  Clip& clip_;
  std::map<std::string, std::function<std::string()>, std::less<>> fields_;
  std::map<std::string, std::function<void()>, std::less<>> operations_;
};

}  // namespace shici
