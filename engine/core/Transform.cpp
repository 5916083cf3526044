/*
 * Derives world position, rotation and scale on demand by walking the parent chain to the root.
 * Nothing is cached, so a read costs one step per ancestor and always reflects the current local
 * fields. World setters convert their input into the parent's space and store only local values.
 * Parent, child and sibling calls are forwarded to the owning game object, with null passed
 * through.
 */
#include "engine/core/Transform.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"

namespace engine {

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = localMatrix();
  // Ancestors multiply on the left, so a point goes through this transform first and the root
  // last.
  for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
  return m;
}

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->localToWorldMatrix().MultiplyPoint3x4(localPosition) : localPosition;
}

void Transform::setPosition(Vector3 world) {
  Transform* p = parent();
  // Only the parent's inverse applies, since localPosition is measured in the parent's space. With
  // an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) stores (2, 0, 0).
  localPosition = p ? p->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation;
  for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation * q;
  return q;
}

void Transform::setRotation(Quaternion world) {
  Transform* p = parent();
  // Solves parentWorld * local = world; the inverse must stay on the left because quaternion
  // products do not commute.
  localRotation = p ? Quaternion::Inverse(p->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  // Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated,
  // unevenly scaled parent.
  for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(p->localScale, s);
  return s;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
  Vector3 dir = worldTarget - position();
  // Closer than 1e-5 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-10f) return;
  setRotation(Quaternion::LookRotation(dir, up));
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  gameObject()->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const {
  GameObject* c = gameObject()->child(index);
  return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* g = gameObject()->Find(path);
  return g ? g->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject()->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { gameObject()->SetAsLastSibling(); }
void Transform::SetAsFirstSibling() { gameObject()->SetAsFirstSibling(); }

void Transform::readFields(const FieldReader& f) {
  localPosition = f.vector3("position", localPosition);
  if (f.has("rotation")) localRotation = Quaternion::Euler(f.vector3("rotation", {}));
  localScale = f.vector3("scale", localScale);
}

}  // namespace engine
