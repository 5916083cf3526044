#pragma once
// The UI of one running game: screen size and safe area, fonts, the layout pass, batching
// of every canvas, hit tests and the event system.
//
//   UiSystem ui(eng.scene);                  // adds its frame hooks; the scene's components find it
//   ui.setScreenSize(1080, 1920);            // and ui.setSafeArea(...) from the platform
//   ui.attachRenderer(renderer);             // batches canvases each frame, before rendering
//   ui.setInput(&input);                     // routes the pointer each frame (frame step 1)
//   ui.localize = [&](const std::string& key) { return i18n.Localize(key); };
//   auto hits = ui.RaycastAll({540, 960});   // topmost first
//
// Hooks: Input (pointer events), BeforeRender (the frame's one layout pass, then batching
// while a renderer is attached). The pointer hits the screen as the last frame laid it out.
// updateLayout() and Rebuild() can also be called directly (tests, benchmarks). It registers
// on its scene's services, and the scene, the renderer and this system may be destroyed in
// any order.
// Its jobs sit in their own files: CanvasRegistry, UiDrawList, UiBatcher, UiMaterials
// (with the "UI" shader of resources/shaders) and UiRaycast.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiMaterials.h"
#include "engine/ui/UiRaycast.h"

namespace engine {
class Scene;
class Component;
class GameObject;
class Camera;
class Renderer;
class Material;
class Shader;
class Texture;
class Texture2D;
struct Input;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

class UiSystem {
 public:
  explicit UiSystem(Scene& scene);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The UI system of that scene, or of the component's scene; nullptr when there is none.
  static UiSystem* of(const Scene& scene);
  static UiSystem* of(const Component& component);

  Scene& scene() { return scene_; }
  FontLibrary& fonts() { return fonts_; }
  EventSystem& events() { return events_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void setScreenSize(int width, int height);
  // Pixels, origin bottom left; the whole screen unless set.
  Rect safeArea() const { return safeArea_; }
  void setSafeArea(Rect r) { safeArea_ = r; }

  // Applied to every active label of a new layout instance (see loadLayout).
  std::function<std::string(const std::string&)> localize;

  void setInput(const Input* input) { input_ = input; }
  void attachRenderer(Renderer& renderer);
  void detachRenderer();

  // Sizes and places root canvases, then runs layout groups and fitters.
  void updateLayout();
  // updateLayout, then batches every canvas into its mesh.
  void Rebuild();
  // Layout passes run so far, for tests.
  int64_t layoutPasses() const { return layoutPasses_; }

  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

  // The shared UI material for a texture (none: white), or a copy of `custom` for it, with
  // the stencil state of a mask pass at a level.
  std::shared_ptr<Material> MaterialFor(const std::shared_ptr<Texture>& texture,
                                        const std::shared_ptr<Material>& custom = nullptr,
                                        StencilPass pass = StencilPass::None, int level = 0) {
    return materials_.MaterialFor(texture, custom, pass, level);
  }
  const std::shared_ptr<Texture2D>& whiteTexture() const { return materials_.whiteTexture(); }

  // Enabled canvases in active objects; canvases sign on and off as they are enabled.
  void registerCanvas(Canvas* canvas) { canvases_.Register(canvas); }
  void unregisterCanvas(Canvas* canvas) { canvases_.Unregister(canvas); }
  std::vector<Canvas*> activeCanvases() { return canvases_.active(); }

  // Counters of the last Rebuild, for tests and benchmarks.
  using Stats = UiBatcher::Stats;
  const Stats& stats() const { return batcher_.stats(); }

 private:
  void placeRootCanvas(Canvas& canvas);
  void prepareFrame();

  Scene& scene_;
  LifeToken sceneLife_;  // the scene may go first
  FontLibrary fonts_;
  EventSystem events_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  Rect safeArea_{0, 0, 1080, 1920};
  const Input* input_ = nullptr;
  Renderer* renderer_ = nullptr;
  LifeToken rendererLife_;     // the renderer may go first
  bool routingInput_ = false;  // inside the frame's input step
  bool frameLaidOut_ = false;  // a frame's before-render step has laid the screen out
  int64_t layoutPasses_ = 0;
  LayoutRoles layoutRoles_;
  std::vector<int> hooks_;
  CanvasRegistry canvases_;
  UiDrawList drawList_;
  UiBatcher batcher_;
  UiMaterials materials_;
};

}  // namespace engine::ui
