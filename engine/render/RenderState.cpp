/*
 * Turns render-state properties into typed fields and merges them into the state of a draw. Set
 * converts a number once, when its property changes, and marks the field in a bit set; ApplyTo
 * later copies only the marked fields. ResolveDrawState layers defaults, material and block in
 * that order, then applies what the kind of pass demands.
 */
#include "engine/render/RenderState.h"

#include "engine/core/Mathf.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

// The range is checked before the cast, so the result is always a named value: 8 is Always itself,
// while 9 and -1 become Always.
CompareFunction compareOf(int v) {
  if (v < 0 || v > static_cast<int>(CompareFunction::Always)) return CompareFunction::Always;
  return static_cast<CompareFunction>(v);
}

StencilOp stencilOpOf(int v) {
  if (v < 0 || v > static_cast<int>(StencilOp::DecrementWrap)) return StencilOp::Keep;
  return static_cast<StencilOp>(v);
}

CullMode cullOf(int v) {
  if (v == static_cast<int>(CullMode::Off)) return CullMode::Off;
  if (v == static_cast<int>(CullMode::Front)) return CullMode::Front;
  return CullMode::Back;
}

// Only the low eight bits matter: the stencil is eight bits deep.
uint8_t maskOf(int v) { return static_cast<uint8_t>(v & 0xFF); }

}  // namespace

// Returns true for a known name even when the value is removed or replaced by a fallback; false
// means only that the name is not render state.
bool RenderStateOverrides::Set(std::string_view name, std::optional<float> value) {
  namespace N = RenderStateNames;
  // Most names set are no state at all; they all start "_C", "_S" or "_Z".
  if (name.size() < 5 || name[0] != '_' || (name[1] != 'C' && name[1] != 'S' && name[1] != 'Z')) return false;
  Field field;
  if (name == N::Cull)
    field = kCull;
  else if (name == N::ZWrite)
    field = kZWrite;
  else if (name == N::ZTest)
    field = kZTest;
  else if (name == N::ColorMask)
    field = kColorMask;
  else if (name == N::Stencil)
    field = kStencilRef;
  else if (name == N::StencilComp)
    field = kStencilComp;
  else if (name == N::StencilOp)
    field = kStencilOp;
  else if (name == N::StencilReadMask)
    field = kReadMask;
  else if (name == N::StencilWriteMask)
    field = kWriteMask;
  else
    return false;
  if (!value) {
    // Only the bit is cleared. The old value stays in values_, where ApplyTo no longer reads it.
    set_ = static_cast<uint16_t>(set_ & ~field);
    return true;
  }
  set_ = static_cast<uint16_t>(set_ | field);
  int n = Mathf::ToIntClamped(*value);
  switch (field) {
    case kCull: values_.cull = cullOf(n); break;
    // Tests the float itself, not n, so a fraction such as 0.25 turns depth writes on.
    case kZWrite: values_.depthWrite = *value != 0.0f; break;
    case kZTest: values_.depthTest = compareOf(n); break;
    // Keeps the low four bits: 31 becomes 15 and 16 becomes 0.
    case kColorMask: values_.colorMask = static_cast<uint8_t>(n & ColorWrite::All); break;
    case kStencilRef: values_.stencil.reference = n; break;
    case kStencilComp: values_.stencil.compare = compareOf(n); break;
    case kStencilOp: values_.stencil.pass = stencilOpOf(n); break;
    case kReadMask: values_.stencil.readMask = maskOf(n); break;
    case kWriteMask: values_.stencil.writeMask = maskOf(n); break;
  }
  return true;
}

void RenderStateOverrides::ApplyTo(RenderState& s) const {
  if (set_ == 0) return;
  if (set_ & kCull) s.cull = values_.cull;
  if (set_ & kZWrite) s.depthWrite = values_.depthWrite;
  if (set_ & kZTest) s.depthTest = values_.depthTest;
  if (set_ & kColorMask) s.colorMask = values_.colorMask;
  if (set_ & kStencilRef) s.stencil.reference = values_.stencil.reference;
  if (set_ & kStencilComp) s.stencil.compare = values_.stencil.compare;
  if (set_ & kStencilOp) s.stencil.pass = values_.stencil.pass;
  if (set_ & kReadMask) s.stencil.readMask = values_.stencil.readMask;
  if (set_ & kWriteMask) s.stencil.writeMask = values_.stencil.writeMask;
}

RenderState ResolveDrawState(const Material& material, const ShaderProperties* block, bool depthOnly,
                             bool invertCulling) {
  RenderState s;
  s.blend = material.blend;
  // Only a default, set before the overrides, so "_ZWrite" can still change it in either
  // direction.
  s.depthWrite = material.blend == BlendMode::Opaque || depthOnly;
  s.alphaTest = material.alphaTest();
  material.properties.renderState().ApplyTo(s);
  // Applied after the material, so the block wins where both set a field.
  if (block) block->renderState().ApplyTo(s);
  if (depthOnly) {
    // Comes after the overrides so that no "_ColorMask" can bring colour back into a depth-only
    // pass.
    s.blend = BlendMode::Opaque;
    s.colorMask = ColorWrite::None;
  }
  // Swaps the final cull mode, after all overrides; Off has no opposite side and stays.
  if (invertCulling && s.cull != CullMode::Off)
    s.cull = s.cull == CullMode::Front ? CullMode::Back : CullMode::Front;
  return s;
}

}  // namespace engine
