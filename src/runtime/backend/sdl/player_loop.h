#pragma once

// The player's main loop: wall-clock time, SDL events in, frames out. It sleeps in
// SDL_WaitEventTimeout until the stage's next deadline, so an idle player costs nothing,
// and draws only when the picture changed or the window needs it.

namespace shici {
class Stage;
}

namespace shici::sdl {

class Window;

// Runs until the application quits or the window is closed; returns the exit status.
int runPlayer(Stage& stage, Window& window);

}  // namespace shici::sdl
