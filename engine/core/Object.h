#pragma once
// The base of every engine object (game objects and components): a name, and the
// lifetime that handles watch.
//
// Destroying an object marks it at once (every handle reports "gone"); its memory lives
// until the end of the frame, so code that is still running on it stays safe.

#include <string>

#include "engine/core/Lifetime.h"

namespace engine {

class Object {
 public:
  Object() = default;
  explicit Object(std::string name) : name_(std::move(name)) {}
  virtual ~Object();
  // Copies carry the name only, never the identity.
  Object(const Object& other) : name_(other.name_) {}
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // True once Destroy has been called on it (or an ancestor).
  bool isDestroyed() const { return destroyed_; }

  // Alive until Destroy is called or the memory goes, whichever comes first.
  LifeToken lifetime() const { return life_.token(); }

 protected:
  friend class Scene;
  void markDestroyed();

 private:
  std::string name_;
  Lifetime life_;
  bool destroyed_ = false;
};

}  // namespace engine
