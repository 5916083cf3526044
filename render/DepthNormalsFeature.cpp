/*
 * Builds one pass and gives that same object to the pipeline for each camera. Configure makes and
 * clears the target, Execute draws into it and publishes it, and FrameCleanup releases it. The
 * target handle carries the state between these steps, and clean-up resets it, so AddPasses has to
 * name it again each time.
 */
#include "render/DepthNormalsFeature.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

using namespace engine;

DepthNormalsFeature::DepthNormalsPass::DepthNormalsPass(int queueMin, int queueMax, uint32_t layerMask,
                                                        std::shared_ptr<Material> material)
    : depthNormalsMaterial(std::move(material)), cmd_(m_ProfilerTag) {
  event = RenderPassEvent::AfterPrePasses;
  m_FilteringSettings.passTag = "DepthOnly";
  m_FilteringSettings.queueMin = queueMin;
  m_FilteringSettings.queueMax = queueMax;
  m_FilteringSettings.layerMask = layerMask;
  // The member is used because the parameter has been moved from and is empty by now. The tag
  // selects renderers by their own shader, while the drawing uses pass 0 of this material.
  m_FilteringSettings.overrideMaterial = depthNormalsMaterial;
  m_FilteringSettings.overridePass = 0;
}

void DepthNormalsFeature::DepthNormalsPass::Setup(const RenderTextureDesc& baseDescriptor,
                                                  const RenderTargetId& handle) {
  depthAttachmentHandle = handle;
  descriptor = baseDescriptor;
  descriptor.format = TextureFormat::RGBA8;
  descriptor.depthBits = kDepthBufferBits;
}

void DepthNormalsFeature::DepthNormalsPass::Configure(PassContext& context, const RenderTextureDesc& cameraDesc) {
  // The handle is passed back unchanged; the call is made to refresh the descriptor from this
  // camera's size.
  Setup(cameraDesc, depthAttachmentHandle);
  if (depthAttachmentHandle.kind == RenderTargetId::Kind::Named) {
    RenderTextureDesc d = descriptor;
    d.filter = FilterMode::Point;
    cmd_.GetTemporary(depthAttachmentHandle.name, d);
  }
  cmd_.SetRenderTarget(depthAttachmentHandle);
  cmd_.ClearRenderTarget(true, true, Color(0, 0, 0, 1));
  context.Execute(cmd_);
  // The list is shared by all three steps, so commands left in it would run again in Execute and
  // clear the finished picture.
  cmd_.Clear();
}

void DepthNormalsFeature::DepthNormalsPass::Execute(PassContext& context) {
  context.DrawRenderers(m_FilteringSettings);
  cmd_.SetGlobalTexture("_CameraDepthNormalsTexture", depthAttachmentHandle);
  context.Execute(cmd_);
  cmd_.Clear();
}

void DepthNormalsFeature::DepthNormalsPass::FrameCleanup(PassContext& context) {
  // The camera's own target was not allocated here and must not be released. The reset below also
  // makes a second clean-up do nothing.
  if (depthAttachmentHandle.kind == RenderTargetId::Kind::CameraTarget) return;
  cmd_.ReleaseTemporary(depthAttachmentHandle.name);
  context.Execute(cmd_);
  cmd_.Clear();
  depthAttachmentHandle.SetCameraTarget();
}

DepthNormalsFeature::DepthNormalsFeature(Resources& resources) {
  auto shader = LoadShader(resources, "Hidden/Internal-DepthNormalsTexture");
  if (!shader) log::error("DepthNormalsFeature: no shader 'Hidden/Internal-DepthNormalsTexture'; nothing is drawn");
  depthNormalsMaterial = std::make_shared<Material>(shader);
  depthNormalsMaterial->name = "DepthNormals";
  depthNormalsPass =
      std::make_unique<DepthNormalsPass>(0, RenderQueue::GeometryLast, Layers::Everything, depthNormalsMaterial);
}

void DepthNormalsFeature::AddPasses(Camera&, std::vector<RenderPass*>& passes) {
  // The description follows from the camera's target in the configure step.
  depthNormalsPass->depthAttachmentHandle.SetNamed(depthNormalsTexture);
  passes.push_back(depthNormalsPass.get());
}

std::unique_ptr<RenderFeature> DepthNormalsFeature::FromJson(const Json&, Resources& resources) {
  return std::make_unique<DepthNormalsFeature>(resources);
}
