#pragma once
// A pipeline feature that picks the shadow filter the lit shaders compile to. Its one pass
// runs first in every camera's frame and sets global shader state only: one of three
// sampling-mode keywords, one of four disk-size keywords, the texture of random rotations
// and the inverse of the spread.
//
//   RegisterRenderFeatures(renderer);   // knows "PoissonSamplingShadows"
//   {"type": "PoissonSamplingShadows", "Mode": "PoissonSamplingRotated", "SamplesCount": "_32",
//    "Spread": 700, "RotationSamplingTexture": 16}      // a made 16 x 16 x 16 rotation volume
//
//   Mode                        keyword on                     disk keyword
//   Disabled                    none                           none
//   PoissonSampling             "_POISSON_SHADOWS"             "_POISSON_SHADOWS_DISK_<n>"
//   PoissonSamplingStratified   "_POISSON_SHADOWS_STRATIFIED"  of SamplesCount (4, 16, 32, 128)
//   PoissonSamplingRotated      "_POISSON_SHADOWS_ROTATED"
//
// "_PoissonShadowsRotationTexture" is the rotation texture in the rotated mode and the black
// texture otherwise (or when the rotated mode has none, logged once); "_PoissonShadowsSpreadInv"
// is 1 / Spread (a spread of 0 gives 0, logged once: taps at infinity would read nothing).
// The settings are copied into the pass when the feature is made. The state stays in force
// after the frame; destroying the feature switches all seven keywords off (Dispose).
// A mode or sample count outside its list (set in code) is logged and the pass does nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Resources.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

class PoissonSamplingRendererPass;

class PoissonSamplingShadows : public engine::RenderFeature {
 public:
  enum class PoissonSamplingMode { Disabled = 0, PoissonSampling = 1, PoissonSamplingStratified = 2, PoissonSamplingRotated = 3 };
  enum class PoissonSamplesCount { _4 = 0, _16 = 1, _32 = 2, _128 = 3 };

  // The renderer whose global state the pass sets; it may go before the feature.
  explicit PoissonSamplingShadows(engine::Renderer& renderer);
  ~PoissonSamplingShadows() override;
  static std::unique_ptr<engine::RenderFeature> FromJson(const engine::Json& json, engine::Resources& resources,
                                                         engine::Renderer& renderer);

  PoissonSamplingMode Mode = PoissonSamplingMode::PoissonSampling;
  float Spread = 700.0f;
  std::shared_ptr<engine::Texture> RotationSamplingTexture;
  PoissonSamplesCount SamplesCount = PoissonSamplesCount::_16;

  // Copies the settings into the pass: what the pipeline does once when it makes the feature.
  void Create();
  void AddPasses(engine::Camera& camera, std::vector<engine::RenderPass*>& passes) override;
  PoissonSamplingRendererPass& pass() { return *_pass; }

  // A size^3 volume of random turns in its red channel, repeating, for the rotated mode.
  static std::shared_ptr<engine::Texture3D> MakeRotationTexture(int size, uint32_t seed = 1);

 private:
  std::unique_ptr<PoissonSamplingRendererPass> _pass;
};

class PoissonSamplingRendererPass : public engine::RenderPass {
 public:
  static constexpr const char* PoissonShadowsKeyword = "_POISSON_SHADOWS";
  static constexpr const char* PoissonShadowsStratifiedKeyword = "_POISSON_SHADOWS_STRATIFIED";
  static constexpr const char* PoissonShadowsRotatedKeyword = "_POISSON_SHADOWS_ROTATED";
  static constexpr const char* PoissonShadowsDisk4Keyword = "_POISSON_SHADOWS_DISK_4";
  static constexpr const char* PoissonShadowsDisk16Keyword = "_POISSON_SHADOWS_DISK_16";
  static constexpr const char* PoissonShadowsDisk32Keyword = "_POISSON_SHADOWS_DISK_32";
  static constexpr const char* PoissonShadowsDisk128Keyword = "_POISSON_SHADOWS_DISK_128";
  static constexpr const char* PoissonShadowsSpreadInvId = "_PoissonShadowsSpreadInv";
  static constexpr const char* PoissonShadowsRotationTextureId = "_PoissonShadowsRotationTexture";

  explicit PoissonSamplingRendererPass(engine::Renderer& renderer);

  PoissonSamplingShadows::PoissonSamplingMode Mode = PoissonSamplingShadows::PoissonSamplingMode::PoissonSampling;
  float Spread = 700.0f;
  PoissonSamplingShadows::PoissonSamplesCount SamplesCount = PoissonSamplingShadows::PoissonSamplesCount::_16;
  std::shared_ptr<engine::Texture> RotationSamplingTexture;

  void Execute(engine::PassContext& context) override;
  // Every keyword off and the rotation texture unset; nothing when the renderer has gone.
  void Dispose();

 private:
  // The commands for the current settings, made again only when a setting changed, so
  // steady frames make none.
  bool Record();
  engine::Renderer* renderer_;
  engine::LifeToken rendererLife_;
  engine::CommandList cmd_;
  struct Recorded {
    PoissonSamplingShadows::PoissonSamplingMode mode;
    PoissonSamplingShadows::PoissonSamplesCount count;
    float spread;
    const engine::Texture* texture;
    friend bool operator==(const Recorded&, const Recorded&) = default;
  };
  std::optional<Recorded> recorded_;
  bool toldSpread_ = false;
  bool toldTexture_ = false;
};
