#pragma once
// The fixed-function state of a draw as one typed value: culling, depth test and write,
// blend, colour mask, stencil and alpha test.
//
//   material->SetCull(CullMode::Off);                      // writes "_Cull", as content does
//   material->SetDepth(CompareFunction::Always, false);    // "_ZTest" and "_ZWrite"
//   RenderState s = material->renderState();               // defaults, then what is set
//   RenderState d = ResolveDrawState(*material, block, depthOnly, invertCulling);
//
// Content keeps the state in shader properties by name (see RenderTypes.h); a property set
// reads those names into a RenderStateOverrides whenever one of them is set or removed, so
// a draw merges two small structs instead of looking names up.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace engine {

class Material;
class ShaderProperties;

// The property names content uses for render state.
namespace RenderStateNames {
inline constexpr std::string_view Cull = "_Cull";
inline constexpr std::string_view ZWrite = "_ZWrite";
inline constexpr std::string_view ZTest = "_ZTest";
inline constexpr std::string_view ColorMask = "_ColorMask";
inline constexpr std::string_view Stencil = "_Stencil";
inline constexpr std::string_view StencilComp = "_StencilComp";
inline constexpr std::string_view StencilOp = "_StencilOp";
inline constexpr std::string_view StencilReadMask = "_StencilReadMask";
inline constexpr std::string_view StencilWriteMask = "_StencilWriteMask";
}  // namespace RenderStateNames

// Colour-mask bits, as "_ColorMask" stores them.
namespace ColorWrite {
inline constexpr uint8_t Red = 8, Green = 4, Blue = 2, Alpha = 1, All = 15, None = 0;
}

struct StencilState {
  CompareFunction compare = CompareFunction::Always;
  StencilOp pass = StencilOp::Keep;  // on passing the stencil and depth tests
  int reference = 0;
  uint8_t readMask = 255;
  uint8_t writeMask = 255;

  // Off unless a comparison or an operation is set; Disabled turns it off outright.
  bool enabled() const {
    return (compare != CompareFunction::Always || pass != StencilOp::Keep) &&
           compare != CompareFunction::Disabled;
  }
  bool operator==(const StencilState&) const = default;
};

struct RenderState {
  CullMode cull = CullMode::Back;
  CompareFunction depthTest = CompareFunction::LessEqual;  // Disabled: no depth test
  bool depthWrite = true;
  BlendMode blend = BlendMode::Opaque;
  uint8_t colorMask = ColorWrite::All;
  StencilState stencil;
  bool alphaTest = false;  // "_ALPHATEST_ON": the shader discards below "_Cutoff"

  bool operator==(const RenderState&) const = default;
};

// The render-state properties one property set holds, already turned into their types.
// Out-of-range numbers read as the content's engine read them: an unknown comparison
// always passes, an unknown stencil operation keeps, any cull other than 0 and 1 is Back.
class RenderStateOverrides {
 public:
  // Takes the value of a property by name (nullopt: it was removed). False when the name is
  // no render-state name, so the caller need not know them.
  bool Set(std::string_view name, std::optional<float> value);
  void Clear() { set_ = 0; }
  bool empty() const { return set_ == 0; }
  // Writes the fields this set holds over `state`.
  void ApplyTo(RenderState& state) const;

 private:
  enum Field : uint16_t {
    kCull = 1 << 0,
    kZWrite = 1 << 1,
    kZTest = 1 << 2,
    kColorMask = 1 << 3,
    kStencilRef = 1 << 4,
    kStencilComp = 1 << 5,
    kStencilOp = 1 << 6,
    kReadMask = 1 << 7,
    kWriteMask = 1 << 8,
  };
  uint16_t set_ = 0;
  RenderState values_;  // only the fields in set_ mean anything
};

// The state a draw of `material` runs with: the material's state, then what the block sets.
// Depth-only passes (shadows, depth) blend nothing, write depth unless told not to and write
// no colour; inverted culling swaps front and back.
RenderState ResolveDrawState(const Material& material, const ShaderProperties* block, bool depthOnly,
                             bool invertCulling);

}  // namespace engine
