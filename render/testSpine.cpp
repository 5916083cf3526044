/*
 * Polls the skeleton's track 0 every frame, looking the component up afresh so that one added
 * later is picked up.
 */
#include "render/testSpine.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

void testSpine::Register(engine::ComponentRegistry& registry) { registry.add<testSpine>("testSpine"); }

void testSpine::readFields(const engine::FieldReader& fields) {
  Component::readFields(fields);
  clipName = fields.text("clipName", clipName);
}

void testSpine::Update() {
  if (clipName.empty()) return;
  auto* anim = gameObject()->GetComponent<engine::SkeletonAnimation>();
  engine::AnimationState* state = anim ? anim->state() : nullptr;
  // Without the completion test the clip would restart every frame and never advance.
  if (state && state->isComplete(0)) state->SetAnimation(0, clipName, true);
}
