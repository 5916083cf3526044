/*
 * Reads settings, copies them once into a single screen-copy pass and queues that pass for each
 * camera. The pass object is a member, so the feature must outlive the pipeline's use of the
 * pointer it hands over.
 */
#include "render/GrabPassFeature.h"

#include "engine/core/FieldReader.h"
#include "render/PassSettings.h"

using namespace engine;

GrabPassFeature::GrabPassFeature() : GrabPassFeature(GrabPassSettings{}) {}

GrabPassFeature::GrabPassFeature(GrabPassSettings s) : settings(std::move(s)) { Create(); }

// Runs from the constructor after the settings are stored. Downsample is checked here as well,
// which covers settings built in code that never went through FromJson.
void GrabPassFeature::Create() {
  scriptablePass.downsample = ValidDownsample(settings.downsample, "GrabPassFeature");
  scriptablePass.copyToFramebuffer = settings.copyToFramebuffer;
  scriptablePass.targetName = settings.targetName;
  scriptablePass.event = settings.renderPassEvent;
}

void GrabPassFeature::AddPasses(Camera&, std::vector<RenderPass*>& passes) {
  scriptablePass.source = RenderTargetId::CameraTarget();
  passes.push_back(&scriptablePass);
}

std::unique_ptr<RenderFeature> GrabPassFeature::FromJson(const Json& json, Resources& resources) {
  FieldReader fields(json, nullptr, &resources, "GrabPassFeature");
  GrabPassSettings s;
  s.renderPassEvent = ReadPassEvent(fields, s.renderPassEvent);
  s.downsample = ReadDownsample(fields, "GrabPassFeature");
  s.copyToFramebuffer = fields.boolean("copyToFramebuffer", s.copyToFramebuffer);
  s.targetName = fields.text("targetName", s.targetName);
  return std::make_unique<GrabPassFeature>(std::move(s));
}
