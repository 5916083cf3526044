/*
 * Configures one screen-copy pass from the settings and queues it for each camera, adding a draw
 * of fog renderers after the copy. Settings reach the pass through Create, which runs in the
 * constructor, so changing them later has no effect on it.
 */
#include "render/FogPassFeature.h"

#include "engine/core/FieldReader.h"
#include "render/PassSettings.h"

using namespace engine;

FogPassFeature::FogRenderPass::FogRenderPass() : ScreenCopyPass("FogPass") {
  targetName = "_fogTexture";
  fogRenderers.passTag = "Fog Render";
  fogRenderers.queueMin = 0;
  fogRenderers.queueMax = RenderQueue::GeometryLast;
}

void FogPassFeature::FogRenderPass::AfterCopy(PassContext& context) {
  // Masking keeps the shift below 32, as a larger one is undefined for a 32-bit value: 40 becomes
  // 8, giving mask 256. It is worked out at each draw, so a changed layer number on the pass takes
  // effect.
  fogRenderers.layerMask = 1u << (layerMask & 31u);
  context.DrawRenderers(fogRenderers);
}

FogPassFeature::FogPassFeature() : FogPassFeature(FogPassSettings{}) {}

FogPassFeature::FogPassFeature(FogPassSettings s) : settings(std::move(s)) { Create(); }

void FogPassFeature::Create() {
  scriptablePass.downsample = ValidDownsample(settings.downsample, "FogPassFeature");
  scriptablePass.copyToFramebuffer = settings.copyToFramebuffer;
  scriptablePass.targetName = settings.targetName;
  scriptablePass.layerMask = settings.layerMask;
  scriptablePass.event = settings.renderPassEvent;
}

void FogPassFeature::AddPasses(Camera&, std::vector<RenderPass*>& passes) {
  scriptablePass.source = RenderTargetId::CameraTarget();
  passes.push_back(&scriptablePass);
}

std::unique_ptr<RenderFeature> FogPassFeature::FromJson(const Json& json, Resources& resources) {
  FieldReader fields(json, nullptr, &resources, "FogPassFeature");
  FogPassSettings s;
  s.renderPassEvent = ReadPassEvent(fields, s.renderPassEvent);
  s.downsample = ReadDownsample(fields, "FogPassFeature");
  s.copyToFramebuffer = fields.boolean("copyToFramebuffer", s.copyToFramebuffer);
  s.targetName = fields.text("targetName", s.targetName);
  s.layerMask = static_cast<uint32_t>(fields.integer("layerMask", 0));
  return std::make_unique<FogPassFeature>(std::move(s));
}
