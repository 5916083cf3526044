#pragma once
// The UI of one running game: screen size and safe area, fonts, the layout pass, batching
// of every canvas, hit tests and the event system.
//
//   UiSystem ui(eng.scene);                  // adds its frame hooks; current() is this one
//   ui.setScreenSize(1080, 1920);            // and ui.setSafeArea(...) from the platform
//   ui.AttachRenderer(renderer);             // rebuilds canvases before the first camera draws
//   ui.setInput(&input);                     // routes the pointer each frame (frame step 1)
//   ui.localize = [&](const std::string& key) { return i18n.Localize(key); };
//   auto hits = ui.RaycastAll({540, 960});   // topmost first
//
// Hooks: Input (pointer events), AfterDestroy (layout). UpdateLayout() and Rebuild() can
// also be called directly (tests, benchmarks). Keep the renderer alive while attached.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"

namespace engine {
class Scene;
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

struct RaycastResult {
  Graphic* graphic = nullptr;  // valid during the call that returned it
  GameObject* gameObject = nullptr;
  Camera* camera = nullptr;  // of the hit canvas; none: screen mapping
  Vector3 worldPosition;
  int sortingOrder = 0;
  int depth = 0;  // draw order; larger is drawn later (on top)
};

class UiSystem {
 public:
  explicit UiSystem(Scene& scene);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The one most recently made and still alive, or nullptr.
  static UiSystem* current();

  Scene& scene() { return scene_; }
  FontLibrary& fonts() { return fonts_; }
  EventSystem& events() { return events_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void setScreenSize(int width, int height);
  // Pixels, origin bottom left; the whole screen unless set.
  Rect safeArea() const { return safeArea_; }
  void setSafeArea(Rect r) { safeArea_ = r; }

  // Applied to every active label of a new layout instance (see LoadLayout).
  std::function<std::string(const std::string&)> localize;

  void setInput(const Input* input) { input_ = input; }
  void AttachRenderer(Renderer& renderer);
  void DetachRenderer();

  // Sizes and places root canvases, then runs layout groups and fitters.
  void UpdateLayout();
  // UpdateLayout, then batches every canvas into its mesh.
  void Rebuild();

  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

  // The shared UI material for a texture (none: white), or a copy of `custom` for it, with
  // the stencil state of a mask pass at a level.
  std::shared_ptr<Material> MaterialFor(const std::shared_ptr<Texture>& texture,
                                        const std::shared_ptr<Material>& custom = nullptr,
                                        StencilPass pass = StencilPass::None, int level = 0);
  const std::shared_ptr<Texture2D>& whiteTexture() const { return white_; }

  // Enabled canvases in active objects; canvases sign on and off as they are enabled.
  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);
  std::vector<Canvas*> activeCanvases();

  // Counters of the last Rebuild, for tests and benchmarks.
  struct Stats {
    int canvases = 0;
    int graphics = 0;
    int vertices = 0;
    int batches = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Clip {
    GameObject* mask;
    Rect rect;
    Canvas* stencilCanvas;  // a Mask: the stencil clips in this canvas's batch, the rect elsewhere
  };
  struct DrawEntry {
    Graphic* graphic;
    Canvas* canvas;  // the canvas whose batch it joins
    int sortingOrder;
    int depth;
    int clipBegin, clipEnd;  // into clips_
    bool hidden;             // a graphic of a mask's object that it does not show
    StencilPass pass;
    int stencilLevel;
  };

  void collect(std::vector<DrawEntry>& out);
  void walk(GameObject* go, Canvas* batchCanvas, float scale, int stencilLevel, std::vector<Clip>& stack,
            std::vector<DrawEntry>& out);
  void placeRootCanvas(Canvas& canvas);
  void buildBatch(Canvas& canvas, const DrawEntry* begin, const DrawEntry* end);
  void upload(Canvas& canvas);
  bool hits(const DrawEntry& e, Vector2 screenPoint, Vector3& world, Camera*& camera);
  Camera* cameraOf(Canvas* canvas) const;

  Scene& scene_;
  FontLibrary fonts_;
  EventSystem events_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  Rect safeArea_{0, 0, 1080, 1920};
  const Input* input_ = nullptr;
  Renderer* renderer_ = nullptr;
  std::weak_ptr<const void> rendererLife_;  // the renderer may go first
  int cameraListener_ = 0;
  int64_t lastRebuildFrame_ = -1;
  std::vector<int> hooks_;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Clip> clips_;
  std::vector<Graphic*> graphicsScratch_;
  // Working lists of batching, kept from frame to frame so a steady screen allocates nothing.
  struct BatchScratch;
  std::unique_ptr<BatchScratch> batchScratch_;
  std::vector<DrawEntry> entries_;
  std::shared_ptr<Shader> shader_;
  std::shared_ptr<Texture2D> white_;
  struct CachedMaterial {
    std::weak_ptr<Texture> texture;
    std::weak_ptr<Material> custom;
    std::shared_ptr<Material> material;
  };
  std::map<std::tuple<uint64_t, uint64_t, int>, CachedMaterial> materials_;
  Stats stats_;
};

}  // namespace engine::ui
