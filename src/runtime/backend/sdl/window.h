#pragma once

// The player's window: SDL video, a renderer and a streaming texture that receives the
// stage as drawn by cairo at the window's own pixel size. The 1920 x 1080 stage keeps its
// aspect inside the window, centred between black bars.

#include <SDL.h>
#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "runtime/geometry.h"

namespace shici {
class Stage;
}

namespace shici::sdl {

// SDL's video and event subsystems for the lifetime of the object.
class Video {
 public:
  // Null with `error` set when there is no display.
  static std::unique_ptr<Video> init(std::string* error);
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

 private:
  Video() = default;
};

// Where the stage lands in a surface of a given pixel size.
struct Letterbox {
  double scale = 1;
  double x = 0;
  double y = 0;

  static Letterbox fit(int width, int height);
  Point toStage(Point pixel) const { return {(pixel.x - x) / scale, (pixel.y - y) / scale}; }
};

class Window {
 public:
  // Null with `error` set when no window or renderer can be made.
  static std::unique_ptr<Window> open(std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Full screen at the desktop's mode; when refused, stays windowed and says so once.
  // False, with one line on standard error, when the display refuses.
  bool setFullScreen();

  // Stage coordinates of a point in window coordinates (mouse events), and whether it
  // lies on the stage rather than on a bar.
  Point toStage(int windowX, int windowY) const;
  static bool onStage(Point stage);

  // Draws the stage and presents it.
  // Draws the stage: whole, or only within `region` (stage coordinates) over the last frame.
  void render(Stage& stage, const Rect* region = nullptr);

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };

  Window() = default;
  bool fitCanvas(int width, int height);

  // In destruction order backwards: the texture goes before its renderer, the renderer
  // before its window.
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> canvas_;
  bool canvasFresh_ = true;
  int canvasWidth_ = 0;
  int canvasHeight_ = 0;
};

}  // namespace shici::sdl
