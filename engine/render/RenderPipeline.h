#pragma once
// A camera's pipeline: features, created once with their settings, that add passes to
// every camera they render. Passes run at fixed points of the camera's frame
// (RenderPassEvent) and work through a PassContext.
//
//   class GrabFeature : public RenderFeature {
//     void AddPasses(Camera&, std::vector<RenderPass*>& out) override { out.push_back(&pass_); }
//     GrabPass pass_;                        // a RenderPass with Configure and Execute
//   };
//   RenderFeatureRegistry registry;          // knows "Blit"; add the game's own types
//   registry.Register("Grab", [](const Json& s, Resources& r) { return std::make_unique<GrabFeature>(); });
//   auto pipeline = RenderPipeline::FromJson(doc, registry, resources);
//   camera->pipeline = pipeline;             // or renderer.defaultPipeline
//
// Config: {"features": [{"type": "Blit", "event": "AfterTransparents",
//                        "material": "materials/Invert", "pass": 0, "downsample": 1}]}

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;

struct DrawRenderersSettings {
  std::string passTag = "Forward";  // only renderers whose shader has a pass with this tag
  int queueMin = 0;
  int queueMax = 5000;
  uint32_t layerMask = Layers::Everything;
  std::shared_ptr<Material> overrideMaterial;  // drawn instead of each renderer's own
  int overridePass = 0;
  bool backToFront = false;
};

// What a pass may do with the camera being rendered.
class PassContext {
 public:
  virtual ~PassContext() = default;
  virtual Camera& camera() = 0;
  // Size and format of the camera's target.
  virtual RenderTextureDesc cameraTargetDesc() = 0;
  virtual void Execute(const CommandList& commands) = 0;
  // Draws the camera's visible renderers (and instanced draws) into the current target.
  virtual void DrawRenderers(const DrawRenderersSettings& settings) = 0;
};

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  RenderPassEvent event = RenderPassEvent::AfterTransparents;
  // Before Execute, with the camera target's description.
  virtual void Configure(PassContext&, const RenderTextureDesc&) {}
  virtual void Execute(PassContext& context) = 0;
  // After the camera is done.
  virtual void FrameCleanup(PassContext&) {}
};

class RenderFeature {
 public:
  virtual ~RenderFeature() = default;
  // Each camera, each frame: append the passes to run for it.
  virtual void AddPasses(Camera& camera, std::vector<RenderPass*>& passes) = 0;
};

class RenderFeatureRegistry {
 public:
  using Factory = std::function<std::unique_ptr<RenderFeature>(const Json& settings, Resources& resources)>;
  RenderFeatureRegistry();  // with the engine's own types
  void Register(std::string type, Factory factory) { factories_[std::move(type)] = std::move(factory); }
  // nullptr (logged) for an unknown type or a feature that could not be made.
  std::unique_ptr<RenderFeature> Create(std::string_view type, const Json& settings,
                                        Resources& resources) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

class RenderPipeline {
 public:
  void AddFeature(std::unique_ptr<RenderFeature> feature) { features_.push_back(std::move(feature)); }
  const std::vector<std::unique_ptr<RenderFeature>>& features() const { return features_; }

  // Features that fail to load are logged and left out; the rest still run.
  static std::shared_ptr<RenderPipeline> FromJson(const Json& doc, const RenderFeatureRegistry& registry,
                                                  Resources& resources);
  static std::shared_ptr<RenderPipeline> Load(Resources& resources, std::string_view path,
                                              const RenderFeatureRegistry& registry);

 private:
  std::vector<std::unique_ptr<RenderFeature>> features_;
};

std::optional<RenderPassEvent> ParseRenderPassEvent(std::string_view name);

// The engine's one built-in feature: runs the camera's picture through a material pass,
// by way of a temporary target, and back into the camera target.
class BlitFeature : public RenderFeature {
 public:
  struct Settings {
    RenderPassEvent event = RenderPassEvent::AfterTransparents;
    std::shared_ptr<Material> material;
    int pass = 0;
    int downsample = 1;
    std::string temporaryName = "_BlitTemp";
  };
  explicit BlitFeature(Settings settings);
  void AddPasses(Camera& camera, std::vector<RenderPass*>& passes) override;

 private:
  class Pass : public RenderPass {
   public:
    Settings settings;
    // Made once: the names are not built again every frame.
    RenderTargetId target;
    RenderTargetId camera = RenderTargetId::CameraTarget();
    CommandList commands{"Blit"};
    RenderTextureDesc temporary;
    void Configure(PassContext&, const RenderTextureDesc& cameraDesc) override;
    void Execute(PassContext& context) override;
  };
  Pass pass_;
};

}  // namespace engine
