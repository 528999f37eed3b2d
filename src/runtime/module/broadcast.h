#pragma once

// Broadcast events: a module listens for an event by name on the display root, and a
// dispatch of that name runs every listener. One registration per (event, key, handler);
// each belongs to a module and goes with endOwner().

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/module/owner_id.h"

namespace shici {

class Broadcast {
 public:
  void listen(OwnerId owner, std::string_view event, const void* key, std::string_view handler,
              std::function<void()> fn);
  // Runs the listeners of `event` registered when the dispatch began, each only while it is
  // still registered (an earlier one may remove a later one).
  void dispatch(std::string_view event);

  void endOwner(OwnerId owner);
  std::size_t registrationCount(OwnerId owner) const;
  std::size_t registrationCount(std::string_view event) const;

 private:
  struct Registration {
    std::uint64_t id;
    OwnerId owner;
    std::string event;
    const void* key;
    std::string handler;
    std::function<void()> fn;
  };
  std::vector<Registration> registrations_;
  std::uint64_t lastRegistration_ = 0;
};

}  // namespace shici
