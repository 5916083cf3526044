#pragma once
// A pipeline feature that gives every camera one pass: after transparents the camera's
// picture is copied into "tmpBlurRT1" and published as "_grabTexture" (ScreenCopyPass), for
// shaders drawn later that sample the screen.
//
//   registry.Register("GrabPassFeature", GrabPassFeature::FromJson);
//   {"type": "GrabPassFeature", "renderPassEvent": "AfterTransparents", "downsample": 1,
//    "targetName": "_grabTexture"}
//
// With the fog feature on the same renderer both ask for "tmpBlurRT1": of one size they share
// the target, so the fog drawn into it shows in "_grabTexture" too.

#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "render/ScreenCopyPass.h"

class GrabPassFeature : public engine::RenderFeature {
 public:
  struct GrabPassSettings {
    engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterTransparents;
    int downsample = 1;  // 1 or more
    bool copyToFramebuffer = false;
    std::string targetName = "_grabTexture";
  };

  class CustomRenderPass : public ScreenCopyPass {
   public:
    CustomRenderPass() : ScreenCopyPass("grabPass") { targetName = "_grabTexture"; }
  };

  GrabPassFeature();
  explicit GrabPassFeature(GrabPassSettings settings);
  static std::unique_ptr<engine::RenderFeature> FromJson(const engine::Json& json, engine::Resources& resources);

  void AddPasses(engine::Camera& camera, std::vector<engine::RenderPass*>& passes) override;

  GrabPassSettings settings;
  CustomRenderPass scriptablePass;

 private:
  void Create();
};
