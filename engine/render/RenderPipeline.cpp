/*
 * Builds render pipelines from JSON and implements the blit feature. FromJson passes each typed
 * entry to the registry, whose factory checks the settings and returns a feature, or null to have
 * the entry left out. While rendering, AddPasses hands out the one pass its feature owns;
 * Configure sizes the temporary and Execute then uses that size, so Configure has to run first.
 */
#include "engine/render/RenderPipeline.h"

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

namespace engine {

// Names match exactly, case included; anything else, such as "afteropaques" or an empty string,
// gives nullopt, so the caller can report it.
std::optional<RenderPassEvent> ParseRenderPassEvent(std::string_view name) {
  if (name == "BeforeRendering") return RenderPassEvent::BeforeRendering;
  if (name == "AfterPrePasses") return RenderPassEvent::AfterPrePasses;
  if (name == "AfterOpaques") return RenderPassEvent::AfterOpaques;
  if (name == "AfterTransparents") return RenderPassEvent::AfterTransparents;
  if (name == "AfterRendering") return RenderPassEvent::AfterRendering;
  return std::nullopt;
}

RenderFeatureRegistry::RenderFeatureRegistry() {
  Register("Blit", [](const Json& s, Resources& resources) -> std::unique_ptr<RenderFeature> {
    BlitFeature::Settings settings;
    // An event that is absent or not a string keeps the default; only a string that names no event
    // refuses the feature.
    if (auto e = s.find("event"); e != s.end() && e->is_string()) {
      auto ev = ParseRenderPassEvent(e->get<std::string>());
      if (!ev) {
        log::error("Blit feature: unknown event '", e->get<std::string>(), "'");
        return nullptr;
      }
      settings.event = *ev;
    }
    if (auto m = s.find("material"); m != s.end() && m->is_string())
      settings.material = LoadMaterial(resources, m->get<std::string>());
    if (!settings.material) {
      log::error("Blit feature without a material");
      return nullptr;
    }
    // Values of the wrong kind are refused here: reading them as they are would throw.
    for (const char* key : {"pass", "downsample"}) {
      // contains comes first because operator[] on a const object needs the key to exist. 1.5 and
      // "2" are both refused.
      if (s.contains(key) && !s[key].is_number_integer()) {
        log::error("Blit feature: \"", key, "\" is ", s[key].dump(), ", not a whole number");
        return nullptr;
      }
    }
    if (s.contains("temporary") && !s["temporary"].is_string()) {
      log::error("Blit feature: \"temporary\" is not a name");
      return nullptr;
    }
    // A pass the shader lacks would draw nothing, and the empty temporary would be copied back.
    int64_t pass = s.value("pass", int64_t{0});
    const Shader* shader = settings.material->shader.get();
    // No shader counts as zero passes, so every pass number is refused. With two passes, 0 and 1
    // are accepted and 2 is not.
    int64_t passes = shader ? static_cast<int64_t>(shader->passes.size()) : 0;
    if (pass < 0 || pass >= passes) {
      log::error("Blit feature: the material's shader has no pass ", pass);
      return nullptr;
    }
    settings.pass = static_cast<int>(pass);
    int64_t downsample = s.value("downsample", int64_t{1});
    // Corrected, not refused: Configure divides by this value, so 0 or -3 becomes 1.
    if (downsample < 1) {
      log::error("Blit feature: downsample ", downsample, " made 1");
      downsample = 1;
    }
    // Capped while still 64 bits wide, so that narrowing to int cannot change the number.
    settings.downsample = static_cast<int>(std::min<int64_t>(downsample, 16384));
    settings.temporaryName = s.value("temporary", std::string("_BlitTemp"));
    return std::make_unique<BlitFeature>(std::move(settings));
  });
}

std::unique_ptr<RenderFeature> RenderFeatureRegistry::Create(std::string_view type, const Json& settings,
                                                             Resources& resources) const {
  // The map's std::less<> comparator allows a lookup by string_view without building a
  // std::string.
  auto it = factories_.find(type);
  if (it == factories_.end()) {
    log::error("Render feature type '", type, "' is unknown");
    return nullptr;
  }
  return it->second(settings, resources);
}

std::shared_ptr<RenderPipeline> RenderPipeline::FromJson(const Json& doc,
                                                         const RenderFeatureRegistry& registry,
                                                         Resources& resources) {
  auto pipeline = std::make_shared<RenderPipeline>();
  auto features = doc.find("features");
  // A document without "features" is valid and gives an empty pipeline.
  if (features == doc.end()) return pipeline;
  if (!features->is_array()) {
    log::error("Pipeline: \"features\" is not a list");
    return pipeline;
  }
  for (const auto& f : *features) {
    if (!f.is_object() || !f.contains("type") || !f["type"].is_string()) {
      log::error("Pipeline: a feature without a type is left out");
      continue;
    }
    // The whole entry is passed as settings, which is why a feature's options sit beside its
    // "type".
    if (auto feature = registry.Create(f["type"].get<std::string>(), f, resources))
      pipeline->AddFeature(std::move(feature));
  }
  return pipeline;
}

std::shared_ptr<RenderPipeline> RenderPipeline::Load(Resources& resources, std::string_view path,
                                                     const RenderFeatureRegistry& registry) {
  auto doc = resources.loadJson(path);
  // Null means only that the document did not load; bad features inside one still leave a
  // pipeline.
  if (!doc) return nullptr;
  return FromJson(*doc, registry, resources);
}

BlitFeature::BlitFeature(Settings settings) {
  pass_.event = settings.event;
  // Reads the name before the next line moves the settings away.
  pass_.target = RenderTargetId::Named(settings.temporaryName);
  pass_.settings = std::move(settings);
}

// The pass is a member, so the feature must outlive the frame, and every camera shares this one
// object.
void BlitFeature::AddPasses(Camera&, std::vector<RenderPass*>& passes) { passes.push_back(&pass_); }

void BlitFeature::Pass::Configure(PassContext&, const RenderTextureDesc& cameraDesc) {
  temporary = cameraDesc;
  // 1920x1080 with downsample 4 gives 480x270. Integer division can reach 0 (1080 / 16384), hence
  // the floor of 1.
  temporary.width = std::max(1, cameraDesc.width / settings.downsample);
  temporary.height = std::max(1, cameraDesc.height / settings.downsample);
  temporary.depthBits = 0;
  temporary.msaaSamples = 1;
  temporary.mipmaps = false;
}

void BlitFeature::Pass::Execute(PassContext& context) {
  // The list is kept between frames, so without this last frame's commands would run again.
  commands.Clear();
  commands.GetTemporary(settings.temporaryName, temporary);
  commands.Blit(camera, target, settings.material, settings.pass);
  // The picture goes through the temporary because the renderer skips a blit of a target into
  // itself.
  commands.Blit(target, camera);
  commands.ReleaseTemporary(settings.temporaryName);
  context.Execute(commands);
}

}  // namespace engine
