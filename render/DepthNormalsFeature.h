#pragma once
// A pipeline feature that draws every camera's opaque renderers once more, after the depth
// pre-passes and before the opaques, through the depth-and-normals material (shader
// "Hidden/Internal-DepthNormalsTexture") into "_CameraDepthNormalsTexture": RGBA8 with a
// 32-bit depth buffer at the camera's size, cleared to opaque black, published as the global
// texture of that name and released in the frame's clean-up.
//
//   registry.Register("DepthNormalsFeature", DepthNormalsFeature::FromJson);
//   {"type": "DepthNormalsFeature"}
//
// Only renderers whose own shader has a "DepthOnly" pass are drawn, on every layer.

#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderPipeline.h"

class DepthNormalsFeature : public engine::RenderFeature {
 public:
  class DepthNormalsPass : public engine::RenderPass {
   public:
    static constexpr int kDepthBufferBits = 32;
    DepthNormalsPass(int queueMin, int queueMax, uint32_t layerMask, std::shared_ptr<engine::Material> material);

    // The target: a named temporary, or the camera's own target when none is set.
    engine::RenderTargetId depthAttachmentHandle;
    engine::RenderTextureDesc descriptor;  // the camera target's, made RGBA8 with 32 depth bits
    std::shared_ptr<engine::Material> depthNormalsMaterial;
    engine::DrawRenderersSettings m_FilteringSettings;  // with the "DepthOnly" pass tag
    std::string m_ProfilerTag = "DepthNormals Prepass";

    void Setup(const engine::RenderTextureDesc& baseDescriptor, const engine::RenderTargetId& handle);
    void Configure(engine::PassContext& context, const engine::RenderTextureDesc& cameraDesc) override;
    void Execute(engine::PassContext& context) override;
    void FrameCleanup(engine::PassContext& context) override;

   private:
    engine::CommandList cmd_;
  };

  explicit DepthNormalsFeature(engine::Resources& resources);
  static std::unique_ptr<engine::RenderFeature> FromJson(const engine::Json& json, engine::Resources& resources);

  void AddPasses(engine::Camera& camera, std::vector<engine::RenderPass*>& passes) override;

  std::shared_ptr<engine::Material> depthNormalsMaterial;
  std::unique_ptr<DepthNormalsPass> depthNormalsPass;
  std::string depthNormalsTexture = "_CameraDepthNormalsTexture";
};
