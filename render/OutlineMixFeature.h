#pragma once
// A pipeline feature that runs every camera's picture, after transparents, through pass 0 of
// an outline material and back into the camera's target, by way of the temporary
// "_OutlineTexture" (obtained in execute, released in the frame's clean-up).
//
//   registry.Register("OutlineMixFeature", OutlineMixFeature::FromJson);
//   {"type": "OutlineMixFeature", "renderPassEvent": "AfterTransparents",
//    "outlineMaterial": "materials/OutlineMix"}
//
// Without a material each camera of each frame logs "Missing Outline Material" and gets no
// pass, so its picture is unchanged. A material whose shader has no pass 0 is logged and left
// out when the feature is made: drawn, it would leave the camera black.
// The pass keeps the material the feature was made with.

#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderPipeline.h"

class OutlineMixFeature : public engine::RenderFeature {
 public:
  struct OutlineMixSettings {
    engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterTransparents;
    std::shared_ptr<engine::Material> outlineMaterial;
  };

  class OutlineMixPass : public engine::RenderPass {
   public:
    static constexpr const char* temporaryColorTexture = "_OutlineTexture";
    explicit OutlineMixPass(std::shared_ptr<engine::Material> material = nullptr);

    engine::RenderTargetId source;       // the camera's colour target, set every frame
    engine::RenderTargetId destination;  // the camera's own target, set every frame
    std::shared_ptr<engine::Material> outlineMaterial;

    void Setup(engine::RenderTargetId from, engine::RenderTargetId to);
    void Execute(engine::PassContext& context) override;
    void FrameCleanup(engine::PassContext& context) override;

   private:
    bool intoCamera() const { return destination.kind == engine::RenderTargetId::Kind::CameraTarget; }
    engine::CommandList cmd_{"_OutlinePass"};
  };

  OutlineMixFeature();
  explicit OutlineMixFeature(OutlineMixSettings settings);
  static std::unique_ptr<engine::RenderFeature> FromJson(const engine::Json& json, engine::Resources& resources);

  void AddPasses(engine::Camera& camera, std::vector<engine::RenderPass*>& passes) override;

  OutlineMixSettings settings;
  OutlineMixPass outlinePass;
  std::string outlineTexture = "_OutlineTexture";  // the name the temporary is obtained under
};

// The material a full-screen pass may draw with: one whose shader has pass 0. Logs why not.
bool UsableFullScreenMaterial(const engine::Material* material, std::string_view feature);
