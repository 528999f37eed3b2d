#include "screens/reading/segment_syllables.h"

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/module/class_registry.h"
#include "runtime/module_file/module_data.h"

namespace shici::screens {

namespace {

constexpr double kMaxSegmentSeconds = 60;

bool number(const nlohmann::json& entry, const char* key, double* out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) return false;
  *out = it->get<double>();
  return true;
}

}  // namespace

std::vector<SyllableSpan> segmentSyllables(const nlohmann::json& params, int k) {
  std::vector<SyllableSpan> out;
  auto it = params.find("syllables");
  if (it == params.end() || !it->is_array() || k < 1 || k > static_cast<int>(it->size()))
    return out;
  const nlohmann::json& segment = (*it)[k - 1];
  if (!segment.is_array()) return out;
  for (const auto& entry : segment) {
    SyllableSpan s;
    if (!entry.is_object() || !number(entry, "start", &s.start) || !number(entry, "end", &s.end))
      continue;
    auto tone = entry.find("tone");
    if (tone != entry.end() && tone->is_number_integer()) s.tone = tone->get<int>();
    out.push_back(s);
  }
  return out;
}

void checkSyllables(ContractCheck& check, int segments) {
  const nlohmann::json& params = check.clip().params;
  auto it = params.find("syllables");
  if (it == params.end() || !it->is_array() || static_cast<int>(it->size()) != segments) {
    check.fail("class parameter 'syllables' must list " + std::to_string(segments) +
               " segments' syllables");
    return;
  }
  for (int k = 1; k <= segments; ++k) {
    const nlohmann::json& segment = (*it)[k - 1];
    const std::string where = "the syllables of segment " + std::to_string(k);
    if (!segment.is_array() || segment.empty() || segment.size() > 200) {
      check.fail(where + " must be a list of 1 to 200 syllables");
      return;
    }
    double last = 0;
    for (const auto& entry : segment) {
      double start = 0, end = 0;
      auto tone = entry.is_object() ? entry.find("tone") : entry.end();
      if (!entry.is_object() || !number(entry, "start", &start) || !number(entry, "end", &end) ||
          tone == entry.end() || !tone->is_number_integer() || tone->get<long long>() < 1 ||
          tone->get<long long>() > 5) {
        check.fail(where + " need numbers start and end and a tone 1 to 5");
        return;
      }
      if (!(start >= last && end > start && end <= kMaxSegmentSeconds)) {
        check.fail(where + " must rise in time, within " +
                   std::to_string(static_cast<int>(kMaxSegmentSeconds)) + " s");
        return;
      }
      last = end;
    }
  }
}

}  // namespace shici::screens
