#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// The shader every canvas batch draws with, from the resources of the scene's engine; a
// missing file is logged by the loader.
std::shared_ptr<Shader> loadShader(const Scene& scene) {
  Engine* engine = Engine::of(scene);
  return engine ? LoadShader(engine->resources, "UI") : nullptr;
}

}  // namespace

UiSystem* UiSystem::of(const Scene& scene) { return scene.services().get<UiSystem>(); }

UiSystem* UiSystem::of(const Component& component) {
  return component.gameObject() ? of(component.scene()) : nullptr;
}

UiSystem::UiSystem(Scene& scene)
    : scene_(scene), sceneLife_(scene.lifetime()), events_(*this), materials_(loadShader(scene)) {
  scene_.services().set<UiSystem>(this);
  hooks_.push_back(scene_.addHook(FrameStage::Input, [this] {
    if (!input_) return;
    routingInput_ = true;
    events_.process(*input_);
    routingInput_ = false;
  }));
  hooks_.push_back(scene_.addHook(FrameStage::BeforeRender, [this] { prepareFrame(); }));
  // Canvases enabled before this system existed sign on now.
  for (const auto& root : scene_.roots())
    for (Canvas* c : root->GetComponentsInChildren<Canvas>())
      if (c->isActiveAndEnabled()) registerCanvas(c);
}

UiSystem::~UiSystem() {
  detachRenderer();
  if (sceneLife_.gone()) return;
  for (int id : hooks_) scene_.removeHook(id);
  if (scene_.services().get<UiSystem>() == this) scene_.services().set<UiSystem>(nullptr);
}

void UiSystem::setScreenSize(int width, int height) {
  bool wasFull = safeArea_ == Rect(0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
  if (wasFull) safeArea_ = Rect(0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
}

void UiSystem::attachRenderer(Renderer& renderer) {
  renderer_ = &renderer;
  rendererLife_ = renderer.lifetime();
  fonts_.atlas().setMaxPageSize(renderer.backend().maxTextureSize());
}

void UiSystem::detachRenderer() {
  renderer_ = nullptr;
  rendererLife_.reset();
}

void UiSystem::prepareFrame() {
  frameLaidOut_ = true;
  if (renderer_ && rendererLife_.alive())
    Rebuild();
  else
    updateLayout();
}

void UiSystem::placeRootCanvas(Canvas& canvas) {
  RectTransform* rt = RectTransform::ensure(canvas.gameObject());
  if (canvas.renderMode == RenderMode::WorldSpace) return;
  Camera* cam = canvas.worldCamera();
  float w = static_cast<float>(screenWidth_), h = static_cast<float>(screenHeight_);
  if (cam && cam->targetTexture) {
    w = static_cast<float>(cam->targetTexture->width());
    h = static_cast<float>(cam->targetTexture->height());
  } else if (cam) {
    cam->setScreenSize(screenWidth_, screenHeight_);
  }
  Vector2 ref = canvas.referenceResolution;
  float scale = 1;
  if (ref.x > 0 && ref.y > 0) {
    float m = Mathf::Clamp01(canvas.matchWidthOrHeight);
    float lw = std::log2(w / ref.x), lh = std::log2(h / ref.y);
    scale = std::exp2(lw + (lh - lw) * m);
  }
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  canvas.scaleFactor_ = scale;
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setPivot({0.5f, 0.5f});
  rt->setSizeDelta({w / scale, h / scale});
  if (cam) {
    Transform* ct = cam->transform();
    float d = canvas.planeDistance;
    float worldHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                          : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    float k = worldHeight * scale / h;
    rt->setPosition(ct->position() + ct->forward() * d);
    rt->setRotation(ct->rotation());
    rt->localScale = {k, k, k};
  } else {
    // No camera: one canvas unit is `scale` screen pixels, the origin at the screen's centre.
    rt->setPosition({w * 0.5f, h * 0.5f, 0});
    rt->setRotation(Quaternion::identity());
    rt->localScale = {scale, scale, scale};
  }
  rt->syncLocalPosition();
}

void UiSystem::updateLayout() {
  ++layoutPasses_;
  for (Canvas* c : canvases_.active())
    if (c->isRootCanvas()) {
      placeRootCanvas(*c);
      layoutTree(c->gameObject(), layoutRoles_);
    }
}

void UiSystem::Rebuild() {
  updateLayout();
  drawList_.collect(canvases_.active());
  // A glyph met while batching may grow an atlas page, which gives the labels batched
  // before it a new texture and new UVs: batch again so this frame draws them right. That
  // happens a few times in a session, never on a steady screen.
  for (int pass = 0; pass < 3; ++pass) {
    uint64_t fonts = fonts_.generation();
    batcher_.build(canvases_.active(), drawList_, materials_);
    if (fonts_.generation() == fonts) break;
  }
  fonts_.atlas().upload();  // glyphs added while batching reach the GPU
  batcher_.upload(materials_);
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screenPoint) {
  // The frame's pointer hits the screen as the last frame laid it out, which is what the
  // player saw; other callers (and the first frame) lay it out first.
  if (!routingInput_ || !frameLaidOut_) updateLayout();
  drawList_.collect(canvases_.active());
  return UiRaycastAll(drawList_, screenPoint);
}

}  // namespace engine::ui
