/*
 * Ties feature type names to the functions that build them from JSON, and loads the default
 * pipeline through that same registry, so registration has to come before loading.
 */
#include "render/RenderFeatures.h"

#include "render/DepthNormalsFeature.h"
#include "render/FogPassFeature.h"
#include "render/GrabPassFeature.h"
#include "render/OutlineFeature.h"
#include "render/OutlineMixFeature.h"
#include "render/PoissonSamplingShadows.h"

void RegisterRenderFeatures(engine::Renderer& renderer) {
  engine::RenderFeatureRegistry& registry = renderer.features();
  registry.Register("FogPassFeature", FogPassFeature::FromJson);
  registry.Register("GrabPassFeature", GrabPassFeature::FromJson);
  registry.Register("OutlineMixFeature", OutlineMixFeature::FromJson);
  registry.Register("OutlineFeature", OutlineFeature::FromJson);
  registry.Register("DepthNormalsFeature", DepthNormalsFeature::FromJson);
  // Its pass sets the renderer's global keywords, and switches them off when it goes.
  registry.Register("PoissonSamplingShadows", [&renderer](const engine::Json& json, engine::Resources& resources) {
    // The factory holds the renderer by reference and sits in that renderer's own registry, so the
    // renderer must still be alive whenever a pipeline is built through it.
    return PoissonSamplingShadows::FromJson(json, resources, renderer);
  });
}

std::shared_ptr<engine::RenderPipeline> LoadDefaultPipeline(engine::Resources& resources,
                                                            engine::Renderer& renderer) {
  // An absent default pipeline is a normal case and returns before Load is tried.
  if (!resources.find("pipelines/default", {".json"})) return nullptr;
  return engine::RenderPipeline::Load(resources, "pipelines/default", renderer.features());
}
