#pragma once
// A back end that draws nothing and remembers every draw, for headless logic tests.
//
//   NullBackend backend;
//   Renderer renderer(backend);
//   ... renderer.renderFrame(roots);
//   for (const RecordedDraw& d : backend.draws()) EXPECT_EQ(d.cameraName, "Main Camera");
//   backend.ClearRecords();
//
// Each record keeps what a shader would have seen, so tests can ask which value won.
// Benchmarks that only need the draws to happen turn recording off (setRecording(false)):
// draws are then only counted, so the back end allocates nothing per frame, as a GPU's
// would not.

#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

struct RecordedDraw {
  std::string meshName;
  int submesh = 0;
  const Material* material = nullptr;  // valid while the material lives
  std::string shaderName;
  std::string passTag;
  int instanceCount = 0;
  bool instanced = false;
  int layer = 0;
  std::string cameraName;
  std::string targetName;
  bool depthOnly = false;
  bool invertCulling = false;
  bool mainLightShadows = false;
  RenderState state;  // as the draw would set it
  std::vector<Matrix4x4> matrices;
  // Every value the draw could read, flattened by priority (first match kept).
  ShaderProperties resolved;

  Vector4 vector(std::string_view name) const { return resolved.GetVector(name); }
  float value(std::string_view name) const { return resolved.GetFloat(name); }
};

struct RecordedBlit {
  std::string sourceName;
  std::string destinationName;
  const Material* material = nullptr;
  RenderTextureDesc destinationDesc;
};

class NullBackend : public RenderBackend {
 public:
  explicit NullBackend(int width = 256, int height = 256);

  std::shared_ptr<RenderTexture> screen() override { return screen_; }
  void ResizeScreen(int width, int height) override;
  void SetTarget(RenderTexture* target, const Rect& viewportPixels) override;
  void Clear(bool color, bool depth, Color c) override;
  void Draw(const DrawItem& item) override;
  void Blit(const BlitItem& item) override;
  bool ReadPixels(RenderTexture& target, std::vector<Color32>& out) override;

  const std::vector<RecordedDraw>& draws() const { return draws_; }
  const std::vector<RecordedBlit>& blits() const { return blits_; }
  int clears() const { return clears_; }
  // Draws seen since the last ClearRecords, recorded or not.
  long long drawCount() const { return drawCount_; }
  void setRecording(bool on) { recording_ = on; }
  void ClearRecords();

 private:
  std::shared_ptr<RenderTexture> screen_;
  RenderTexture* target_ = nullptr;
  std::vector<RecordedDraw> draws_;
  std::vector<RecordedBlit> blits_;
  int clears_ = 0;
  long long drawCount_ = 0;
  bool recording_ = true;
};

}  // namespace engine
