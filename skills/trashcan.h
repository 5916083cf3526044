#pragma once
// The bouncing trash can: flies along the ground, bounces off barricade walls, off every foe
// it touches (hitting it at each contact) and off the view's edges until its life runs out.
// The wall, contact and view-edge bounces are shared with the other bouncing shots.
//
//   auto can = factory.make("trashcan");   // listed and init'ed as any projectile

#include <optional>
#include <string_view>

#include "engine/core/Vector3.h"
#include "skills/projectile.h"

class barricade;

namespace bounce {
// y to 0, then unit length in x/z; zero when 1e-5 or shorter.
engine::Vector3 flatNormalize(engine::Vector3 v);
// The outward normal of the first solid wall of b (bits 1, 2, 4, 8) that the move prev->next
// crosses from its outer side; nothing when none does.
std::optional<engine::Vector3> wallNormal(engine::Vector3 prev, engine::Vector3 next, const barricade& b);
}  // namespace bounce

class trashcan : public projectile {
 public:
  trashcan() { filename = "trashcan"; }

  bool checkbarricade = false;  // a wall reflected the can this frame

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;
  // The first solid wall of b crossed from outside turns the heading; each class has its own
  // follow-up.
  virtual void Reflect(engine::Vector3 prev, engine::Vector3 next, const barricade& b, float radius);

 protected:
  // The frame's barricade pass; true when a wall reflected.
  bool barricadePass(engine::Vector3 start);
  // Bounces off the view's edges, x first; true per edge bounced (counted).
  int viewBounce();
  void contact(Actor& a, float delta);
  // Runs after each bounce has set the new heading, before its last step (the put-back or
  // the move out) reads it.
  virtual void onBounce() {}
  // The hit effect of a contact.
  virtual std::string_view contactEffect() const;
};
