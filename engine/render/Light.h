#pragma once
// A light component: one directional light (the sun, optionally with a shadow map) and any
// number of point lights with colour and range.
//
//   auto* sun = go->AddComponent<Light>();
//   sun->type = LightType::Directional;        // shines along the object's forward axis
//   sun->shadows = LightShadows::Soft;
//   auto* lamp = other->AddComponent<Light>();
//   lamp->type = LightType::Point; lamp->range = 5; lamp->color = Color(1, 0.5f, 0);
//
// The first enabled directional light is the main light; at most MaxPointLights point lights
// reach the shaders (the nearest to the camera win).

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  ENGINE_CLONEABLE(Light)
  Light() : Component(RenderRole::Light) {}
  static constexpr int MaxPointLights = 8;

  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  float shadowBias = 0.05f;       // world units towards the light
  float shadowNormalBias = 1.0f;  // texels along the surface normal
  int shadowResolution = 1024;
  float shadowDistance = 50.0f;  // shadows are drawn this far from the camera

 protected:
  bool wantsFrameCalls() const override { return false; }
};

}  // namespace engine
