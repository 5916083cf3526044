#pragma once
// A pipeline feature that gives every camera one pass: after transparents the camera's
// picture is copied into "tmpBlurRT1" and published as "_fogTexture" (ScreenCopyPass), then
// the opaque renderers of one layer whose shader has a "Fog Render" pass are drawn into that
// same texture, on top of the copy.
//
//   registry.Register("FogPassFeature", FogPassFeature::FromJson);
//   {"type": "FogPassFeature", "renderPassEvent": "AfterTransparents", "downsample": 2,
//    "targetName": "_fogTexture", "layerMask": 9}
//
// "layerMask" is taken as a layer number, not as a mask: its low five bits pick the one layer
// drawn (9 draws layer 9; 512, the mask of layer 9, draws layer 0).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "render/ScreenCopyPass.h"

class FogPassFeature : public engine::RenderFeature {
 public:
  struct FogPassSettings {
    engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterTransparents;
    int downsample = 1;  // 1 or more
    bool copyToFramebuffer = false;
    std::string targetName = "_fogTexture";
    uint32_t layerMask = 0;
  };

  class FogRenderPass : public ScreenCopyPass {
   public:
    FogRenderPass();
    uint32_t layerMask = 0;
    // The fog renderers: the pass tag "Fog Render", opaque queues, the one layer.
    engine::DrawRenderersSettings fogRenderers;

   protected:
    void AfterCopy(engine::PassContext& context) override;
  };

  FogPassFeature();
  explicit FogPassFeature(FogPassSettings settings);
  static std::unique_ptr<engine::RenderFeature> FromJson(const engine::Json& json, engine::Resources& resources);

  void AddPasses(engine::Camera& camera, std::vector<engine::RenderPass*>& passes) override;

  FogPassSettings settings;
  FogRenderPass scriptablePass;

 private:
  void Create();
};
