// Fuzzes the robot's line parser: any line is blank, a command, or an error with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "robot/robot_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using shici::robot::ParsedLine;
  ParsedLine parsed =
      shici::robot::parseLine(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.status == ParsedLine::Status::kError && parsed.error.empty()) std::abort();
  return 0;
}
