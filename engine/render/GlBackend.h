#pragma once
// The OpenGL back end: a 3.3 core context used only as far as OpenGL ES 3.0 also goes.
//
//   (make a GL context current, e.g. through GraphicsDevice)
//   GlBackend gl(1280, 720);          // loads functions through libepoxy
//   Renderer renderer(gl);            // the front end drives it
//
// Meshes, textures and targets are uploaded lazily and again whenever their version moves.
// Shader variants compile on first use, once per (shader, pass, keyword set). Vertex
// attributes a shader may read: a_Position (0), a_Normal (1), a_Tangent (2), a_Color (3),
// a_TexCoord0 (4), a_TexCoord1 (5), a_InstanceMatrix (8-11), a_InstanceData0/1 (12, 13,
// the 32-byte per-instance record). Channels a mesh lacks read constants (normal up,
// colour white, uv zero, record white then zero). Full-screen passes call
// FullScreenPosition() and FullScreenUV() in the vertex stage.
//
// State is cached (GlStateCache): a draw sends only the enables, functions, binds and
// uniform values that differ from what the context already holds; lastFrameCounters() says
// how much was sent.

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/render/GlStateCache.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class GlBackend : public RenderBackend {
 public:
  GlBackend(int width, int height);
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  std::shared_ptr<RenderTexture> screen() override { return screen_; }
  void ResizeScreen(int width, int height) override;
  void SetTarget(RenderTexture* target, const Rect& viewportPixels) override;
  void Clear(bool color, bool depth, Color c) override;
  void Draw(const DrawItem& item) override;
  void Blit(const BlitItem& item) override;
  bool ReadPixels(RenderTexture& target, std::vector<Color32>& out) override;
  void EndFrame() override;
  int maxTextureSize() const override { return maxTextureSize_; }
  BackendCounters lastFrameCounters() const override { return state_.counters(); }
  // The frame being drawn so far.
  BackendCounters frameCounters() const { return state_.running(); }
  // Off: every state change, bind and uniform is sent as asked (to measure or to rule the
  // cache out when a picture looks wrong).
  void setStateCaching(bool on) { state_.setCaching(on); }

  // Copies the screen into the window's own framebuffer (0), scaled to its size.
  void presentToDefaultFramebuffer(int windowWidth, int windowHeight);

  // Variants compiled so far (tests check that a keyword set compiles once).
  int programCount() const { return static_cast<int>(programs_.size()); }

 private:
  struct Uniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    GLint size = 1;
    // The value last uploaded (a sampler: its unit), to skip uploading it again.
    bool known = false;
    std::array<uint32_t, 16> last{};
    std::vector<Vector4> lastArray;
  };
  struct Program {
    GLuint id = 0;
    std::vector<Uniform> uniforms;
  };

  Program* GetProgram(const Shader& shader, int pass, bool instanced, const Keywords* materialKeywords,
                      const Keywords* globalKeywords, bool mainLightShadows = false);
  void BindMesh(const Mesh& mesh);
  // Uploads what changed and leaves the texture bound on the unit.
  void BindTextureAt(int unit, const Texture& texture);
  // Binding a new target's texture on `unit` while it is made.
  void PrepareTarget(RenderTexture& target, int unit = 0);
  void Resolve(RenderTexture& target, int unit = 0);
  void SetUniforms(Program& program, const PropertySources& sources);
  static bool Changed(Uniform& u, const void* data, size_t bytes, bool caching);

  std::string version_;
  Lifetime alive_;  // resources check this before deleting GL objects
  std::shared_ptr<RenderTexture> screen_;
  RenderTexture* current_ = nullptr;
  Rect viewport_;
  std::map<std::string, Program> programs_;
  std::shared_ptr<Shader> copyShader_;
  std::unique_ptr<Material> copyMaterial_;
  std::shared_ptr<Texture2D> white_;
  GLuint emptyVao_ = 0;
  GLuint instanceVbo_ = 0;
  GLuint recordVbo_ = 0;
  GLint maxSamples_ = 4;
  GLint maxTextureSize_ = 4096;
  GlStateCache state_;
  std::string keyScratch_;
  std::vector<Vector4> arrayScratch_;
};

}  // namespace engine
