/*
 * Flies a mesh along an arc by adding each frame's step to the position, so init must place it
 * before setTarget gives direction and speed.
 */
#include "actors/seed.h"

#include <cmath>

#include "engine/core/Log.h"
#include "render/RenderFactory.h"

using engine::Vector3;

void seed::init(Vector3 pos, int32_t /*characterId*/) {
  position = _startposition = pos;
  if (!world_) {
    engine::log::warning("seed: no tile world; it flies undrawn");
    return;
  }
  world_->LoadAndCache("buildingmesh/beetseed-0", 1.0f);
  mesh = world_->GetMesh("beetseed-0");
}

void seed::setTarget(Vector3 pos, Vector3 targetpos) {
  _power = 1.0f;
  dir = Vector3(targetpos.x - pos.x, targetpos.y - pos.y + kGravity, targetpos.z - pos.z);
  // A seed has no character row, so the actor's speed stays what is set here.
  speed = kFlightRate;
}

float seed::easeOutCirc(float start, float end, float value) {
  value -= 1.0f;
  return (end - start) * std::sqrt(1.0f - value * value) + start;
}

void seed::ActorProcess(float delta) {
  const float d = speed * delta;
  time += d;
  const float t = time;
  // The steps of d add up to time, so x and z have covered the whole offset to the target when
  // time reaches 1, about 0.87 s at a rate of 1.15.
  position.x += d * _power * dir.x;
  position.y += 0.1f * (d * _power * dir.y - kGravity * ((t + d) * (t + d) - t * t));
  position.z += d * _power * dir.z;
  if (Ka7VelRenderer* r = RenderFactory::dynamicRenderer()) r->drawMesh(mesh, position);
}
