#include "engine/core/Object.h"

namespace engine {

Object::~Object() {
  if (life_) {
    life_->target = nullptr;
    life_->destroyed = true;
  }
}

const std::shared_ptr<ObjectLife>& Object::life() {
  if (!life_) {
    life_ = std::make_shared<ObjectLife>();
    life_->target = this;
    life_->destroyed = destroyed_;
  }
  return life_;
}

void Object::markDestroyed() {
  destroyed_ = true;
  if (life_) life_->destroyed = true;
}

}  // namespace engine
