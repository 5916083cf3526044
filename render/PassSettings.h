#pragma once
// Settings of the game's pipeline features as a pipeline file gives them, read with the log
// lines every scene field gets:
//
//   engine::FieldReader fields(json, nullptr, &resources, "pipeline");
//   settings.renderPassEvent = ReadPassEvent(fields, settings.renderPassEvent);
//   settings.downsample = ReadDownsample(fields, "FogPassFeature");
//
// Stage names are the engine's ("BeforeRendering", "AfterPrePasses", "AfterOpaques",
// "AfterTransparents", "AfterRendering"); an unknown one is logged and the default kept.

#include <string_view>

#include "engine/core/FieldReader.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

engine::RenderPassEvent ReadPassEvent(const engine::FieldReader& fields, engine::RenderPassEvent fallback);

// "downsample": 1 or more; a smaller value is logged and made 1, since it divides the size.
int ReadDownsample(const engine::FieldReader& fields, std::string_view feature);
// The same rule for a value set in code.
int ValidDownsample(int downsample, std::string_view feature);

// A temporary of the camera's size divided by `downsample` (truncated, at least one pixel, as
// a target of no pixels cannot be made), without depth, multisampling or mip maps.
engine::RenderTextureDesc DownsampledDesc(const engine::RenderTextureDesc& camera, int downsample,
                                          engine::TextureFormat format, engine::FilterMode filter);
