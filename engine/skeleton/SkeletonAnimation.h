#pragma once
// The component that shows an animated skeleton: skeleton, animation state and the mesh it
// feeds to the MeshRenderer on the same object (added when missing).
//
//   auto* anim = go->AddComponent<SkeletonAnimation>();
//   anim->Initialize(resources.load<SkeletonData>("characters/sample/sample"));
//   anim->updateMode = SkeletonAnimation::UpdateMode::Manual;   // the owner samples it
//   anim->state()->SetAnimation(0, "idle", true);
//   anim->Advance(delta);          // clocks, pose, world transform, mesh, then events
//   Bone* hand = anim->skeleton()->FindBone("hand");
//
// In Auto mode Update advances it by the scaled frame delta. The mesh changes only when it is
// advanced (or Refresh is called). Faces are drawn from both sides ("_Cull" off in the
// renderer's property block) because facing left is a negative x scale; a block set on the
// renderer later keeps working, the next mesh update puts "_Cull" back into it.
// Template fields: "skeleton" (path), "animation", "loop", "skin", "updateMode" ("manual"),
// "zSpacing". Register with registerSkeletonComponents(scene.registry()).

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMeshBuilder.h"

namespace engine {

class ComponentRegistry;
class Mesh;
class MeshRenderer;

class SkeletonAnimation : public Component {
 public:
  enum class UpdateMode { Auto, Manual };

  SkeletonAnimation() = default;
  // A copy shares the data and starts from the setup pose with the same first clip and skin.
  SkeletonAnimation(const SkeletonAnimation& other);
  ~SkeletonAnimation() override;
  ENGINE_CLONEABLE(SkeletonAnimation)

  UpdateMode updateMode = UpdateMode::Auto;
  SkeletonMeshSettings meshSettings;

  // Builds a new skeleton and state from the data (replacing any earlier ones), plays the
  // first clip if one was named, and makes the first mesh. Null data leaves it empty (logged).
  void Initialize(std::shared_ptr<const SkeletonData> data);
  bool valid() const { return skeleton_ != nullptr; }

  // Nothing until Initialize has had data: a missing skeleton file must not crash its users.
  Skeleton* skeleton() { return skeleton_.get(); }
  AnimationState* state() { return state_.get(); }
  const std::shared_ptr<const SkeletonData>& data() const { return data_; }

  // Advances the clocks by `delta`, applies the tracks, updates world transforms and the mesh,
  // then delivers events. Listeners may destroy this object; nothing runs after them.
  void Advance(float delta);
  // Pose and mesh again without moving the clocks (after code changed bones or slots).
  void Refresh();

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  MeshRenderer* meshRenderer() const;

  // The first clip played by Initialize.
  std::string initialAnimation;
  bool initialLoop = true;
  std::string initialSkin;

  void Awake() override;
  void Update() override;
  void readFields(const FieldReader& fields) override;

 private:
  void UpdateMesh();

  std::shared_ptr<const SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::shared_ptr<Mesh> mesh_;
  Handle<MeshRenderer> renderer_;
  SkeletonMeshBuilder builder_;
  std::vector<std::shared_ptr<Material>> materials_;
};

// Names the skeleton's components for templates.
void registerSkeletonComponents(ComponentRegistry& registry);

}  // namespace engine
