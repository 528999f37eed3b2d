#include "runtime/module/class_registry.h"

#include "runtime/module/script.h"
#include "runtime/module_file/module_data.h"

namespace shici {

ContractCheck::ContractCheck(const ClipSymbol& clip, const ModuleData& module, std::string symbolId)
    : clip_(clip), module_(module), symbolId_(std::move(symbolId)) {}

ContractCheck& ContractCheck::fail(const std::string& reason) {
  if (error_.empty()) error_ = "clip '" + symbolId_ + "': " + reason;
  return *this;
}

ContractCheck& ContractCheck::instance(const std::string& name, int frame) {
  if (!clip_.places(name, frame))
    fail("no placed instance '" + name + "' on frame " + std::to_string(frame));
  return *this;
}

ContractCheck& ContractCheck::label(const std::string& label) {
  if (clip_.labelFrame(label) == 0) fail("no frame label '" + label + "'");
  return *this;
}

ContractCheck& ContractCheck::labelAt(const std::string& label, int frame) {
  int at = clip_.labelFrame(label);
  if (at != frame) fail("frame label '" + label + "' must stand on frame " + std::to_string(frame));
  return *this;
}

ContractCheck& ContractCheck::frame(int frame) {
  if (clip_.frames < frame) fail("fewer than " + std::to_string(frame) + " frames");
  return *this;
}

ContractCheck& ContractCheck::sound(const std::string& className) {
  if (!module_.sounds.count(className)) fail("no library sound '" + className + "'");
  return *this;
}

ContractCheck& ContractCheck::font(const std::string& family) {
  if (!module_.fonts.count(family)) fail("no font asset '" + family + "'");
  return *this;
}

int ContractCheck::intParam(const std::string& key, int lo, int hi) {
  auto it = clip_.params.find(key);
  if (it == clip_.params.end() || !it->is_number_integer()) {
    fail("class parameter '" + key + "' missing or not an integer");
    return lo;
  }
  auto v = it->get<long long>();
  if (v < lo || v > hi) {
    fail("class parameter '" + key + "' out of range");
    return lo;
  }
  return static_cast<int>(v);
}

void ClassRegistry::add(std::string name, Factory factory, Contract contract) {
  classes_[std::move(name)] = Entry{std::move(factory), std::move(contract)};
}

bool ClassRegistry::has(std::string_view name) const {
  return classes_.find(name) != classes_.end();
}

std::unique_ptr<Script> ClassRegistry::make(std::string_view name, Clip& clip) const {
  auto it = classes_.find(name);
  if (it == classes_.end() || !it->second.factory) return nullptr;
  return it->second.factory(clip);
}

std::string ClassRegistry::check(std::string_view name, const ClipSymbol& clip,
                                 const ModuleData& module, const std::string& symbolId) const {
  auto it = classes_.find(name);
  if (it == classes_.end())
    return "clip '" + symbolId + "': unknown class '" + std::string(name) + "'";
  ContractCheck check(clip, module, symbolId);
  if (it->second.contract) it->second.contract(check);
  return check.error();
}

}  // namespace shici
