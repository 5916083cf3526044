#pragma once
// Small enums and constants shared by every part of the renderer.
//
//   material->setRenderQueue(RenderQueue::Transparent);
//   material->SetCull(CullMode::Off);          // the same as SetFloat("_Cull", 0)
//
// Render state a material (or a property block) sets through properties, with defaults
// (read into a typed RenderState as they are set, see RenderState.h):
//   "_Cull" CullMode (Back), "_ZWrite" 0/1 (1 when opaque), "_ZTest" CompareFunction
//   (LessEqual), "_ColorMask" bits red 8, green 4, blue 2, alpha 1 (15), and the stencil:
//   "_Stencil" reference, "_StencilComp" CompareFunction (Always: off unless set),
//   "_StencilOp" StencilOp on pass (Keep), "_StencilReadMask" and "_StencilWriteMask" (255).

#include <cstdint>

namespace engine {

// Numbered as the content stores them in "_Cull".
enum class CullMode { Off = 0, Front = 1, Back = 2 };

// Numbered as the content stores them in "_ZTest" and "_StencilComp".
enum class CompareFunction {
  Disabled,
  Never,
  Less,
  Equal,
  LessEqual,
  Greater,
  NotEqual,
  GreaterEqual,
  Always
};

// Numbered as the content stores them in "_StencilOp".
enum class StencilOp {
  Keep,
  Zero,
  Replace,
  IncrementSaturate,
  DecrementSaturate,
  Invert,
  IncrementWrap,
  DecrementWrap
};

enum class BlendMode { Opaque, Alpha, Premultiplied, Additive, Multiply };

enum class TextureFormat { RGBA8, R8, RGBA16F, Depth };

enum class FilterMode { Point, Bilinear };

enum class WrapMode { Clamp, Repeat };

enum class ClearFlags { Color, Depth, Nothing };

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int GeometryLast = 2500;  // highest opaque queue
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// Points of a camera's frame where pipeline passes run, in frame order.
enum class RenderPassEvent {
  BeforeRendering,
  AfterPrePasses,  // after the depth pre-pass, before opaques
  AfterOpaques,
  AfterTransparents,
  AfterRendering,
};

// The most instances one instanced draw takes; longer lists are split.
inline constexpr int MaxInstancesPerDraw = 1023;
// Per-instance record size in bytes (two vec4 in the shader).
inline constexpr int InstanceRecordSize = 32;

}  // namespace engine
