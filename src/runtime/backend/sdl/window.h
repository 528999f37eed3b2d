#pragma once

// The player's window. The stage is drawn by cairo into a canvas at the window's own pixel
// size, over the last frame where only a part changed, and that part alone goes to the
// screen. Two present paths, picked when the window opens:
// - a texture of a hardware renderer: the changed part is uploaded, the texture presented;
// - the window surface, where the renderer would be software (no GPU, or a software
//   rasterizer driver): the changed part is copied into the surface and only its
//   rectangle is pushed to the display.
// The 1920 x 1080 stage keeps its aspect inside the window, centred between black bars.

#include <SDL.h>
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/geometry.h"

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
  // The pixels of a surface of `width` x `height` that `stage` covers, one pixel of margin
  // around for antialiased edges; empty when it lies outside.
  SDL_Rect pixelsOf(const Rect& stage, int width, int height) const;
};

class Window {
 public:
  enum class Path { kTexture, kSurface };

  // Null with `error` set when no window can be made. Tells one line when it has to present
  // through the window surface.
  static std::unique_ptr<Window> open(std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Path path() const { return path_; }
  // Where the window tells what it could not do, one line a call: the stage's error sink.
  // The first lines told before there is a sink wait for it.
  void setErrorSink(std::function<void(std::string_view)> sink);

  // Full screen at the desktop's mode; false, with one line told, when the display refuses
  // (the window stays as it was).
  bool setFullScreen();
  // Back to a window; false, with one line told, when refused.
  bool setWindowed();

  // Stage coordinates of a point in window coordinates (mouse events).
  Point toStage(int windowX, int windowY) const;
  // Stage coordinates of a point in normalized window coordinates, 0 to 1 (touch).
  Point toStageNormalized(float x, float y) const;
  static bool onStage(Point stage);

  // Draws the stage and presents it: whole, or only `region` (stage coordinates) over the
  // last frame.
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
  struct CanvasDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };

  Window() = default;
  void tell(std::string line);
  // The hardware renderer, or none (with the reason) when there is only a software one.
  static SDL_Renderer* hardwareRenderer(SDL_Window* window, std::string* why);
  bool pixelSize(int* width, int* height) const;
  bool fitCanvas(int width, int height);
  void draw(Stage& stage, const SDL_Rect& part, const Letterbox& box);
  void presentTexture(const SDL_Rect& part);
  void presentSurface(const SDL_Rect& part);

  Path path_ = Path::kTexture;
  // Destroyed backwards: the texture before its renderer, the renderer before its window.
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  std::unique_ptr<cairo_surface_t, CanvasDeleter> canvas_;
  bool canvasFresh_ = true;
  int canvasWidth_ = 0;
  int canvasHeight_ = 0;
  SDL_Surface* surface_ = nullptr;  // the window's, while it holds the canvas's last frame
  std::function<void(std::string_view)> errorSink_;
  std::vector<std::string> untold_;  // lines told before there was a sink
};

}  // namespace shici::sdl
