/*
 * Ends an object's life for its handles without freeing it.
 */
#include "engine/core/Object.h"

namespace engine {

Object::~Object() = default;

void Object::markDestroyed() {
  destroyed_ = true;
  life_.end();
}

}  // namespace engine
