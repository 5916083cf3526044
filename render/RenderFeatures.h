#pragma once
// The game's pipeline features, made known by type name to the renderer's registry, so a
// pipeline file in the resources can list them with their settings:
//
//   RegisterRenderFeatures(renderer);      // once, where the program makes its renderer
//   renderer.defaultPipeline = LoadDefaultPipeline(resources, renderer);
//
// Types: "FogPassFeature", "GrabPassFeature", "OutlineMixFeature", "OutlineFeature",
// "DepthNormalsFeature", "PoissonSamplingShadows". The default pipeline is "pipelines/default"
// when the resources hold one; without it no feature runs and cameras draw plainly.

#include <memory>

#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"

void RegisterRenderFeatures(engine::Renderer& renderer);

// nullptr when the resources have no "pipelines/default".
std::shared_ptr<engine::RenderPipeline> LoadDefaultPipeline(engine::Resources& resources,
                                                            engine::Renderer& renderer);
