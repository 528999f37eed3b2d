// Fuzzes the module file reader with the courseware's own classes, whose content contracts
// are part of what reading checks. A refused file must come back as null with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_reader.h"
#include "screens/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shici::ClassRegistry* classes = [] {
    auto* r = new shici::ClassRegistry;
    shici::registerScreens(*r);
    return r;
  }();
  std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  auto module = shici::readModuleBytes(bytes, *classes, &error);
  if (!module && error.empty()) std::abort();  // every refusal names its reason
  return 0;
}
