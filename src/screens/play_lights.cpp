/*
 * Turns one play state into the visibility of two instances: at most one is lit, kIdle puts out
 * both, and an instance not found is skipped.
 */
#include "screens/play_lights.h"

#include "runtime/module/class_registry.h"

namespace shici::screens {

void PlayLights::contract(ContractCheck& check) {
  check.instance("_playing").instance("_paused");
}

void PlayLights::show(PlayState state) const {
  if (DisplayPtr lit = clip_.instance("_playing")) lit->setVisible(state == PlayState::kPlaying);
  if (DisplayPtr lit = clip_.instance("_paused")) lit->setVisible(state == PlayState::kPaused);
}

}  // namespace shici::screens
