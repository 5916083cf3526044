/*
 * Sets the global keywords, rotation texture and inverse spread that choose the shadow filter; it
 * draws nothing itself. The feature holds the public settings and Create copies them into the
 * pass, so a later change to the feature needs another Create to take effect. On each Execute the
 * pass asks Record for a command list, which is rebuilt only when a setting differs from the
 * recorded ones, and replays it. Dispose undoes the keywords and texture directly on the renderer,
 * and both it and Execute first check that the renderer still lives.
 */
#include "render/PoissonSamplingShadows.h"

#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"

using namespace engine;
using ModeKind = PoissonSamplingShadows::PoissonSamplingMode;
using CountKind = PoissonSamplingShadows::PoissonSamplesCount;
using Pass = PoissonSamplingRendererPass;

namespace {

// Order matters in both tables: entry i belongs to mode i + 1, as Disabled has no keyword, and to
// sample count i.
constexpr const char* ModeKeywords[] = {Pass::PoissonShadowsKeyword, Pass::PoissonShadowsStratifiedKeyword,
                                        Pass::PoissonShadowsRotatedKeyword};
constexpr const char* DiskKeywords[] = {Pass::PoissonShadowsDisk4Keyword, Pass::PoissonShadowsDisk16Keyword,
                                        Pass::PoissonShadowsDisk32Keyword, Pass::PoissonShadowsDisk128Keyword};

// An enum set by a cast can hold a number outside its list, so the number itself is tested.
bool inRange(ModeKind m) { return static_cast<int>(m) >= 0 && static_cast<int>(m) <= 3; }
bool inRange(CountKind c) { return static_cast<int>(c) >= 0 && static_cast<int>(c) <= 3; }

}  // namespace

PoissonSamplingShadows::PoissonSamplingShadows(Renderer& renderer)
    : _pass(std::make_unique<PoissonSamplingRendererPass>(renderer)) {
  Create();
}

// Runs before the member pointer frees the pass, which Dispose still needs.
PoissonSamplingShadows::~PoissonSamplingShadows() { _pass->Dispose(); }

void PoissonSamplingShadows::Create() {
  _pass->Mode = Mode;
  _pass->Spread = Spread;
  _pass->SamplesCount = SamplesCount;
  _pass->RotationSamplingTexture = RotationSamplingTexture;
}

// Every camera gets the same pass; the feature keeps ownership, so the list must not outlive it.
void PoissonSamplingShadows::AddPasses(Camera&, std::vector<RenderPass*>& passes) { passes.push_back(_pass.get()); }

std::shared_ptr<Texture3D> PoissonSamplingShadows::MakeRotationTexture(int size, uint32_t seed) {
  // The cube of the side is what gets filled: 16 makes 4,096 texels, and the cap of 64 makes
  // 262,144.
  size = std::clamp(size, 1, 64);
  auto volume = std::make_shared<Texture3D>(size, size, size);
  volume->name = "PoissonRotations";
  volume->wrapMode = WrapMode::Repeat;
  // Point sampling keeps each texel's own turn; filtering would average unrelated neighbours.
  volume->filterMode = FilterMode::Point;
  // Xorshift never leaves a state of 0, so a zero seed is replaced by 1.
  uint32_t state = seed ? seed : 1;
  for (int z = 0; z < size; ++z)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        state ^= state << 13;  // xorshift: the same volume on every run
        state ^= state >> 17;
        state ^= state << 5;
        // The low 16 bits become a turn from 0 to 1, both included. Seed 1 first gives state
        // 270369, whose low bits are 8225, so about 0.1255.
        float turn = static_cast<float>(state & 0xffffu) / 65535.0f;
        volume->SetPixel(x, y, z, Color(turn, turn, turn, 1));
      }
  volume->Apply();
  return volume;
}

