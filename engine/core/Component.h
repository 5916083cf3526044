#pragma once
// A component: behaviour attached to a game object.
//
// Lifecycle, driven by the scene:
//   Awake      when attached to an active object (or when it first becomes active)
//   OnEnable   after Awake, and whenever it becomes enabled and active again
//   Start      on the next frame, before its first Update
//   Update     each frame, in the order components were first enabled
//   LateUpdate each frame, after routines and timers
//   OnDisable  when disabled, deactivated or destroyed
//   OnDestroy  at the end of the frame in which it (or its object) was destroyed
//
// A component may destroy its own object inside Update: it finishes that Update safely,
// and gets no more frame calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class FieldReader;
struct CloneMap;

// The kinds of component the renderer gathers each frame. Set once by their constructors, so
// the renderer finds them without a cast, and skips subtrees that hold none.
enum class RenderRole : uint8_t { None, Camera, Light, MeshRenderer };

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  RenderRole renderRole() const { return renderRole_; }

  // Routines run on the scene's scheduler and stop when this component is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  bool isRoutineRunning(uint32_t id) const;
  // Frees every routine frame at once; only where no routine of this component is running.
  void destroyRoutineFrames();

  // Calls fn after `seconds` of scaled time, unless cancelled or this component is gone.
  void Invoke(std::function<void()> fn, float seconds);
  // Calls a method registered by name (see ComponentRegistry) after `seconds`.
  void Invoke(const std::string& method, float seconds);
  void CancelInvoke();
  bool IsInvoking() const;

  // A copy of this component for Instantiate of a live object; nullptr when it can't be copied.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }
  // Reads this component's fields from a template document.
  virtual void readFields(const FieldReader& fields);
  // After a live copy: point references to nodes of the original subtree at their copies.
  virtual void remapReferences(const CloneMap&) {}

  // Frame calls. Public so engine tests and owners can drive them; the scene is the caller.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  // Only the cameras, lights and mesh renderers of the render library.
  explicit Component(RenderRole role) : renderRole_(role) {}
  // Components that never need frame calls (transforms, pure data) say so, to stay off the lists.
  virtual bool wantsFrameCalls() const { return true; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  RenderRole renderRole_ = RenderRole::None;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableDelivered_ = false;  // OnEnable was called and OnDisable not yet
  bool started_ = false;
  bool onUpdateList_ = false;
  bool hasRoutines_ = false;
  std::vector<RoutineSlot> routines_;
  uint32_t nextRoutineId_ = 1;
};

// Gives a component a clone() through its copy constructor.
#define ENGINE_CLONEABLE(Type) \
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Type>(*this); }

}  // namespace engine
