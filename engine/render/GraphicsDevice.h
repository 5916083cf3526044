#pragma once
// The window (or its headless stand-in) with its OpenGL context and back end.
//
//   auto device = GraphicsDevice::create({.width = 1280, .height = 720, .headless = true});
//   if (!device) return 1;                       // logged why
//   Renderer renderer(device->backend());
//   while (device->pollEvents(input)) {         // false once quit was asked for
//     ... frame ...
//     device->Present();
//   }
//   device->writePng("shot.png");                // the last picture shown
//
// Headless uses SDL's offscreen video driver (EGL on llvmpipe): the same code, no display.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/GlBackend.h"
#include "engine/render/Input.h"

namespace engine {

struct GraphicsDeviceDesc {
  int width = 1280;
  int height = 720;
  std::string title = "game";
  bool headless = false;
  bool vsync = true;
  bool resizable = true;
};

class GraphicsDevice {
 public:
  // nullptr (logged) when no window or context can be made.
  static std::unique_ptr<GraphicsDevice> create(const GraphicsDeviceDesc& desc);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  GlBackend& backend() { return *backend_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool headless() const { return headless_; }
  // SDL's name of the video driver in use ("x11", "wayland", "offscreen", ...).
  static std::string videoDriver();

  // Reads this frame's events into `input`. False when the user asked to quit.
  bool pollEvents(Input& input);
  // Shows the screen target in the window (headless: only finishes the frame).
  void Present();
  // Makes this device's GL context current again (after another device was made).
  void makeCurrent();
  // Writes the screen target as PNG. False (logged) on failure.
  bool writePng(const std::string& path);

 private:
  GraphicsDevice() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<GlBackend> backend_;
  int width_ = 0;
  int height_ = 0;
  bool headless_ = false;
  int64_t pointerFinger_ = -1;  // the touch that drives the pointer, -1 for none
};

}  // namespace engine
