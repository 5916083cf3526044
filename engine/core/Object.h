#pragma once
// The base of every engine object (game objects and components): a name, and the
// life record that handles watch.
//
// Destroying an object marks it at once (every handle reports "gone"); its memory lives
// until the end of the frame, so code that is still running on it stays safe.

#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and its handles; outlives the object while handles exist.
struct ObjectLife {
  Object* target = nullptr;  // cleared when the memory goes away
  bool destroyed = false;    // set when Destroy is called
};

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

  // The life record, created the first time a handle asks for it.
  const std::shared_ptr<ObjectLife>& life();

 protected:
  friend class Scene;
  void markDestroyed();

 private:
  std::string name_;
  std::shared_ptr<ObjectLife> life_;
  bool destroyed_ = false;
};

}  // namespace engine
