/*
 * Draws an outline mask from the camera's picture into two temporary targets and publishes both as
 * global textures. The constructor checks the settings and copies them into the one pass the
 * feature owns; AddPasses points that pass at the camera target and queues it. Configure must run
 * before Execute, as it requests the targets and sets the ids Execute writes to.
 */
#include "render/OutlineFeature.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "render/OutlineMixFeature.h"
#include "render/PassSettings.h"

using namespace engine;

OutlineFeature::OutLineRenderPass::OutLineRenderPass() : cmd_(profilerTag) {
  event = RenderPassEvent::AfterTransparents;
}

void OutlineFeature::OutLineRenderPass::Configure(PassContext& context, const RenderTextureDesc& cameraDesc) {
  RenderTextureDesc full = DownsampledDesc(cameraDesc, downsample, TextureFormat::R8, FilterMode::Bilinear);
  tmpRT1 = RenderTargetId::Named(tmpId1);
  cmd_.GetTemporary(tmpId1, full);
  cmd_.SetRenderTarget(tmpRT1);
  // The second target is derived from the already reduced one, so a downsample of 2 is followed by
  // another 2, a factor of 4 against the camera.
  tmpRT2 = RenderTargetId::Named(tmpId2);
  cmd_.GetTemporary(tmpId2, DownsampledDesc(full, 2, TextureFormat::R8, FilterMode::Bilinear));
  cmd_.SetRenderTarget(tmpRT2);
  context.Execute(cmd_);
  cmd_.Clear();
}

void OutlineFeature::OutLineRenderPass::Execute(PassContext& context) {
  cmd_.Blit(source, tmpRT1, outlineMaterial, 0);
  cmd_.SetGlobalTexture(targetName1, tmpRT1);
  // No material here: this is a plain copy of the finished mask into the smaller target, so it
  // must follow the first blit.
  cmd_.Blit(tmpRT1, tmpRT2);
  cmd_.SetGlobalTexture(targetName2, tmpRT2);
  context.Execute(cmd_);
  cmd_.Clear();
}

OutlineFeature::OutlineFeature() : OutlineFeature(OutlinePassSettings{}) {}

OutlineFeature::OutlineFeature(OutlinePassSettings s) : settings(std::move(s)) {
  if (!settings.outlineMaterial)
    log::error("OutlineFeature without an outline material: the mask is a plain copy");
  else if (!UsableFullScreenMaterial(settings.outlineMaterial.get(), "OutlineFeature"))
    settings.outlineMaterial = nullptr;
  // The pass takes its own copies here, so later changes to settings do not reach it.
  scriptablePass.downsample = ValidDownsample(settings.downsample, "OutlineFeature");
  scriptablePass.copyToFramebuffer = settings.copyToFramebuffer;
  scriptablePass.targetName1 = settings.targetName1;
  scriptablePass.targetName2 = settings.targetName2;
  scriptablePass.outlineMaterial = settings.outlineMaterial;
  scriptablePass.event = settings.renderPassEvent;
}

void OutlineFeature::AddPasses(Camera&, std::vector<RenderPass*>& passes) {
  scriptablePass.source = RenderTargetId::CameraTarget();
  // The list receives a pointer to a member, so the feature must outlive its use.
  passes.push_back(&scriptablePass);
}

std::unique_ptr<RenderFeature> OutlineFeature::FromJson(const Json& json, Resources& resources) {
  FieldReader fields(json, nullptr, &resources, "OutlineFeature");
  OutlinePassSettings s;
  s.renderPassEvent = ReadPassEvent(fields, s.renderPassEvent);
  s.downsample = ReadDownsample(fields, "OutlineFeature");
  s.copyToFramebuffer = fields.boolean("copyToFramebuffer", s.copyToFramebuffer);
  s.targetName1 = fields.text("targetName1", s.targetName1);
  s.targetName2 = fields.text("targetName2", s.targetName2);
  // An empty path leaves the material null, which the constructor then reports.
  if (std::string path = fields.text("outlineMaterial"); !path.empty()) s.outlineMaterial = LoadMaterial(resources, path);
  return std::make_unique<OutlineFeature>(std::move(s));
}
