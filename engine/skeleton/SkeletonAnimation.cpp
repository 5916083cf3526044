/*
 * Drives a skeleton and its animation state, and feeds the resulting mesh to a renderer on the
 * same object. Initialize builds both from shared data; Advance and Refresh then run pose, world
 * transforms, mesh and events in that order, and do nothing while there is no skeleton.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// Skeleton, state, mesh and renderer handle are left out, so the copy never writes into the
// original's mesh. Awake then finds data without a skeleton and builds the copy's own.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : Component(other),
      updateMode(other.updateMode),
      meshSettings(other.meshSettings),
      initialAnimation(other.initialAnimation),
      initialLoop(other.initialLoop),
      initialSkin(other.initialSkin),
      data_(other.data_) {}

SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::Awake() {
  // A component that was already initialized is skipped, since a second Initialize would discard
  // its pose and tracks.
  if (data_ && !skeleton_) Initialize(data_);
}

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
  if (!data) {
    log::warning("SkeletonAnimation on \"", gameObject() ? gameObject()->name() : std::string(),
                 "\": no skeleton data");
    return;
  }
  data_ = std::move(data);
  skeleton_ = std::make_unique<Skeleton>(data_);
  state_ = std::make_unique<AnimationState>(data_);
  state_->SetOwner(gameObject());
  if (!initialSkin.empty()) skeleton_->SetSkin(initialSkin);
  if (!initialAnimation.empty()) state_->SetAnimation(0, initialAnimation, initialLoop);
  // A repeated Initialize keeps the mesh object and the renderer, so holders of the mesh pointer
  // go on seeing the current shape.
  if (!mesh_) mesh_ = std::make_shared<Mesh>(data_->name);
  if (gameObject() && !renderer_) {
    MeshRenderer* r = gameObject()->GetComponent<MeshRenderer>();
    if (!r) r = gameObject()->AddComponent<MeshRenderer>();
    r->castShadows = false;
    renderer_ = Handle<MeshRenderer>(r);
  }
  // The first mesh is the setup pose; the first Advance shows the clips.
  skeleton_->UpdateWorldTransform();
  UpdateMesh();
}

MeshRenderer* SkeletonAnimation::meshRenderer() const { return renderer_.get(); }

void SkeletonAnimation::Advance(float delta) {
  if (!skeleton_) return;
  state_->Update(delta);
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  UpdateMesh();
  // Last: a listener may destroy this object.
  state_->DispatchEvents();
}

void SkeletonAnimation::Refresh() {
  if (!skeleton_) return;
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  UpdateMesh();
  // Events can be waiting even though the clocks stood still: a clip set since the last Apply
  // queues its keys at time 0. As in Advance, no member may be touched after this call.
  state_->DispatchEvents();
}

void SkeletonAnimation::UpdateMesh() {
  builder_.Build(*skeleton_, *mesh_, materials_, meshSettings);
  MeshRenderer* r = renderer_.get();
  // The mesh above is built even without a renderer, so mesh() stays current.
  if (!r) return;
  r->mesh = mesh_;
  r->materials = materials_;
  // A "_Cull" value already in the block wins. Otherwise the block is copied, extended and set
  // back, which keeps its other properties.
  if (!r->propertyBlock().properties.Has("_Cull")) {
    MaterialPropertyBlock block = r->propertyBlock();
    block.SetFloat("_Cull", static_cast<float>(CullMode::Off));
    r->SetPropertyBlock(block);
  }
}

void SkeletonAnimation::Update() {
  if (updateMode == UpdateMode::Auto) Advance(scene().clock().deltaTime());
}

void SkeletonAnimation::readFields(const FieldReader& f) {
  Component::readFields(f);
  // The current values serve as fallbacks, so a template that omits a field leaves it as it was.
  initialAnimation = f.text("animation", initialAnimation);
  initialLoop = f.boolean("loop", initialLoop);
  initialSkin = f.text("skin", initialSkin);
  updateMode =
      f.choice("updateMode", {{"auto", UpdateMode::Auto}, {"manual", UpdateMode::Manual}}, updateMode);
  meshSettings.zSpacing = f.number("zSpacing", meshSettings.zSpacing);
  std::string path = f.text("skeleton");
  if (!path.empty() && f.resources()) {
    // If the load gives null, Awake finds no data and the component stays empty.
    data_ = f.resources()->load<SkeletonData>(path);
    skeleton_.reset();  // Awake builds it from the new data
  }
}

void registerSkeletonComponents(ComponentRegistry& registry) {
  registry.add<SkeletonAnimation>("SkeletonAnimation");
}

}  // namespace engine
