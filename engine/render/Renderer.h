#pragma once
// The renderer's front: draws every camera of the scene once per frame.
//
//   Renderer renderer(device->backend());          // or a NullBackend in tests
//   renderer.defaultPipeline = RenderPipeline::Load(res, "pipelines/default", renderer.features());
//   scene.addHook(FrameStage::Render, [&] { renderer.renderFrame(scene.roots()); });
//   ... during Update: renderer.instancedDraws().Add(draw, matrices, records);
//   renderer.stats();                              // draws, instances, triangles of the last frame
//
// renderFrame walks the active objects under the roots, renders every enabled camera in depth
// order (the begin-camera listeners run just before each), then empties the instanced-draw
// queue. Frame of one camera: shadow map, BeforeRendering passes, clear, AfterPrePasses
// passes, opaque renderers (queues up to 2500, front to back), AfterOpaques, transparent
// renderers (back to front), AfterTransparents, AfterRendering.
//
// Shader values the renderer provides: _MatrixV, _MatrixP, _MatrixVP, _WorldSpaceCameraPos,
// _ProjectionParams (1, near, far, 1 / far),
// _MainLightDirection (towards the light), _MainLightColor, _AmbientColor,
// _MainLightShadowMatrix, _MainLightShadowMap, _ShadowParams (strength, texel size, bias,
// soft), _ShadowNormalOffset, _ReceiveShadows, _PointLightPosition[8] (xyz, range), _PointLightColor[8],
// _PointLightCount.

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/render/Camera.h"
#include "engine/render/InstancedDrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

struct RenderStats {
  int drawCalls = 0;  // draws sent to the back end, shadow casters included
  int instances = 0;  // instances over all draws (1 for a plain draw)
  int triangles = 0;  // triangles over all instances
  int blits = 0;      // full-screen copies
  int cameras = 0;
  int skipped = 0;  // things not drawn for a missing mesh, material or shader (logged once each)
};

class Renderer {
 public:
  explicit Renderer(RenderBackend& backend);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  RenderBackend& backend() { return backend_; }
  InstancedDrawQueue& instancedDraws() { return queue_; }
  RenderFeatureRegistry& features() { return features_; }

  // Values and keywords every shader sees unless a material or block sets its own.
  ShaderProperties& globals() { return globals_; }
  Keywords& globalKeywords() { return globalKeywords_; }
  // A keyword already on costs nothing (passes set theirs every frame).
  void EnableKeyword(std::string_view k) {
    if (globalKeywords_.find(k) == globalKeywords_.end()) globalKeywords_.emplace(k);
  }
  void DisableKeyword(std::string_view k);
  // Faces wind the other way while set (mirrored views).
  bool invertCulling = false;
  Color ambientColor{0.25f, 0.25f, 0.25f, 1.0f};
  std::shared_ptr<RenderPipeline> defaultPipeline;

  std::shared_ptr<Texture2D> blackTexture() const { return black_; }
  std::shared_ptr<Texture2D> whiteTexture() const { return white_; }

  // Frame step 6.
  void renderFrame(const std::vector<std::unique_ptr<GameObject>>& roots);
  void renderFrame(std::span<GameObject* const> roots);
  // Renders one camera now, seeing the objects under the roots.
  void RenderCamera(Camera& camera, std::span<GameObject* const> roots);
  // Inside renderFrame (a begin-camera listener): renders a camera with this frame's objects.
  void RenderCamera(Camera& camera);

  // Runs commands outside a camera's frame (a begin-camera listener, a mirror): copies between
  // textures (RenderTargetId::Of), global values and textures, keywords and culling. Commands
  // that need a camera (its target, named temporaries, clears) are logged and skipped.
  void ExecuteCommands(const CommandList& commands);

  // Called before each camera of renderFrame renders. Returns an id for removal; a listener
  // removed while the listeners run is not called again.
  int AddBeginCameraListener(std::function<void(Camera&)> listener);
  void RemoveBeginCameraListener(int id);
  // Ends when the renderer is destroyed: a listener's owner that may outlive the renderer
  // checks it before removing its listener.
  LifeToken lifetime() const { return life_.token(); }

  // The last finished frame; currentStats() is the frame being drawn.
  const RenderStats& stats() const { return stats_; }
  const RenderStats& currentStats() const { return running_; }

 private:
  struct Visible;
  class CameraFrame;
  struct Gathered {
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> renderers;
  };

  // A named temporary target of a camera's frame.
  struct Temporary {
    std::string name;
    std::shared_ptr<RenderTexture> texture;  // null once released or the camera is done
  };
  struct Scratch {
    std::vector<Visible> visible;
    std::vector<Temporary> temporaries;
    std::vector<Visible> casters;
    std::vector<RenderPass*> passes;
    std::vector<const Visible*> chosen;
    ShaderProperties values;
    ShaderProperties shadowValues;
  };
  static constexpr int MaxCameraNesting = 4;

  // The commands that need no camera; false for the others.
  bool RunGlobalCommand(const RenderCommand& c);
  void Gather(GameObject& object, Gathered& out);
  void ClearGathered();
  void SkipMaterial(const Material* m, std::string_view user);
  void beginFrame(std::span<GameObject* const> roots);
  void renderCameraNow(Camera& camera);
  void CollectVisible(Camera& camera, std::vector<Visible>& out);
  void RenderShadowMap(Camera& camera, Light& light, ShaderProperties& cameraValues);
  void SetLightValues(Camera& camera, ShaderProperties& values);
  void Submit(const DrawItem& item);
  void SubmitVisible(const Visible& v, const Material* material, int pass, ShaderProperties& cameraValues,
                     std::string_view cameraName, bool depthOnly);

  RenderBackend& backend_;
  InstancedDrawQueue queue_;
  RenderFeatureRegistry features_;
  ShaderProperties globals_;
  Keywords globalKeywords_;
  ShaderProperties receiveOn_;
  ShaderProperties receiveOff_;
  std::shared_ptr<Texture2D> black_;
  std::shared_ptr<Texture2D> white_;
  std::shared_ptr<RenderTexture> shadowMap_;
  std::vector<std::shared_ptr<RenderTexture>> temporaryPool_;  // free temporaries, kept for reuse
  Gathered frame_;
  bool inFrame_ = false;
  int cameraDepth_ = 0;           // guards against cameras rendering each other without end
  std::vector<Scratch> scratch_;  // one per nesting level, MaxCameraNesting of them
  std::set<uint64_t> reportedMaterials_;
  std::vector<Handle<Camera>> cameraOrder_;
  std::vector<GameObject*> rootScratch_;
  std::vector<Light*> pointLights_;
  // Shared, so the copy taken before each camera copies no function.
  using Listener = std::pair<int, std::shared_ptr<std::function<void(Camera&)>>>;
  std::vector<Listener> listenersScratch_;
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  Lifetime life_;
  RenderStats stats_;
  RenderStats running_;
};

}  // namespace engine
