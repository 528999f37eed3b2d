// shici: the player. Finds the application folder beside the executable, opens a window,
// and runs the start-up module on the wall clock until the main menu quits.

// SDL may not take main() over: the program starts here on every system.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "app/error_log.h"
#include "runtime/backend/sdl/capture_device.h"
#include "runtime/backend/sdl/player_loop.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/module/class_registry.h"
#include "runtime/platform/app_folder.h"
#include "runtime/platform/platform.h"
#include "runtime/sound/audio.h"
#include "runtime/stage/stage.h"
#include "screens/registry.h"

namespace {

// How long the end of the player waits for the audio device to close.
constexpr double kAudioLetGoMs = 1000;

int play() {
  std::string error;
  auto app = shici::findAppFolder(&error);
  if (!app) {
    std::fprintf(stderr, "shici: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*app / "start.screen", ec)) {
    std::fprintf(stderr, "shici: %s is missing\n",
                 shici::platform::toUtf8(*app / "start.screen").c_str());
    return 1;
  }

  shici::ClassRegistry classes;
  shici::registerScreens(classes);

  // Declared in this order so that the stage, and its audio device, go before the window,
  // and the window before SDL itself.
  auto video = shici::sdl::Video::init(&error);
  if (!video) {
    std::fprintf(stderr, "shici: no display: %s\n", error.c_str());
    return 1;
  }
  auto window = shici::sdl::Window::open(&error);
  if (!window) {
    std::fprintf(stderr, "shici: no display: %s\n", error.c_str());
    return 1;
  }

  shici::StageOptions options;
  options.appFolder = shici::platform::toUtf8(*app);
  options.waitForLoads = false;
#ifdef SHICI_TRACE
  options.trace = true;
#endif
  options.onFullScreen = [&window] { return window->setFullScreen(); };
  options.onWindowed = [&window] { return window->setWindowed(); };
  // The output and the microphone share SDL's sound system; one lock keeps their starts
  // and stops apart.
  auto soundSystem = std::make_shared<std::mutex>();
  options.audio = shici::AudioEngine::createDevice(soundSystem);
  options.microphone = std::make_unique<shici::sdl::CaptureMicrophone>(
      soundSystem,
      [](const std::string& line) { std::fprintf(stderr, "shici: %s\n", line.c_str()); });
  // SDL's own double-click time, where the desktop or the user sets one.
  if (const char* ms = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME); ms && std::atoi(ms) > 0)
    options.doubleClick.intervalMs = std::atoi(ms);

  shici::Stage stage(std::move(options), classes);
  // The window tells through the stage from here on, what it had to say at its opening first.
  window->setErrorSink([&stage](std::string_view line) { stage.error(line); });
  stage.open("start.screen");
  const int status = shici::sdl::runPlayer(stage, *window);
  // A sound server that hangs keeps the audio device: the player ends as it stands rather
  // than wait on it (SDL would, shutting its sound system down).
  if (!stage.audio().letGo(kAudioLetGoMs)) {
    std::fprintf(stderr, "shici: the audio device does not let go; ending without it\n");
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace

int main() {
#ifdef __GLIBC__
  // The loader thread decodes large assets; one malloc arena lets their memory be reused by
  // every later module instead of sitting in a second arena.
  mallopt(M_ARENA_MAX, 1);
#endif
  SDL_SetMainReady();
  shici::ErrorLog log;
  // Nothing below is meant to throw; this only turns a surprise into one line and a status.
  try {
    return play();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shici: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "shici: unexpected failure\n");
  }
  return 1;
}
