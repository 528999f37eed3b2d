#include "runtime/module/script.h"

#include <cmath>
#include <sstream>

#include "runtime/module/module.h"

namespace shici {

namespace {
std::string numberText(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) {
    std::ostringstream s;
    s << static_cast<long long>(v);
    return s.str();
  }
  std::ostringstream s;
  s.precision(10);
  s << v;
  return s.str();
}
}  // namespace

std::optional<std::string> Script::field(std::string_view name) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) return std::nullopt;
  return it->second();
}

bool Script::call(std::string_view operation) {
  auto it = operations_.find(operation);
  if (it == operations_.end()) return false;
  auto op = it->second;
  op();
  return true;
}

void Script::exposeField(std::string name, std::function<std::string()> read) {
  fields_[std::move(name)] = std::move(read);
}
void Script::exposeField(std::string name, const bool* value) {
  exposeField(std::move(name), [value] { return std::string(*value ? "true" : "false"); });
}
void Script::exposeField(std::string name, const int* value) {
  exposeField(std::move(name), [value] { return std::to_string(*value); });
}
void Script::exposeField(std::string name, const double* value) {
  exposeField(std::move(name), [value] { return numberText(*value); });
}
void Script::exposeField(std::string name, const std::string* value) {
  exposeField(std::move(name), [value] { return *value; });
}
void Script::exposeOperation(std::string name, std::function<void()> operation) {
  operations_[std::move(name)] = std::move(operation);
}

void Script::wire(const DisplayPtr& control, std::string_view handler,
                  std::function<void(const Click&)> fn) {
  if (!control) return;
  Module& m = module();
  auto run = [&m, fn = std::move(fn)](const Click& click) {
    try {
      fn(click);
    } catch (const std::exception& e) {
      m.fault(e.what());  // the alive token keeps it from running once the module has ended
    }
  };
  control->wireClick(this, handler, std::move(run), m.aliveToken());
}

}  // namespace shici
