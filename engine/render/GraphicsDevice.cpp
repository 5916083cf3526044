/*
 * Opens an SDL window with an OpenGL 3.3 core context, builds the back end on it, turns SDL events
 * into Input and shows finished frames. Creation goes from video subsystem to window, context and
 * back end, undoing the earlier steps when one fails; destruction runs in reverse. The width and
 * height kept here drive both the pointer's conversion and the back end's screen size, so a resize
 * updates them together.
 */
#include "engine/render/GraphicsDevice.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/render/PngWriter.h"

namespace engine {

namespace {

void setKey(Input& input, SDL_Keycode code, bool down) {
  switch (code) {
    case SDLK_LEFT: input.keys[static_cast<int>(Key::Left)] = down; break;
    case SDLK_RIGHT: input.keys[static_cast<int>(Key::Right)] = down; break;
    case SDLK_UP: input.keys[static_cast<int>(Key::Up)] = down; break;
    case SDLK_DOWN: input.keys[static_cast<int>(Key::Down)] = down; break;
    case SDLK_ESCAPE: input.keys[static_cast<int>(Key::Escape)] = down; break;
    default: break;
  }
}

}  // namespace

std::unique_ptr<GraphicsDevice> GraphicsDevice::create(const GraphicsDeviceDesc& desc) {
  // Has to come before SDL_InitSubSystem, which picks the video driver.
  if (desc.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // A phone game: it keeps running when the window loses focus, and the screen never sleeps.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  // SDL counts these starts, so each failure path below and the destructor quit once, and closing
  // one device does not stop video for another.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error("Video could not start: ", SDL_GetError());
    return nullptr;
  }
  // Read when the window and context are created, so these must be set before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | (desc.headless ? SDL_WINDOW_HIDDEN : 0) |
                 (desc.resizable && !desc.headless ? SDL_WINDOW_RESIZABLE : 0);
  SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        desc.width, desc.height, flags);
  if (!window) {
    log::error("Window could not open: ", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    log::error("OpenGL 3.3 context could not be made: ", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (!desc.headless) SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
  device->window_ = window;
  device->context_ = context;
  device->width_ = desc.width;
  device->height_ = desc.height;
  device->headless_ = desc.headless;
  device->backend_ = std::make_unique<GlBackend>(desc.width, desc.height);
  return device;
}

std::string GraphicsDevice::videoDriver() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

// Leaves no context current, so another live device must call makeCurrent before its next GL work.
GraphicsDevice::~GraphicsDevice() {
  makeCurrent();     // our GL objects live in our context, whichever was current
  backend_.reset();  // GL objects go while the context still exists
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GraphicsDevice::pollEvents(Input& input) {
  input.beginFrame();
  SDL_Event e;
  // SDL counts y down from the top, Input up from the bottom: with height 720, y 20 becomes 700.
  auto flip = [this](float x, float y) { return Vector2(x, static_cast<float>(height_) - y); };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: input.quitRequested = true; break;
      case SDL_KEYDOWN:
        setKey(input, e.key.keysym.sym, true);
        if (e.key.keysym.sym == SDLK_BACKSPACE) input.pressBackspace();
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) input.pressSubmit();
        break;
      case SDL_TEXTINPUT: input.typeText(e.text.text); break;
      case SDL_KEYUP: setKey(input, e.key.keysym.sym, false); break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report touches as mouse events; skipping those keeps one finger from being
        // counted twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointerPressed(flip(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointerReleased(flip(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.pointerMoved(flip(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      // Touch: the finger that went down first is the pointer until it lifts; others are ignored.
      case SDL_FINGERDOWN:
        if (pointerFinger_ < 0) {
          pointerFinger_ = e.tfinger.fingerId;
          // Finger positions are fractions of the window: at 1280 by 720, (0.25, 0.25) scales to
          // (320, 180) and flips to (320, 540). A press adds nothing to pointerDelta, so touching
          // a new place does not read as a drag.
          input.pointerPressed(flip(e.tfinger.x * width_, e.tfinger.y * height_));
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == pointerFinger_)
          input.pointerMoved(flip(e.tfinger.x * width_, e.tfinger.y * height_));
        break;
      case SDL_FINGERUP:
        if (e.tfinger.fingerId == pointerFinger_) {
          // A second finger still down does not take over; only a new touch can claim the pointer.
          pointerFinger_ = -1;
          input.pointerReleased(flip(e.tfinger.x * width_, e.tfinger.y * height_));
        }
        break;
      case SDL_WINDOWEVENT:
        // A zero size is ignored, which keeps the last usable one for the flip and the back end.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
          width_ = e.window.data1;
          height_ = e.window.data2;
          backend_->ResizeScreen(width_, height_);
          input.resized = true;
        }
        break;
      default: break;
    }
  }
  // beginFrame leaves quitRequested alone, so after a quit this stays false until the caller
  // clears the flag.
  return !input.quitRequested;
}

void GraphicsDevice::Present() {
  backend_->EndFrame();
  if (headless_) return;
  int w = 0, h = 0;
  // The default framebuffer is measured in drawable pixels, which can differ from the window units
  // in width_ and height_.
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  backend_->presentToDefaultFramebuffer(w, h);
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void GraphicsDevice::makeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

bool GraphicsDevice::writePng(const std::string& path) {
  // Reads the back end's screen target rather than the window, so it works headless too.
  return writeTargetPng(*backend_, *backend_->screen(), path);
}

}  // namespace engine
