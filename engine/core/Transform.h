#pragma once
// Position, rotation and scale of a game object, relative to its parent.
//
//   t->localPosition = {1, 0, 2};          // fields are plain; world values are computed
//   t->setPosition(world);                 // world-space setters convert through the parent
//   Transform* panel = root->Find("panel/btn_bottom");   // path lookup, inactive nodes too
//
// The hierarchy itself lives on GameObject; these are conveniences that read like game code.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

class Transform : public Component {
 public:
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();

  ENGINE_CLONEABLE(Transform)

  Matrix4x4 localMatrix() const { return Matrix4x4::TRS(localPosition, localRotation, localScale); }
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Vector3 position() const;
  void setPosition(Vector3 world);
  Quaternion rotation() const;
  void setRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void setLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint3x4(world); }
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const { return localToWorldMatrix().MultiplyVector(local); }

  void Translate(Vector3 delta) { localPosition += delta; }
  void Rotate(Vector3 eulerDegrees) { localRotation = localRotation * Quaternion::Euler(eulerDegrees); }
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

  // Hierarchy conveniences.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
};

}  // namespace engine
