/*
 * Keeps a record of the GL state last sent and leaves out calls that would set the same value
 * again. A setter compares its argument with the record through Skip, and only when the call is
 * not skipped does it send it, store the new value and add to the running counters. The records
 * hold only while GL state they cover is changed through here; after a direct GL call they are
 * stale until Forget or a matching Forget method resets them. EndFrame closes the counters but
 * keeps the records, since GL state outlives a frame.
 */
#include "engine/render/GlStateCache.h"

namespace engine {

namespace {

// Unlisted values, Disabled among them, become GL_ALWAYS. Apply tests for Disabled before
// converting a depth function, so this matters mainly to the stencil compare.
GLenum compareOf(CompareFunction f) {
  switch (f) {
    case CompareFunction::Never: return GL_NEVER;
    case CompareFunction::Less: return GL_LESS;
    case CompareFunction::Equal: return GL_EQUAL;
    case CompareFunction::LessEqual: return GL_LEQUAL;
    case CompareFunction::Greater: return GL_GREATER;
    case CompareFunction::NotEqual: return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The saturating operations stop at the ends of the range while the wrapping ones roll over: in an
// 8-bit buffer, incrementing 255 gives 255 or 0.
GLenum stencilOpOf(StencilOp op) {
  switch (op) {
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrementSaturate: return GL_INCR;
    case StencilOp::DecrementSaturate: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::IncrementWrap: return GL_INCR_WRAP;
    case StencilOp::DecrementWrap: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

}  // namespace

void GlStateCache::setCaching(bool on) {
  caching_ = on;
  Forget();
}

// Resets to values that no valid request matches, so the next setter call is sent. Zero would not
// do for object names, because binding 0 is a real request. The counters are left alone.
void GlStateCache::Forget() {
  cullFace_ = blend_ = depthTest_ = stencilTest_ = polygonOffset_ = scissor_ = -1;
  cullMode_ = kUnknown;
  blendFunc_ = -1;
  depthFunc_ = kUnknown;
  depthMask_ = -1;
  colorMask_ = -1;
  stencilFunc_ = kUnknown;
  stencilRef_ = -1;
  stencilReadMask_ = kUnknown;
  stencilPass_ = kUnknown;
  stencilWriteMask_ = kUnknown;
  offsetSet_ = -1;
  clearColor_ = {-1, -1, -1, -1};
  clearDepthSet_ = -1;
  program_ = vao_ = arrayBuffer_ = framebuffer_ = kUnknown;
  activeUnit_ = -1;
  texture2D_.fill(kUnknown);
  texture3D_.fill(kUnknown);
  attribKnown_.fill(false);
  viewport_ = {-1, -1, -1, -1};
}

// The record has three values: -1 unknown, 0 off, 1 on. An unknown one matches neither request, so
// the first call goes out either way.
void GlStateCache::Enable(GLenum cap, int8_t& known, bool on) {
  if (Skip(known == (on ? 1 : 0))) return;
  on ? glEnable(cap) : glDisable(cap);
  known = on ? 1 : 0;
  ++running_.stateChanges;
}

void GlStateCache::Apply(const RenderState& s, bool depthOffset) {
  Enable(GL_CULL_FACE, cullFace_, s.cull != CullMode::Off);
  // GL keeps the cull face while culling is disabled, so the record stays valid too: going from
  // Back to Off and to Back again resends only the enable.
  if (s.cull != CullMode::Off) {
    GLenum mode = s.cull == CullMode::Front ? GL_FRONT : GL_BACK;
    if (!Skip(cullMode_ == mode)) {
      glCullFace(mode);
      cullMode_ = mode;
      ++running_.stateChanges;
    }
  }

  Enable(GL_BLEND, blend_, s.blend != BlendMode::Opaque);
  if (s.blend != BlendMode::Opaque && !Skip(blendFunc_ == static_cast<int>(s.blend))) {
    switch (s.blend) {
      case BlendMode::Alpha:
        // Alpha has its own factors so that coverage adds up properly: source alpha 0.5 over an
        // opaque target gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case BlendMode::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
      case BlendMode::Additive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
      case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
      case BlendMode::Opaque: break;
    }
    blendFunc_ = static_cast<int>(s.blend);
    ++running_.stateChanges;
  }

  // GL writes no depth while the depth test is disabled, whatever depthWrite says; writing without
  // comparing takes an enabled test that always passes.
  Enable(GL_DEPTH_TEST, depthTest_, s.depthTest != CompareFunction::Disabled);
  if (s.depthTest != CompareFunction::Disabled) {
    GLenum f = compareOf(s.depthTest);
    if (!Skip(depthFunc_ == f)) {
      glDepthFunc(f);
      depthFunc_ = f;
      ++running_.stateChanges;
    }
  }
  if (!Skip(depthMask_ == (s.depthWrite ? 1 : 0))) {
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    depthMask_ = s.depthWrite ? 1 : 0;
    ++running_.stateChanges;
  }

  // Depth passes push depths back a little, slope-scaled, so lit faces do not shadow themselves.
  Enable(GL_POLYGON_OFFSET_FILL, polygonOffset_, depthOffset);
  // One flag is enough because the offsets are constants; if they ever vary, the record must hold
  // the values themselves.
  if (depthOffset && !Skip(offsetSet_ == 1)) {
    glPolygonOffset(2.0f, 4.0f);
    offsetSet_ = 1;
    ++running_.stateChanges;
  }

  uint8_t m = s.colorMask;
  if (!Skip(colorMask_ == m)) {
    glColorMask((m & ColorWrite::Red) != 0, (m & ColorWrite::Green) != 0, (m & ColorWrite::Blue) != 0,
                (m & ColorWrite::Alpha) != 0);
    colorMask_ = m;
    ++running_.stateChanges;
  }

  const StencilState& st = s.stencil;
  Enable(GL_STENCIL_TEST, stencilTest_, st.enabled());
  // Stencil must stay last in this method, as anything added below would be missed by draws
  // without stencil.
  if (!st.enabled()) return;
  GLenum f = compareOf(st.compare);
  if (!Skip(stencilFunc_ == f && stencilRef_ == st.reference && stencilReadMask_ == st.readMask)) {
    glStencilFunc(f, st.reference, st.readMask);
    stencilFunc_ = f;
    stencilRef_ = st.reference;
    stencilReadMask_ = st.readMask;
    ++running_.stateChanges;
  }
  GLenum op = stencilOpOf(st.pass);
  if (!Skip(stencilPass_ == op)) {
    glStencilOp(GL_KEEP, GL_KEEP, op);
    stencilPass_ = op;
    ++running_.stateChanges;
  }
  if (!Skip(stencilWriteMask_ == st.writeMask)) {
    glStencilMask(st.writeMask);
    stencilWriteMask_ = st.writeMask;
    ++running_.stateChanges;
  }
}

void GlStateCache::UseProgram(GLuint program) {
  if (Skip(program_ == program)) return;
  glUseProgram(program);
  program_ = program;
  ++running_.programBinds;
}

void GlStateCache::BindVertexArray(GLuint vao) {
  if (Skip(vao_ == vao)) return;
  glBindVertexArray(vao);
  vao_ = vao;
  ++running_.stateChanges;
}

// The GL_ARRAY_BUFFER binding is not part of a vertex array object, so this record survives
// BindVertexArray. The element buffer binding is, and is not tracked here.
void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (Skip(arrayBuffer_ == buffer)) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  arrayBuffer_ = buffer;
  ++running_.stateChanges;
}

// GL_FRAMEBUFFER sets both the read and the draw binding, and one record stands for the pair.
// Binding either alone elsewhere makes it stale.
void GlStateCache::BindFramebuffer(GLuint framebuffer) {
  if (Skip(framebuffer_ == framebuffer)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  framebuffer_ = framebuffer;
  ++running_.stateChanges;
}

void GlStateCache::ActiveTexture(int unit) {
  if (Skip(activeUnit_ == unit)) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  activeUnit_ = unit;
  ++running_.stateChanges;
}

// Each unit has separate 2D and 3D bindings, hence two records. A unit outside the tracked range
// has none and is bound each time. A skipped bind returns before ActiveTexture, so callers cannot
// assume that this unit is the active one afterwards.
void GlStateCache::BindTexture(int unit, GLenum target, GLuint texture) {
  GLuint* known = nullptr;
  if (unit >= 0 && unit < kTextureUnits)
    known = target == GL_TEXTURE_3D ? &texture3D_[unit] : &texture2D_[unit];
  if (known && Skip(*known == texture)) return;
  ActiveTexture(unit);
  glBindTexture(target, texture);
  if (known) *known = texture;
  ++running_.stateChanges;
}

// Any four floats may be a real value, so a separate flag marks whether the record is known.
// Locations past kAttributes are sent each time.
void GlStateCache::VertexAttrib(GLuint location, float x, float y, float z, float w) {
  bool cached = location < kAttributes;
  std::array<float, 4> v{x, y, z, w};
  if (cached && Skip(attribKnown_[location] && attrib_[location] == v)) return;
  glVertexAttrib4f(location, x, y, z, w);
  if (cached) {
    attrib_[location] = v;
    attribKnown_[location] = true;
  }
  ++running_.stateChanges;
}

// The scissor box follows the viewport because glClear ignores the viewport but obeys the scissor
// when its test is on. Both share one record, so neither may be set on its own.
void GlStateCache::Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  std::array<GLint, 4> v{x, y, w, h};
  if (Skip(viewport_ == v)) return;
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  viewport_ = v;
  running_.stateChanges += 2;
}

void GlStateCache::ScissorTest(bool on) { Enable(GL_SCISSOR_TEST, scissor_, on); }

// Call before glClear, which obeys the write masks: after a draw with depthWrite off, a depth
// clear would otherwise change nothing. The records change with the masks, so the next Apply
// restores what its draw needs.
void GlStateCache::PrepareClear(Color c) {
  if (!Skip(colorMask_ == ColorWrite::All)) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    colorMask_ = ColorWrite::All;
    ++running_.stateChanges;
  }
  if (!Skip(depthMask_ == 1)) {
    glDepthMask(GL_TRUE);
    depthMask_ = 1;
    ++running_.stateChanges;
  }
  if (!Skip(stencilWriteMask_ == 0xFF)) {
    glStencilMask(0xFF);
    stencilWriteMask_ = 0xFF;
    ++running_.stateChanges;
  }
  std::array<float, 4> color{c.r, c.g, c.b, c.a};
  if (!Skip(clearColor_ == color)) {
    glClearColor(c.r, c.g, c.b, c.a);
    clearColor_ = color;
    ++running_.stateChanges;
  }
  if (!Skip(clearDepthSet_ == 1)) {
    glClearDepthf(1.0f);
    glClearStencil(0);
    clearDepthSet_ = 1;
    running_.stateChanges += 2;
  }
}

// Deleting a bound texture returns its binding to 0, and GL may hand the name out again. If
// texture 7 were deleted and a new one also got 7, a leftover record would match and the new
// texture would not be bound.
void GlStateCache::ForgetTexture(GLuint texture) {
  for (auto* units : {&texture2D_, &texture3D_})
    for (GLuint& t : *units)
      if (t == texture) t = kUnknown;
}

void GlStateCache::ForgetVertexArray(GLuint vao) {
  if (vao_ == vao) vao_ = kUnknown;
}

void GlStateCache::ForgetBuffer(GLuint buffer) {
  if (arrayBuffer_ == buffer) arrayBuffer_ = kUnknown;
}

void GlStateCache::ForgetFramebuffer(GLuint framebuffer) {
  if (framebuffer_ == framebuffer) framebuffer_ = kUnknown;
}

// GL keeps a deleted program alive while it is current; dropping the record makes the next
// UseProgram send its call.
void GlStateCache::ForgetProgram(GLuint program) {
  if (program_ == program) program_ = kUnknown;
}

void GlStateCache::EndFrame() {
  last_ = running_;
  running_ = {};
}

}  // namespace engine
