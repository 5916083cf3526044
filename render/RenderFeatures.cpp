#include "render/RenderFeatures.h"

#include "render/FogPassFeature.h"
#include "render/GrabPassFeature.h"

void RegisterRenderFeatures(engine::Renderer& renderer) {
  engine::RenderFeatureRegistry& registry = renderer.features();
  registry.Register("FogPassFeature", FogPassFeature::FromJson);
  registry.Register("GrabPassFeature", GrabPassFeature::FromJson);
}

std::shared_ptr<engine::RenderPipeline> LoadDefaultPipeline(engine::Resources& resources,
                                                            engine::Renderer& renderer) {
  if (!resources.find("pipelines/default", {".json"})) return nullptr;
  return engine::RenderPipeline::Load(resources, "pipelines/default", renderer.features());
}
