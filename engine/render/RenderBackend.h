#pragma once
// What the renderer asks of a graphics back end. Two exist: GlBackend (OpenGL 3.3 core,
// limited to what OpenGL ES 3.0 also has) and NullBackend (records draws for tests).
//
// In order, per camera: SetTarget, Clear, then Draw and Blit as often as needed. The
// "screen" is an ordinary render target the back end owns; the window shows it on present.
// Values a shader reads are looked up by name in DrawItem::sources, first match wins; the
// fixed-function state comes resolved in DrawItem::state (ResolveDrawState).

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Where a shader's values come from, first match wins: property block, material, values of
// this draw (shadow receiving), camera values (matrices, lights), global values.
using PropertySources = std::array<const ShaderProperties*, 5>;

struct DrawItem {
  const Mesh* mesh = nullptr;
  int submesh = 0;
  const Material* material = nullptr;
  int pass = 0;  // index into material->shader->passes
  PropertySources sources{};
  const Keywords* globalKeywords = nullptr;
  // One matrix per instance. Not instanced: matrices[0] is the object-to-world transform.
  const Matrix4x4* matrices = nullptr;
  int instanceCount = 1;
  bool instanced = false;
  const uint8_t* records = nullptr;  // instanceCount x InstanceRecordSize bytes, or none
  RenderState state;                 // already merged from material and block, culling inverted if asked
  bool invertCulling = false;
  bool depthOnly = false;  // shadow and depth passes: no colour writes, depths pushed back
  // The camera has a main-light shadow map and this draw receives it: shaders that declare
  // the keyword _MAIN_LIGHT_SHADOWS get it, so one without the map skips the lookups.
  bool mainLightShadows = false;
  // For recording and logs only.
  int layer = 0;
  std::string_view cameraName;
};

struct BlitItem {
  const Texture* source = nullptr;
  RenderTexture* destination = nullptr;
  const Material* material = nullptr;  // none: a plain copy
  int pass = 0;
  const ShaderProperties* globals = nullptr;
  const Keywords* globalKeywords = nullptr;
  // The part of the source read, in uv, and the pixels of the destination written (all of it
  // when empty): a camera with part of the screen copies only its own part.
  Rect sourceRect{0, 0, 1, 1};
  Rect destinationRect{0, 0, 0, 0};
};

// What a back end asked of the card in one frame. State changes are enables, functions,
// masks, vertex constants and binds of buffers, textures and targets; uploads of mesh,
// texture and instance data are not counted.
struct BackendCounters {
  int stateChanges = 0;
  int programBinds = 0;
  int uniformUploads = 0;
  int draws = 0;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // The default target: the window's picture (or the headless one).
  virtual std::shared_ptr<RenderTexture> screen() = 0;
  virtual void ResizeScreen(int width, int height) = 0;

  virtual void SetTarget(RenderTexture* target, const Rect& viewportPixels) = 0;
  virtual void Clear(bool color, bool depth, Color c) = 0;
  virtual void Draw(const DrawItem& item) = 0;
  virtual void Blit(const BlitItem& item) = 0;
  // Reads a target back as RGBA8, bottom row first. False when it cannot.
  virtual bool ReadPixels(RenderTexture& target, std::vector<Color32>& out) = 0;
  // Called once when a frame has been drawn.
  virtual void EndFrame() {}
  // The longest side of a texture the card takes.
  virtual int maxTextureSize() const { return 4096; }
  // The counts of the last frame that EndFrame finished (zero for back ends with no card).
  virtual BackendCounters lastFrameCounters() const { return {}; }
};

}  // namespace engine
