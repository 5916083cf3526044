#pragma once
// What the GL back end last told the context, so a draw sends only what differs from the
// draw before, and the count of what it did send.
//
//   GlStateCache cache;                     // everything unknown: the first calls all go out
//   cache.Apply(draw.state, depthOffset);   // enables, functions and masks that changed
//   cache.UseProgram(id);                   // skipped when already in use
//   cache.BindTexture(unit, GL_TEXTURE_2D, id);
//   cache.EndFrame();                       // counters() now holds the frame just done
//
// Every change of context state the back end makes goes through here; after a name is
// made anew (glGen*), Forget* drops what was known about that number, since GL reuses the
// names of deleted objects. setCaching(false) sends every call (to compare against).

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderState.h"

namespace engine {

class GlStateCache {
 public:
  static constexpr int kTextureUnits = 16;
  static constexpr int kAttributes = 16;

  GlStateCache() { Forget(); }

  void setCaching(bool on);
  bool caching() const { return caching_; }
  // All state unknown again (a context that others may have touched).
  void Forget();

  void Apply(const RenderState& state, bool depthOffset);
  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vao);
  void BindArrayBuffer(GLuint buffer);
  void BindFramebuffer(GLuint framebuffer);
  // Binds on the unit (made active); also used to bind for uploads.
  void BindTexture(int unit, GLenum target, GLuint texture);
  void ActiveTexture(int unit);
  // The value an attribute reads while its array is disabled.
  void VertexAttrib(GLuint location, float x, float y, float z, float w);
  void VertexAttrib(GLuint location, const float* xyzw) {
    VertexAttrib(location, xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
  }
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h);
  void ScissorTest(bool on);
  // Masks and clear values for a clear, which ignores the draw state.
  void PrepareClear(Color c);

  // A name made anew: whatever was known about the old object of that number is wrong.
  void ForgetTexture(GLuint texture);
  void ForgetVertexArray(GLuint vao);
  void ForgetBuffer(GLuint buffer);
  void ForgetFramebuffer(GLuint framebuffer);
  void ForgetProgram(GLuint program);
  // Framebuffers bound by other paths (resolves, presents, read-backs).
  void FramebufferChangedElsewhere() { framebuffer_ = kUnknown; }

  // For uploads and draws the back end counts itself.
  void CountUniformUpload() { ++running_.uniformUploads; }
  void CountStateChange() { ++running_.stateChanges; }
  void CountDraw() { ++running_.draws; }
  void EndFrame();
  const BackendCounters& counters() const { return last_; }
  const BackendCounters& running() const { return running_; }

 private:
  static constexpr GLuint kUnknown = 0xFFFFFFFFu;
  // -1 unknown, else 0 or 1.
  void Enable(GLenum cap, int8_t& known, bool on);
  bool Skip(bool same) const { return caching_ && same; }

  bool caching_ = true;
  // Enables, in the order of the state.
  int8_t cullFace_, blend_, depthTest_, stencilTest_, polygonOffset_, scissor_;
  GLenum cullMode_;
  int blendFunc_;  // the BlendMode whose functions are set, -1 unknown
  GLenum depthFunc_;
  int8_t depthMask_;
  int colorMask_;  // ColorWrite bits, -1 unknown
  GLenum stencilFunc_;
  GLint stencilRef_;
  GLuint stencilReadMask_;
  GLenum stencilPass_;
  GLuint stencilWriteMask_;
  int8_t offsetSet_;
  std::array<float, 4> clearColor_;
  int8_t clearDepthSet_;
  GLuint program_, vao_, arrayBuffer_, framebuffer_;
  int activeUnit_;
  std::array<GLuint, kTextureUnits> texture2D_, texture3D_;
  std::array<std::array<float, 4>, kAttributes> attrib_;
  std::array<bool, kAttributes> attribKnown_;
  std::array<GLint, 4> viewport_;
  BackendCounters running_;
  BackendCounters last_;
};

}  // namespace engine
