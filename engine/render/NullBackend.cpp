/*
 * Implements the back end interface without a graphics card, copying what each draw and blit was
 * given into records. SetTarget stores the target that later draws name in their records, so it
 * has to come first. Records and counts pile up until ClearRecords.
 */
#include "engine/render/NullBackend.h"

namespace engine {

NullBackend::NullBackend(int width, int height) { ResizeScreen(width, height); }

void NullBackend::ResizeScreen(int width, int height) {
  // Builds a new texture instead of resizing, so a pointer taken earlier from screen() still
  // refers to the old one.
  screen_ =
      std::make_shared<RenderTexture>(RenderTextureDesc{.width = width, .height = height, .depthBits = 32});
  screen_->name = "screen";
}

// The target is not owned and must stay alive while recorded draws still read its name.
void NullBackend::SetTarget(RenderTexture* target, const Rect&) { target_ = target; }

void NullBackend::Clear(bool, bool, Color) { ++clears_; }

void NullBackend::Draw(const DrawItem& item) {
  // Counted before the recording check, so drawCount() also covers draws that leave no record.
  ++drawCount_;
  if (!recording_) return;
  RecordedDraw d;
  d.meshName = item.mesh ? item.mesh->name : "";
  d.submesh = item.submesh;
  d.material = item.material;
  if (item.material && item.material->shader) {
    d.shaderName = item.material->shader->name;
    // A pass outside the shader's list leaves the tag empty.
    if (item.pass >= 0 && item.pass < static_cast<int>(item.material->shader->passes.size()))
      d.passTag = item.material->shader->passes[item.pass].tag;
  }
  d.instanceCount = item.instanceCount;
  d.instanced = item.instanced;
  d.layer = item.layer;
  d.cameraName = std::string(item.cameraName);
  d.targetName = target_ ? target_->name : "";
  d.depthOnly = item.depthOnly;
  d.mainLightShadows = item.mainLightShadows;
  d.invertCulling = item.invertCulling;
  d.state = item.state;
  // The item only points at its matrices, so they are copied for the record to outlive the call.
  if (item.matrices) d.matrices.assign(item.matrices, item.matrices + item.instanceCount);
  // Sources come in order of priority, so a name already present is kept: a _Color in the property
  // block hides the material's.
  for (const ShaderProperties* src : item.sources) {
    if (!src) continue;
    for (const auto& [name, value] : src->entries())
      if (!d.resolved.Has(name)) d.resolved.Set(name, value);
  }
  draws_.push_back(std::move(d));
}

void NullBackend::Blit(const BlitItem& item) {
  if (!recording_) return;
  blits_.push_back({item.source ? item.source->name : "", item.destination ? item.destination->name : "",
                    item.material, item.destination ? item.destination->desc() : RenderTextureDesc{}});
}

// Fills the output with opaque black at the target's size, whatever was drawn.
bool NullBackend::ReadPixels(RenderTexture& target, std::vector<Color32>& out) {
  out.assign(static_cast<size_t>(target.width()) * target.height(), Color32{0, 0, 0, 255});
  return true;
}

// The screen, the current target and the recording switch stay as they are.
void NullBackend::ClearRecords() {
  draws_.clear();
  blits_.clear();
  clears_ = 0;
  drawCount_ = 0;
}

}  // namespace engine
