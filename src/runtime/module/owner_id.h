#pragma once

// What every timer, registration, per-tick handler and playback carries: the id of the
// module whose code started it, so that all of it ends with that module.

#include <cstdint>

namespace shici {

using OwnerId = std::uint64_t;  // a module's id; never reused within a run

}  // namespace shici
