/*
 * Turns a pipeline file's fields into a pass stage and a downsample factor, and works out the
 * smaller target that factor gives. ReadDownsample sends the file's value through ValidDownsample,
 * so values from a file and from code meet one rule.
 */
#include "render/PassSettings.h"

#include <algorithm>

#include "engine/core/Log.h"

using engine::RenderPassEvent;

RenderPassEvent ReadPassEvent(const engine::FieldReader& fields, RenderPassEvent fallback) {
  static constexpr std::pair<std::string_view, RenderPassEvent> names[] = {
      {"BeforeRendering", RenderPassEvent::BeforeRendering},
      {"AfterPrePasses", RenderPassEvent::AfterPrePasses},
      {"AfterOpaques", RenderPassEvent::AfterOpaques},
      {"AfterTransparents", RenderPassEvent::AfterTransparents},
      {"AfterRendering", RenderPassEvent::AfterRendering}};
  return fields.choice("renderPassEvent", names, fallback);
}

int ValidDownsample(int downsample, std::string_view feature) {
  if (downsample >= 1) return downsample;
  engine::log::error(feature, ": downsample ", downsample, " made 1");
  return 1;
}

int ReadDownsample(const engine::FieldReader& fields, std::string_view feature) {
  return ValidDownsample(fields.integer("downsample", 1), feature);
}

engine::RenderTextureDesc DownsampledDesc(const engine::RenderTextureDesc& camera, int downsample,
                                          engine::TextureFormat format, engine::FilterMode filter) {
  engine::RenderTextureDesc d = camera;
  // Held to 1 again here, so a caller that skipped ValidDownsample cannot divide by zero.
  int by = std::max(downsample, 1);
  // A width of 1080 by 4 gives 270; a width of 3 by 8 truncates to 0 and is raised to 1.
  d.width = std::max(1, camera.width / by);
  d.height = std::max(1, camera.height / by);
  d.format = format;
  d.filter = filter;
  d.depthBits = 0;
  d.msaaSamples = 1;
  d.mipmaps = false;
  return d;
}
