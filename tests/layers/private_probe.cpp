// Compiled with one layer's include directories: code of that layer uses the public part of
// the runtime's classes, which must compile, and then makes the one call SHICI_CALL names,
// which belongs to the runtime's own part and must not. A screen's code is a bound class:
// the runtime's friendship with Script does not pass to the classes derived from it.
#include "runtime/module/module.h"
#include "runtime/module/script.h"
#if __has_include("runtime/stage/stage.h")  // a host's layer
#define SHICI_HOST
#include "runtime/stage/stage.h"
#endif

namespace shici {

class ProbeScreen : public Script {
 public:
  explicit ProbeScreen(Clip& clip) : Script(clip) {}

  void run(ModuleHost& host, [[maybe_unused]] Stage& stage) {
    module().trace("a service");
    host.unloadAndStop();
#ifdef SHICI_HOST
    stage.error("a sink");
#endif
    SHICI_CALL;
  }
};

}  // namespace shici
