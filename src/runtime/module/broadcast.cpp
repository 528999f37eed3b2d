#include "runtime/module/broadcast.h"

#include <algorithm>

namespace shici {

void Broadcast::listen(OwnerId owner, std::string_view event, const void* key,
                       std::string_view handler, std::function<void()> fn) {
  for (auto& r : registrations_)
    if (r.event == event && r.key == key && r.handler == handler) return;
  registrations_.push_back(
      {++lastRegistration_, owner, std::string(event), key, std::string(handler), std::move(fn)});
}

void Broadcast::dispatch(std::string_view event) {
  std::vector<Registration> matching;
  for (auto& r : registrations_)
    if (r.event == event) matching.push_back(r);
  for (auto& r : matching) {
    bool still = std::any_of(registrations_.begin(), registrations_.end(),
                             [&](const Registration& x) { return x.id == r.id; });
    if (still) r.fn();
  }
}

void Broadcast::endOwner(OwnerId owner) {
  std::erase_if(registrations_, [&](const Registration& r) { return r.owner == owner; });
}

std::size_t Broadcast::registrationCount(OwnerId owner) const {
  return std::count_if(registrations_.begin(), registrations_.end(),
                       [&](auto& r) { return r.owner == owner; });
}

std::size_t Broadcast::registrationCount(std::string_view event) const {
  return std::count_if(registrations_.begin(), registrations_.end(),
                       [&](auto& r) { return r.event == event; });
}

}  // namespace shici
