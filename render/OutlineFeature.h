#pragma once
// A pipeline feature that gives every camera, after transparents, two one-channel outline
// masks: the camera's picture run through an outline material into "tmpRT1" (the camera's
// size divided by `downsample`), published as "_outlineTexture", and that copied into
// "tmpRT2" of half its size, published as "_outlineTexture1".
//
//   registry.Register("OutlineFeature", OutlineFeature::FromJson);
//   {"type": "OutlineFeature", "downsample": 1, "outlineMaterial": "materials/OutlineMask",
//    "targetName1": "_outlineTexture", "targetName2": "_outlineTexture1"}
//
// 1080 x 1920 gives masks of 1080 x 1920 and 540 x 960; sizes are truncated and at least one
// pixel. The material draws with its pass 0; without one (logged when made) the first mask is
// a plain copy of the picture's red channel. The targets are left to the camera's end.

#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderPipeline.h"

class OutlineFeature : public engine::RenderFeature {
 public:
  struct OutlinePassSettings {
    engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterTransparents;
    int downsample = 1;  // 1 or more
    bool copyToFramebuffer = false;
    std::string targetName1 = "_outlineTexture";
    std::string targetName2 = "_outlineTexture1";
    std::shared_ptr<engine::Material> outlineMaterial;
  };

  class OutLineRenderPass : public engine::RenderPass {
   public:
    static constexpr const char* tmpId1 = "tmpRT1";
    static constexpr const char* tmpId2 = "tmpRT2";
    OutLineRenderPass();

    int downsample = 1;
    bool copyToFramebuffer = false;  // kept with the settings; nothing reads it
    std::string targetName1;
    std::string targetName2;
    std::shared_ptr<engine::Material> outlineMaterial;
    std::string profilerTag = "outlinePass";
    engine::RenderTargetId tmpRT1;
    engine::RenderTargetId tmpRT2;
    engine::RenderTargetId source;  // the camera's colour target, set every frame

    void Setup(engine::RenderTargetId from) { source = std::move(from); }
    void Configure(engine::PassContext& context, const engine::RenderTextureDesc& cameraDesc) override;
    void Execute(engine::PassContext& context) override;

   private:
    engine::CommandList cmd_;
  };

  OutlineFeature();
  explicit OutlineFeature(OutlinePassSettings settings);
  static std::unique_ptr<engine::RenderFeature> FromJson(const engine::Json& json, engine::Resources& resources);

  void AddPasses(engine::Camera& camera, std::vector<engine::RenderPass*>& passes) override;

  OutlinePassSettings settings;
  OutLineRenderPass scriptablePass;
};
