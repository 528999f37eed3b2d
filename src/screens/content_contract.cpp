/*
 * Follows a name on a frame to its placement and from there, through the placement's symbol, to an
 * entry in the module's symbol table. Each step that finds nothing usable records a failure on the
 * check and gives null.
 */
#include "screens/content_contract.h"

#include "runtime/module_file/module_data.h"

namespace shici::screens {

namespace {

// The first placement named `name` that covers `frame` (the one the clip finds), or null.
const Placement* placementAt(const ClipSymbol& clip, const std::string& name, int frame) {
  for (const Placement& p : clip.placements) {
    // Both ends count: from 3 to 5 covers frames 3, 4 and 5.
    if (p.name == name && p.from <= frame && frame <= p.to) return &p;
  }
  return nullptr;
}

}  // namespace

std::string numbered(const char* prefix, int k) {
  return prefix + std::to_string(k);
}

const ClipSymbol* placedClip(ContractCheck& check, const std::string& name, int frame) {
  check.instance(name, frame);
  return placedClip(check, check.clip(), name, frame);
}

const ClipSymbol* placedClip(ContractCheck& check, const ClipSymbol& parent,
                             const std::string& name, int frame) {
  const Placement* p = placementAt(parent, name, frame);
  if (!p) {
    check.fail("no placed instance '" + name + "' on frame " + std::to_string(frame));
    return nullptr;
  }
  auto it = check.module().symbols.find(p->symbol);
  // The end test comes first because the kind is read through the iterator.
  if (it == check.module().symbols.end() || it->second.kind != Symbol::Kind::kClip) {
    check.fail("instance '" + name + "' on frame " + std::to_string(frame) + " is not a clip");
    return nullptr;
  }
  // Points into the module's symbol table, so it lasts only as long as that entry.
  return &it->second.clip;
}

void singleFrame(ContractCheck& check) {
  if (check.clip().frames != 1) check.fail("the clip must have exactly one frame");
}

}  // namespace shici::screens
