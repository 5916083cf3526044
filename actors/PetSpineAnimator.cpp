#include "actors/PetSpineAnimator.h"

PetSpineAnimator::PetSpineAnimator(engine::Engine& engine, const std::string& file) : SpineAnimator(engine) {
  loadAnimations(0, file, nullptr, false);
  if (engine::AnimationState* st = state()) {
    listener_ = st->AddListener([this](const engine::StateEvent& e) {
      if (e.type == engine::StateEvent::Type::Event && onEvent) onEvent(e.name());
    });
  }
}

PetSpineAnimator::~PetSpineAnimator() { Release(); }

void PetSpineAnimator::Release() {
  // The skeleton object outlives this renderer until the frame's end: it must not call back.
  if (engine::AnimationState* st = state()) st->RemoveListener(listener_);
  SpineAnimator::Release();
}
