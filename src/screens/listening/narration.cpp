#include "screens/listening/narration.h"

#include <string>

#include "runtime/module/module.h"
#include "screens/content_contract.h"

namespace shici::screens {

Narration::Narration(Clip& clip) : Script(clip) {
  clip.setFrameAction(1, [this] { frame1(); });
  exposeOperation("soundPlay", [this] { soundPlay(); });
  exposeOperation("soundPause", [this] { soundPause(); });
  exposeField("position", &position);
  exposeField("sc", [this] { return std::string(sc ? "set" : "empty"); });
  exposeField("sd", [this] { return std::string(sd ? "set" : "empty"); });
}

// Leaves a playback under way alone: the earlier handle plays on and sc keeps it.
void Narration::frame1() {
  position = 0;
  sd = module().newSound("sd1");
}

void Narration::soundPlay() {
  sc = sd->start(position);
  sc->watch([this] { over(); });
}

void Narration::soundPause() {
  if (!sc) return;
  position = sc->position();
  sc->stop();
}

// Once more from the beginning, on a handle nobody watches.
void Narration::over() {
  sc = sd->start(0);
}

void Narration::contract(ContractCheck& check) {
  check.sound("sd1");
  check.frame(2);
}

}  // namespace shici::screens
