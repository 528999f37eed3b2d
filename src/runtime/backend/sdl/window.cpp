#include "runtime/backend/sdl/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/stage.h"

namespace shici::sdl {

std::unique_ptr<Video> Video::init(std::string* error) {
  // Touch taps reach us only as SDL's synthesized mouse events; finger events are ignored,
  // so one tap is never two clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Video> video(new Video());
  // With no windowing system SDL falls back to drivers that show nothing; a pupil would
  // face a player running invisibly.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    *error = "no windowing system (only SDL's " + std::string(driver ? driver : "null") +
             " video driver)";
    return nullptr;
  }
  return video;
}

Video::~Video() {
  SDL_Quit();
}

Letterbox Letterbox::fit(int width, int height) {
  Letterbox box;
  if (width <= 0 || height <= 0) return box;
  box.scale = std::min(double(width) / kStageWidth, double(height) / kStageHeight);
  // Whole-pixel offsets keep the stage's edges crisp.
  box.x = std::floor((width - kStageWidth * box.scale) / 2);
  box.y = std::floor((height - kStageHeight * box.scale) / 2);
  return box;
}

std::unique_ptr<Window> Window::open(std::string* error) {
  int w = kStageWidth / 2, h = kStageHeight / 2;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    w = mode.w;
    h = mode.h;
  }
  std::unique_ptr<Window> self(new Window());
  self->window_.reset(SDL_CreateWindow("shici", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                       h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!self->window_) {
    *error = SDL_GetError();
    return nullptr;
  }
  self->renderer_.reset(SDL_CreateRenderer(self->window_.get(), -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!self->renderer_) {
    self->renderer_.reset(SDL_CreateRenderer(self->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!self->renderer_) {
    *error = SDL_GetError();
    return nullptr;
  }
  return self;
}

Window::~Window() = default;

bool Window::setFullScreen() {
  if (SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::fprintf(stderr, "shici: full screen refused, staying windowed: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

Point Window::toStage(int windowX, int windowY) const {
  // Mouse events come in window units, which differ from pixels on high-density displays.
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window_.get(), &winW, &winH);
  if (SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH) != 0 || winW <= 0 || winH <= 0) {
    outW = winW, outH = winH;
  }
  double px = winW > 0 ? windowX * double(outW) / winW : windowX;
  double py = winH > 0 ? windowY * double(outH) / winH : windowY;
  return Letterbox::fit(outW, outH).toStage({px, py});
}

bool Window::onStage(Point p) {
  return Rect{0, 0, double(kStageWidth), double(kStageHeight)}.contains(p);
}

bool Window::fitCanvas(int width, int height) {
  if (canvas_ && texture_ && width == canvasWidth_ && height == canvasHeight_) return true;
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, width, height));
  canvas_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (!texture_ || cairo_surface_status(canvas_.get()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(
        stderr, "shici: cannot make a %dx%d canvas: %s\n", width, height,
        texture_ ? cairo_status_to_string(cairo_surface_status(canvas_.get())) : SDL_GetError());
    texture_.reset();
    canvas_.reset();
    canvasWidth_ = canvasHeight_ = 0;
    return false;
  }
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  canvasWidth_ = width;
  canvasHeight_ = height;
  canvasFresh_ = true;
  return true;
}

void Window::render(Stage& stage, const Rect* region) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) return;
  if (!fitCanvas(w, h)) return;
  const Letterbox box = Letterbox::fit(w, h);

  // Only the changed part of the stage is drawn again, over the last frame; a new canvas is
  // drawn whole.
  SDL_Rect part{0, 0, w, h};
  const bool partial = region && !canvasFresh_;
  canvasFresh_ = false;
  if (partial) {
    int x0 = std::max(0, int(std::floor(box.x + region->x * box.scale)) - 1);
    int y0 = std::max(0, int(std::floor(box.y + region->y * box.scale)) - 1);
    int x1 = std::min(w, int(std::ceil(box.x + (region->x + region->w) * box.scale)) + 1);
    int y1 = std::min(h, int(std::ceil(box.y + (region->y + region->h) * box.scale)) + 1);
    if (x1 <= x0 || y1 <= y0) return;
    part = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  }

  cairo_t* cr = cairo_create(canvas_.get());
  cairo_rectangle(cr, part.x, part.y, part.w, part.h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_translate(cr, box.x, box.y);
  cairo_scale(cr, box.scale, box.scale);
  // Nothing of the stage spills onto the bars.
  cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
  cairo_clip(cr);
  stage.render(cr);
  cairo_destroy(cr);
  cairo_surface_flush(canvas_.get());

  // cairo's ARGB32 is SDL's ARGB8888: native-endian 32-bit words. Every pixel is opaque
  // after the black fill, so premultiplication does not matter.
  const int stride = cairo_image_surface_get_stride(canvas_.get());
  SDL_UpdateTexture(texture_.get(), &part,
                    cairo_image_surface_get_data(canvas_.get()) + part.y * stride + part.x * 4,
                    stride);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

}  // namespace shici::sdl
