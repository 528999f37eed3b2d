#include "runtime/backend/sdl/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "runtime/platform/platform.h"
#include "runtime/stage/stage.h"

namespace shici::sdl {

std::unique_ptr<Video> Video::init(std::string* error) {
  // The window surface is our own memory pushed to the display by the windowing system,
  // never a texture of a renderer SDL would make behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Finger events are handled as they come: touches do not turn into mouse events (Windows'
  // own mouse messages made from touch SDL drops), nor mouse events into touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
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

SDL_Rect Letterbox::pixelsOf(const Rect& r, int width, int height) const {
  int x0 = std::max(0, int(std::floor(x + r.x * scale)) - 1);
  int y0 = std::max(0, int(std::floor(y + r.y * scale)) - 1);
  int x1 = std::min(width, int(std::ceil(x + (r.x + r.w) * scale)) + 1);
  int y1 = std::min(height, int(std::ceil(y + (r.y + r.h) * scale)) + 1);
  if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Names of OpenGL drivers that rasterize on the processor.
bool softwareRasterizer(const char* name) {
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR",
                           "GDI Generic", "Apple Software Renderer"})
    if (std::strstr(name, soft)) return true;
  return false;
}

// Whether the machine has a graphics device a hardware renderer could use. Where it plainly
// has none, probing would only load a software rasterizer (and LLVM with it, some 50 MB
// that stay mapped) to learn that. A renderer the user names is always tried.
bool graphicsDevicePossible() {
#if defined(__linux__)
  if (const char* named = std::getenv("SDL_RENDER_DRIVER"); named && *named) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace

SDL_Renderer* Window::hardwareRenderer(SDL_Window* window, std::string* why) {
  if (!graphicsDevicePossible()) {
    *why = "no graphics device";
    return nullptr;
  }
  // Should the driver turn out to be a software rasterizer, the probe must not leave its
  // rendering threads and shader-cache threads behind; these settings reach only such
  // drivers and the cache, and yield to the user's own.
  platform::setEnvironmentDefault("LP_NUM_THREADS", "0");
  platform::setEnvironmentDefault("MESA_SHADER_CACHE_DISABLE", "true");
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!r) {
    *why = std::string("no hardware renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  const char* glName = nullptr;
  if (info.name && std::strncmp(info.name, "opengl", 6) == 0) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      glName = reinterpret_cast<const char*>(get(kGlRenderer));
  }
  if (!(info.flags & SDL_RENDERER_ACCELERATED) || softwareRasterizer(glName)) {
    *why = std::string("the renderer is software (") + (glName ? glName : info.name) + ")";
    SDL_DestroyRenderer(r);
    return nullptr;
  }
  return r;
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
  std::string why;
  self->renderer_.reset(hardwareRenderer(self->window_.get(), &why));
  if (self->renderer_) return self;
  self->path_ = Path::kSurface;
  if (!SDL_GetWindowSurface(self->window_.get())) {
    *error = why + "; no window surface: " + SDL_GetError();
    return nullptr;
  }
  self->tell(why + "; drawing into the window surface");
  return self;
}

Window::~Window() = default;

void Window::setErrorSink(std::function<void(std::string_view)> sink) {
  errorSink_ = std::move(sink);
  if (!errorSink_) return;
  for (const std::string& line : std::exchange(untold_, {})) errorSink_(line);
}

void Window::tell(std::string line) {
  constexpr std::size_t kUntoldLines = 8;  // a window without a sink keeps no more
  if (errorSink_)
    errorSink_(line);
  else if (untold_.size() < kUntoldLines)
    untold_.push_back(std::move(line));
}

bool Window::setFullScreen() {
  if (SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    tell(std::string("full screen refused, staying windowed: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool Window::setWindowed() {
  if (SDL_SetWindowFullscreen(window_.get(), 0) != 0) {
    tell(std::string("leaving full screen refused: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool Window::pixelSize(int* w, int* h) const {
  *w = *h = 0;
  if (renderer_) {
    if (SDL_GetRendererOutputSize(renderer_.get(), w, h) != 0) return false;
  } else {
    SDL_GetWindowSizeInPixels(window_.get(), w, h);
  }
  return *w > 0 && *h > 0;
}

Point Window::toStage(int windowX, int windowY) const {
  // Mouse events come in window units, which differ from pixels on high-density displays.
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window_.get(), &winW, &winH);
  if (!pixelSize(&outW, &outH) || winW <= 0 || winH <= 0) outW = winW, outH = winH;
  double px = winW > 0 ? windowX * double(outW) / winW : windowX;
  double py = winH > 0 ? windowY * double(outH) / winH : windowY;
  return Letterbox::fit(outW, outH).toStage({px, py});
}

Point Window::toStageNormalized(float x, float y) const {
  int w = 0, h = 0;
  pixelSize(&w, &h);
  return Letterbox::fit(w, h).toStage({x * double(w), y * double(h)});
}

bool Window::onStage(Point p) {
  return Rect{0, 0, double(kStageWidth), double(kStageHeight)}.contains(p);
}

bool Window::fitCanvas(int width, int height) {
  if (canvas_ && width == canvasWidth_ && height == canvasHeight_) return true;
  texture_.reset();
  canvas_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (renderer_)
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height));
  if ((renderer_ && !texture_) || cairo_surface_status(canvas_.get()) != CAIRO_STATUS_SUCCESS) {
    tell("cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " canvas: " +
         (renderer_ && !texture_ ? SDL_GetError()
                                 : cairo_status_to_string(cairo_surface_status(canvas_.get()))));
    texture_.reset();
    canvas_.reset();
    canvasWidth_ = canvasHeight_ = 0;
    return false;
  }
  if (texture_) SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  canvasWidth_ = width;
  canvasHeight_ = height;
  canvasFresh_ = true;
  return true;
}

void Window::render(Stage& stage, const Rect* region) {
  int w = 0, h = 0;
  if (!pixelSize(&w, &h) || !fitCanvas(w, h)) return;
  const Letterbox box = Letterbox::fit(w, h);
  // Only the changed part of the stage is drawn again, over the last frame; a new canvas is
  // drawn whole.
  const SDL_Rect part =
      region && !canvasFresh_ ? box.pixelsOf(*region, w, h) : SDL_Rect{0, 0, w, h};
  canvasFresh_ = false;
  if (part.w <= 0 || part.h <= 0) return;
  draw(stage, part, box);
  if (path_ == Path::kTexture)
    presentTexture(part);
  else
    presentSurface(part);
}

void Window::draw(Stage& stage, const SDL_Rect& part, const Letterbox& box) {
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
}

// cairo's RGB24 is SDL's RGB888: native-endian 32-bit words, the top byte unused.
void Window::presentTexture(const SDL_Rect& part) {
  const int stride = cairo_image_surface_get_stride(canvas_.get());
  SDL_UpdateTexture(texture_.get(), &part,
                    cairo_image_surface_get_data(canvas_.get()) + part.y * stride + part.x * 4,
                    stride);
  // The texture covers the whole output, bars included, so nothing needs clearing; a
  // renderer's back buffer holds nothing from the last frame, so the copy is whole.
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

void Window::presentSurface(const SDL_Rect& part) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface) return;
  // A surface made anew (the window resized or switched) holds nothing of the last frame.
  const SDL_Rect whole{0, 0, std::min(surface->w, canvasWidth_),
                       std::min(surface->h, canvasHeight_)};
  SDL_Rect copy = whole;
  if (surface == surface_ && !SDL_IntersectRect(&part, &whole, &copy)) return;
  surface_ = surface;
  const int stride = cairo_image_surface_get_stride(canvas_.get());
  const int bpp = surface->format->BytesPerPixel;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const bool copied =
      SDL_ConvertPixels(
          copy.w, copy.h, SDL_PIXELFORMAT_RGB888,
          cairo_image_surface_get_data(canvas_.get()) + copy.y * stride + copy.x * 4, stride,
          surface->format->format,
          static_cast<Uint8*>(surface->pixels) + copy.y * surface->pitch + copy.x * bpp,
          surface->pitch) == 0;
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!copied || SDL_UpdateWindowSurfaceRects(window_.get(), &copy, 1) != 0) surface_ = nullptr;
}

}  // namespace shici::sdl