std::unique_ptr<RenderFeature> PoissonSamplingShadows::FromJson(const Json& json, Resources& resources,
                                                                 Renderer& renderer) {
  FieldReader fields(json, nullptr, &resources, "PoissonSamplingShadows");
  auto feature = std::make_unique<PoissonSamplingShadows>(renderer);
  static constexpr std::pair<std::string_view, ModeKind> modes[] = {
      {"Disabled", ModeKind::Disabled},
      {"PoissonSampling", ModeKind::PoissonSampling},
      {"PoissonSamplingStratified", ModeKind::PoissonSamplingStratified},
      {"PoissonSamplingRotated", ModeKind::PoissonSamplingRotated}};
  static constexpr std::pair<std::string_view, CountKind> counts[] = {
      {"_4", CountKind::_4}, {"_16", CountKind::_16}, {"_32", CountKind::_32}, {"_128", CountKind::_128}};
  feature->Mode = fields.choice("Mode", modes, feature->Mode);
  feature->SamplesCount = fields.choice("SamplesCount", counts, feature->SamplesCount);
  feature->Spread = fields.number("Spread", feature->Spread);
  if (fields.has("RotationSamplingTexture")) {
    int size = fields.integer("RotationSamplingTexture", 0);
    // Tested here although MakeRotationTexture clamps, so that a wrong size is reported and not
    // silently changed.
    if (size >= 1 && size <= 64)
      feature->RotationSamplingTexture = MakeRotationTexture(size);
    else
      fields.bad("RotationSamplingTexture", "the side of the volume, 1 to 64");
  }
  // The constructor already copied the defaults into the pass; this second copy carries the values
  // just read.
  feature->Create();
  return feature;
}

PoissonSamplingRendererPass::PoissonSamplingRendererPass(Renderer& renderer)
    : renderer_(&renderer), rendererLife_(renderer.lifetime()) {
  event = RenderPassEvent::BeforeRendering;
}

bool PoissonSamplingRendererPass::Record() {
  if (!inRange(Mode) || !inRange(SamplesCount)) {
    log::error("PoissonSamplingShadows: mode ", static_cast<int>(Mode), " or sample count ",
               static_cast<int>(SamplesCount), " is outside its list; nothing set");
    // Forgetting the record makes the next valid settings build the list afresh. Global state set
    // by earlier frames is left as it was.
    recorded_.reset();
    cmd_.Clear();
    return false;
  }
  // The texture is compared by address, so assigning another texture object rebuilds the list.
  Recorded now{Mode, SamplesCount, Spread, RotationSamplingTexture.get()};
  if (recorded_ && *recorded_ == now) return true;
  recorded_ = now;
  cmd_.Clear();
  int mode = static_cast<int>(Mode);
  // Each keyword is switched explicitly, because global state outlasts the frame and the previous
  // mode's keyword would otherwise stay on. Mode 2 enables entry 1 and disables entries 0 and 2.
  for (int i = 0; i < 3; ++i) {
    if (mode == i + 1)
      cmd_.EnableShaderKeyword(ModeKeywords[i]);
    else
      cmd_.DisableShaderKeyword(ModeKeywords[i]);
  }
  int disk = static_cast<int>(SamplesCount);
  for (int i = 0; i < 4; ++i) {
    if (Mode != ModeKind::Disabled && disk == i)
      cmd_.EnableShaderKeyword(DiskKeywords[i]);
    else
      cmd_.DisableShaderKeyword(DiskKeywords[i]);
  }
  std::shared_ptr<Texture> rotations = renderer_->blackTexture();
  if (Mode == ModeKind::PoissonSamplingRotated) {
    // The exchange returns the old flag, so the error is logged once in the life of the pass, even
    // if the settings change and return.
    if (RotationSamplingTexture)
      rotations = RotationSamplingTexture;
    else if (!std::exchange(toldTexture_, true))
      log::error("PoissonSamplingShadows: the rotated mode has no rotation texture; black is used");
  }
  cmd_.SetGlobalTexture(PoissonShadowsRotationTextureId, rotations);
  float inverse = 1.0f / Spread;
  // The default spread of 700 gives about 0.00143. Zero, NaN, or a value so small that its inverse
  // overflows ends up here.
  if (!std::isfinite(inverse)) {
    if (!std::exchange(toldSpread_, true))
      log::error("PoissonSamplingShadows: a spread of ", Spread, " has no inverse; 0 is used");
    inverse = 0.0f;
  }
  cmd_.SetGlobalFloat(PoissonShadowsSpreadInvId, inverse);
  return true;
}

void PoissonSamplingRendererPass::Execute(PassContext& context) {
  if (rendererLife_.gone()) return;
  // The list is kept after running, unlike a list made per frame, since Record may find it still
  // valid.
  if (Record()) context.Execute(cmd_);
}

void PoissonSamplingRendererPass::Dispose() {
  if (rendererLife_.gone()) return;
  for (const char* k : ModeKeywords) renderer_->DisableKeyword(k);
  for (const char* k : DiskKeywords) renderer_->DisableKeyword(k);
  renderer_->globals().SetTexture(PoissonShadowsRotationTextureId, nullptr);
  // Makes the next Execute record again, as the state the old record stood for has just been
  // undone.
  recorded_.reset();
}
