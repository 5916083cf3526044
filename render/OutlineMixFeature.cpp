/*
 * Runs the camera's picture through a material's first pass and writes it back to the same target.
 * FromJson fills the settings, the constructor drops a material that cannot draw and hands the
 * rest to the one pass, and AddPasses queues that pass for each camera. The pass obtains its
 * temporary in Execute and gives it back in FrameCleanup, both deciding by the destination Setup
 * stored.
 */
#include "render/OutlineMixFeature.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "render/PassSettings.h"

using namespace engine;

bool UsableFullScreenMaterial(const Material* material, std::string_view feature) {
  // No log line for a null material, since AddPasses warns about it.
  if (!material) return false;
  if (!material->shader || material->shader->passes.empty()) {
    log::error(feature, ": material '", material->name, "' has no shader pass 0; left out");
    return false;
  }
  return true;
}

OutlineMixFeature::OutlineMixPass::OutlineMixPass(std::shared_ptr<Material> material)
    : outlineMaterial(std::move(material)) {
  event = RenderPassEvent::AfterTransparents;
}

void OutlineMixFeature::OutlineMixPass::Setup(RenderTargetId from, RenderTargetId to) {
  source = std::move(from);
  destination = std::move(to);
}

void OutlineMixFeature::OutlineMixPass::Execute(PassContext& context) {
  RenderTextureDesc desc = context.cameraTargetDesc();
  desc.depthBits = 0;
  // A draw cannot read the target it writes, so the material draws into the temporary and a plain
  // copy brings the result back.
  if (intoCamera()) {
    desc.filter = FilterMode::Bilinear;
    RenderTargetId temporary = RenderTargetId::Named(temporaryColorTexture);
    cmd_.GetTemporary(temporaryColorTexture, desc);
    cmd_.Blit(source, temporary, outlineMaterial, 0);
    cmd_.Blit(temporary, source);
  } else {
    cmd_.Blit(source, destination, outlineMaterial, 0);
  }
  context.Execute(cmd_);
  // The list is a member: left filled, it would run these commands again next time.
  cmd_.Clear();
}

void OutlineMixFeature::OutlineMixPass::FrameCleanup(PassContext& context) {
  // Only the camera branch of Execute obtains a temporary, so only then is there one to release.
  if (!intoCamera()) return;
  cmd_.ReleaseTemporary(temporaryColorTexture);
  context.Execute(cmd_);
  cmd_.Clear();
}

OutlineMixFeature::OutlineMixFeature() : OutlineMixFeature(OutlineMixSettings{}) {}

OutlineMixFeature::OutlineMixFeature(OutlineMixSettings s) : settings(std::move(s)) {
  // Cleared before the copy below, so settings and pass agree and AddPasses need only test for
  // null.
  if (!UsableFullScreenMaterial(settings.outlineMaterial.get(), "OutlineMixFeature"))
    settings.outlineMaterial = nullptr;
  outlinePass.outlineMaterial = settings.outlineMaterial;
  outlinePass.event = settings.renderPassEvent;
}

void OutlineMixFeature::AddPasses(Camera&, std::vector<RenderPass*>& passes) {
  if (!settings.outlineMaterial) {
    log::warning("Missing Outline Material");
    return;
  }
  outlinePass.Setup(RenderTargetId::CameraTarget(), RenderTargetId::CameraTarget());
  passes.push_back(&outlinePass);
}

std::unique_ptr<RenderFeature> OutlineMixFeature::FromJson(const Json& json, Resources& resources) {
  FieldReader fields(json, nullptr, &resources, "OutlineMixFeature");
  OutlineMixSettings s;
  s.renderPassEvent = ReadPassEvent(fields, s.renderPassEvent);
  if (std::string path = fields.text("outlineMaterial"); !path.empty()) s.outlineMaterial = LoadMaterial(resources, path);
  return std::make_unique<OutlineMixFeature>(std::move(s));
}
