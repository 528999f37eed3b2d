#pragma once

// Bound classes by name. A module file names the class of each clip symbol; the registry
// makes the class's code for a clip and checks, before the module is built, that the
// content holds everything the code names (its content contract).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace shici {

class Clip;
class Script;
struct ClipSymbol;
struct ModuleData;

// Collects the first failure of a contract check.
class ContractCheck {
 public:
  ContractCheck(const ClipSymbol& clip, const ModuleData& module, std::string symbolId);

  const ClipSymbol& clip() const { return clip_; }
  const ModuleData& module() const { return module_; }

  // A placed instance named `name` on `frame`.
  ContractCheck& instance(const std::string& name, int frame = 1);
  ContractCheck& label(const std::string& label);
  ContractCheck& labelAt(const std::string& label, int frame);
  ContractCheck& frame(int frame);                     // the clip has at least this many frames
  ContractCheck& sound(const std::string& className);  // a library sound of the module
  ContractCheck& font(const std::string& family);
  // A class parameter that is an integer in [lo, hi]; returns it (or lo when absent).
  int intParam(const std::string& key, int lo, int hi);
  ContractCheck& fail(const std::string& reason);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  const ClipSymbol& clip_;
  const ModuleData& module_;
  std::string symbolId_;
  std::string error_;
};

class ClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Script>(Clip&)>;
  using Contract = std::function<void(ContractCheck&)>;

  void add(std::string name, Factory factory, Contract contract);
  bool has(std::string_view name) const;
  std::unique_ptr<Script> make(std::string_view name, Clip& clip) const;
  // Empty string when the symbol's content fits its class.
  std::string check(std::string_view name, const ClipSymbol& clip, const ModuleData& module,
                    const std::string& symbolId) const;

 private:
  struct Entry {
    Factory factory;
    Contract contract;
  };
  std::map<std::string, Entry, std::less<>> classes_;
};

}  // namespace shici
