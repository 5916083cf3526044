#pragma once
// A plane: normal . p + distance = 0.

#include "engine/core/Vector3.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float d) const { return origin + direction * d; }
};

struct Plane {
  Vector3 normal = Vector3::up();
  float distance = 0.0f;

  Plane() = default;
  Plane(Vector3 n, float d) : normal(n.normalized()), distance(d) {}
  Plane(Vector3 n, Vector3 point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}

  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
  Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
  // Distance along the ray to the plane; false when parallel or behind.
  bool Raycast(const Ray& ray, float& enter) const {
    float a = Vector3::Dot(ray.direction, normal);
    float n = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Abs(a) < 1e-6f) {
      enter = 0.0f;
      return false;
    }
    enter = n / a;
    return enter > 0.0f;
  }
};

}  // namespace engine
