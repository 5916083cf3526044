/*
 * Keeps a grid of float values that Update raises around animators, copies to the texture as alpha
 * bytes, then lowers. Start must run first, as it creates the texture and brings the grid, the
 * byte record and the texture to the same clear state.
 */
#include "render/effects/fog.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"

using namespace engine;

// The copy shares the material, while its grid, byte record and brush table begin empty.
fog::fog(const fog& other) : Component(other), fogmat(other.fogmat), pos(other.pos), size(other.size) {}

void fog::Start() {
  tex = std::make_shared<Texture2D>(kTexels, kTexels, TextureFormat::RGBA8);
  tex->name = "fog";
  for (int i = 0; i < kTexels; ++i)
    for (int j = 0; j < kTexels; ++j) tex->SetPixel(j, i, Color(0, 0, 0, 0));
  temp.fill(0.0f);
  // Update skips texels whose byte equals the one recorded here, so this record has to match the
  // cleared texture.
  shown_.fill(0);
  tex->Apply();
  if (fogmat) {
    fogmat->SetTexture("_MainTex", tex);
    fogmat->SetVector("_FogRect", size);  // where the texture lies, for the shader
  } else
    log::error("fog: no fog material on ", gameObject()->name());
}

// With x origin 0 and width 64, world x 10 gives column 20. A zero width or depth divides to
// infinity or NaN, which the finite check rejects.
bool fog::texelOf(float worldX, float worldZ, int& column, int& row) const {
  const double c = (static_cast<double>(worldX) - size.x) * kTexels / size.z;
  const double r = (static_cast<double>(worldZ) - size.y) * kTexels / size.w;
  // Past this a brush cannot reach the texture, and the cut to int would overflow.
  constexpr double kFar = 1 << 20;
  if (!std::isfinite(c) || !std::isfinite(r) || std::abs(c) > kFar || std::abs(r) > kFar) return false;
  column = static_cast<int>(c);
  row = static_cast<int>(r);
  return true;
}

// For radii 16 and 32, distance 24 gives 0.5. Corners beyond 32 come out negative and lose to the
// grid's values, which are not below 0.
float fog::brushValue(int dx, int dy, int inrange, int range) {
  const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
  const float d = std::sqrt(fx * fx + fy * fy);
  return 1.0f - (d - static_cast<float>(inrange)) / static_cast<float>(range - inrange);
}

void fog::drawbrush(int x, int y, int inrange, int range) {
  // Equal radii would make brushValue divide by zero.
  if (range <= inrange) return;
  // The square runs from -range to range - 1, matching the 64 x 64 table. A brush wholly off the
  // texture leaves an empty span, so the loops do not run.
  const int rowFrom = std::max(y - range, 0), rowTo = std::min(y + range - 1, kTexels - 1);
  const int colFrom = std::max(x - range, 0), colTo = std::min(x + range - 1, kTexels - 1);
  // The brush every animated object paints is worked out once: the same values, no root each.
  const bool standard = inrange == kBrushInner && range == kBrushOuter;
  if (standard && !brushReady_) {
    for (int dy = -kBrushOuter; dy < kBrushOuter; ++dy)
      for (int dx = -kBrushOuter; dx < kBrushOuter; ++dx)
        brush_[static_cast<size_t>(dy + kBrushOuter) * kBrushSide + (dx + kBrushOuter)] =
            brushValue(dx, dy, kBrushInner, kBrushOuter);
    brushReady_ = true;
  }
  for (int i = rowFrom; i <= rowTo; ++i) {
    for (int j = colFrom; j <= colTo; ++j) {
      const float v =
          standard ? brush_[static_cast<size_t>(i - y + kBrushOuter) * kBrushSide + (j - x + kBrushOuter)]
                   : brushValue(j - x, i - y, inrange, range);
      float& t = temp[static_cast<size_t>(i) * kTexels + j];
      // Taking the larger value keeps overlapping brushes from adding up.
      t = std::max(t, v);
    }
  }
}

void fog::paintAround(const GameObject& object) {
  // Returning here also skips the children, so an inactive parent hides its whole branch.
  if (!object.activeInHierarchy() || object.isDestroyed()) return;
  for (const auto& c : object.components()) {
    if (c->isDestroyed() || !dynamic_cast<const Animator*>(c.get())) continue;
    const Vector3 p = object.transform()->position();
    int column = 0, row = 0;
    if (texelOf(p.x, p.z, column, row)) drawbrush(column, row, kBrushInner, kBrushOuter);
  }
  for (const auto& child : object.children()) paintAround(*child);
}

void fog::Update() {
  if (!tex) return;
  for (const auto& root : scene().roots()) paintAround(*root);
  const float dt = scene().clock().deltaTime();
  bool changed = false;
  for (int i = 0; i < kTexels; ++i) {
    for (int j = 0; j < kTexels; ++j) {
      const size_t k = static_cast<size_t>(i) * kTexels + j;
      // The byte is taken before the fade, so a freshly painted texel shows at full strength: 0.5
      // becomes 128 and 2 becomes 255. Once unpainted, a value of 2 stays opaque until it has
      // dropped below 1.
      float& t = temp[k];
      // The byte the texture would store; most texels stay clear, and are not written again.
      const auto byte = static_cast<uint8_t>(std::clamp(t, 0.0f, 1.0f) * 255.0f + 0.5f);
      if (byte != shown_[k]) {
        shown_[k] = byte;
        tex->SetPixel(j, i, Color(0, 0, 0, byte / 255.0f));
        changed = true;
      }
      t = std::max(t - dt, 0.0f);
    }
  }
  if (changed) tex->Apply();
}

void fog::readFields(const FieldReader& f) {
  Component::readFields(f);
  size = f.vector4("size", size);
  if (std::string path = f.text("fogmat"); !path.empty() && f.resources())
    fogmat = LoadMaterial(*f.resources(), path);
}
