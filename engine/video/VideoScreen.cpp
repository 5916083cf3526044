#include "engine/video/VideoScreen.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

namespace {
// Just past the near plane, so nothing the camera draws can be in front of the picture.
constexpr float kNearFactor = 1.01f;
}  // namespace

void VideoScreen::readFields(const FieldReader& fields) {
  Component::readFields(fields);
  if (fields.has("targetCamera")) {
    GameObject* node = fields.node("targetCamera");
    Camera* camera = node ? node->GetComponent<Camera>() : nullptr;
    if (node && !camera) log::warning("video screen: \"", node->name(), "\" has no camera");
    targetCamera = camera;
  }
  aspect = fields.choice("aspect", {{"FitInside", Aspect::FitInside}, {"Stretch", Aspect::Stretch}}, aspect);
}

void VideoScreen::Start() { build(); }

bool VideoScreen::build() {
  if (failed_) return false;
  if (quad_) return true;
  Engine* engine = Engine::of(scene());
  std::shared_ptr<Shader> shader = engine ? LoadShader(engine->resources, "Unlit") : nullptr;
  if (!shader) {
    failed_ = true;
    log::warning("video screen on \"", gameObject()->name(), "\": no Unlit shader, nothing will show");
    return false;
  }
  material_ = std::make_shared<Material>(shader);
  material_->name = "VideoScreen";
  material_->SetColor("_Color", Color::white());
  GameObject* quad = scene().CreateObject("VideoScreenQuad", gameObject());
  quad->layer = gameObject()->layer;
  auto* r = quad->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Quad(1.0f);
  r->setSharedMaterial(material_);
  r->castShadows = false;
  r->receiveShadows = false;
  r->setEnabled(false);  // until there is a picture
  renderer_ = r;
  quad_ = quad;
  return true;
}

void VideoScreen::upload(const VideoPlayer& player) {
  const VideoFrame* frame = player.frame();
  if (!frame || player.frameSerial() == shownSerial_) return;
  shownSerial_ = player.frameSerial();
  if (!texture_ || texture_->width() != frame->width || texture_->height() != frame->height) {
    texture_ = std::make_shared<Texture2D>(frame->width, frame->height);
    texture_->name = "VideoFrame";
    material_->SetTexture("_BaseMap", texture_);
  }
  // Decoded rows run top to bottom; textures start at the bottom.
  std::vector<Color32> pixels(static_cast<size_t>(frame->width) * frame->height);
  for (int y = 0; y < frame->height; ++y) {
    const uint8_t* row = frame->rgba.data() + static_cast<size_t>(frame->height - 1 - y) * frame->width * 4;
    for (int x = 0; x < frame->width; ++x)
      pixels[static_cast<size_t>(y) * frame->width + x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2], 255};
  }
  texture_->SetPixels32(pixels);
  texture_->Apply();
}

void VideoScreen::place(const Camera& camera) {
  Transform* cam = camera.transform();
  float distance = camera.nearClipPlane * kNearFactor;
  float viewHeight = camera.orthographic
                         ? 2.0f * camera.orthographicSize
                         : 2.0f * distance * std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
  float viewWidth = viewHeight * camera.aspect();
  float w = viewWidth;
  float h = viewHeight;
  if (aspect == Aspect::FitInside && texture_ && texture_->height() > 0 && viewHeight > 0.0f) {
    float picture = static_cast<float>(texture_->width()) / texture_->height();
    if (picture > viewWidth / viewHeight)
      h = viewWidth / picture;
    else
      w = viewHeight * picture;
  }
  Transform* t = quad_.get()->transform();
  t->setPosition(cam->position() + cam->forward() * distance);
  t->setRotation(cam->rotation());
  // The scale is set in the camera's frame, so a scaled parent does not distort the picture.
  Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
  auto safe = [](float s) { return std::fabs(s) > 1e-6f ? s : 1.0f; };
  t->localScale = {w / safe(parentScale.x), h / safe(parentScale.y), 1.0f / safe(parentScale.z)};
}

void VideoScreen::LateUpdate() {
  if (!build()) return;
  auto* player = gameObject()->GetComponent<VideoPlayer>();
  Camera* camera = targetCamera.get();
  if (player) upload(*player);
  // A camera that has not been given a size yet has no shape to fill.
  bool visible = camera && camera->pixelHeight() > 0 && texture_ && player && player->frame();
  MeshRenderer* r = renderer_.get();
  if (!r) return;  // someone destroyed the quad; nothing to show on
  r->setEnabled(visible);
  if (visible) place(*camera);
}

void VideoScreen::OnDestroy() {
  // With its object the quad is gone already; a screen removed on its own takes it along.
  if (GameObject* q = quad_.get()) scene().Destroy(q);
  quad_.reset();
}

}  // namespace engine
