#pragma once
// The pass the fog and grab features share: after its stage (transparents by default) it
// copies the camera's picture into the temporary target "tmpBlurRT1", of the camera's size
// divided by `downsample`, and publishes the copy as the global texture `targetName`, so
// shaders drawn later sample the screen as it was.
//
//   ScreenCopyPass pass("grabPass");           // the name of its command list
//   pass.targetName = "_grabTexture";
//   pass.downsample = 2;                        // 1 or more
//   // the pipeline: Configure (obtains the temporary, makes it the pass's target), Execute
//
// The temporary is the pass's render target while it executes: a derived pass draws into it
// after the copy (AfterCopy). It is never released here; it lives to the camera's end, like
// every temporary. Two passes of one camera asking for "tmpBlurRT1" with the same size share
// one target.

#include <string>

#include "engine/render/CommandList.h"
#include "engine/render/RenderPipeline.h"

class ScreenCopyPass : public engine::RenderPass {
 public:
  static constexpr const char* tmpId1 = "tmpBlurRT1";

  explicit ScreenCopyPass(std::string profilerTag);

  int downsample = 1;
  bool copyToFramebuffer = false;  // kept with the settings; nothing reads it
  std::string targetName;
  std::string profilerTag;
  engine::RenderTargetId tmpRT1;
  engine::RenderTargetId source;  // the camera's colour target, set every frame

  void Setup(engine::RenderTargetId from) { source = std::move(from); }

  void Configure(engine::PassContext& context, const engine::RenderTextureDesc& cameraDesc) override;
  void Execute(engine::PassContext& context) override;

 protected:
  // After the copy is published, with the temporary as the current target.
  virtual void AfterCopy(engine::PassContext&) {}

 private:
  engine::CommandList cmd_;
};
