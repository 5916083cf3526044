/*
 * Copies the camera's colour through one command list used in two steps: Configure obtains and
 * binds the temporary, then Execute fills it.
 */
#include "render/ScreenCopyPass.h"

#include "render/PassSettings.h"

using namespace engine;

ScreenCopyPass::ScreenCopyPass(std::string tag) : profilerTag(std::move(tag)), cmd_(profilerTag) {
  event = RenderPassEvent::AfterTransparents;
}

void ScreenCopyPass::Configure(PassContext& context, const RenderTextureDesc& cameraDesc) {
  tmpRT1 = RenderTargetId::Named(tmpId1);
  cmd_.Clear();
  cmd_.GetTemporary(tmpId1, DownsampledDesc(cameraDesc, downsample, TextureFormat::RGBA16F, FilterMode::Point));
  cmd_.SetRenderTarget(tmpRT1);
  context.Execute(cmd_);
  // Execute appends to this same list, so leftover setup commands would run a second time.
  cmd_.Clear();
}

void ScreenCopyPass::Execute(PassContext& context) {
  cmd_.Blit(source, tmpRT1);
  cmd_.SetGlobalTexture(targetName, tmpRT1);
  context.Execute(cmd_);
  cmd_.Clear();
  AfterCopy(context);
}
