#pragma once
// "Is what I point at still alive?", answered one way everywhere: the owner holds a Lifetime,
// whoever keeps a pointer to it keeps a LifeToken taken from it.
//
//   class Renderer { Lifetime life_; public: LifeToken lifetime() const { return life_.token(); } };
//   LifeToken watch = renderer.lifetime();
//   if (watch.alive()) renderer.RemoveListener(id);   // never touch the renderer once it is gone
//
// The shared record is made the first time a token is asked for, so an owner nobody watches
// pays nothing. end() ends the life early (a destroyed object whose memory stays a while);
// the destructor ends it in any case. Tokens are compared by owner. One thread per owner:
// the flag is not atomic. The records are recycled memory: handles are taken for every
// shot and pickup made in a frame.

#include <memory>

#include "engine/core/BlockRecycler.h"

namespace engine {

class Lifetime;

class LifeToken {
 public:
  LifeToken() = default;  // of nothing: never alive
  bool alive() const { return state_ && *state_; }
  bool gone() const { return !alive(); }
  // Taken from that owner (whether or not it has ended).
  bool isOf(const Lifetime& owner) const;
  void reset() { state_.reset(); }
  friend bool operator==(const LifeToken& a, const LifeToken& b) { return a.state_ == b.state_; }

 private:
  friend class Lifetime;
  explicit LifeToken(std::shared_ptr<const bool> state) : state_(std::move(state)) {}
  std::shared_ptr<const bool> state_;
};

class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() { end(); }
  // A copy of an owner is another owner: it starts a life of its own.
  Lifetime(const Lifetime&) {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  LifeToken token() const {
    if (!state_) state_ = std::allocate_shared<bool>(RecyclingAllocator<bool>{}, !ended_);
    return LifeToken(state_);
  }
  void end() {
    ended_ = true;
    if (state_) *state_ = false;
  }
  bool ended() const { return ended_; }

 private:
  friend class LifeToken;
  mutable std::shared_ptr<bool> state_;
  bool ended_ = false;
};

inline bool LifeToken::isOf(const Lifetime& owner) const { return state_ && state_ == owner.state_; }

}  // namespace engine
