#pragma once
// The kicked trash can: a trash can whose hits show their own effect, whose heading's z part
// is stretched by 1.414213 after every bounce, and which throws two small cans on each of its
// first three bounces (so at most six). The small can, `kickedtrashcansub`, stretches its
// heading the same way and throws nothing.

#include <memory>

#include "skills/trashcan.h"

class kickedtrashcan : public trashcan {
 public:
  static constexpr int kThrowingBounces = 3;
  static constexpr int kCansPerThrow = 2;

  kickedtrashcan() { filename = "KickedTrashCan"; }

  int bounceCount = 0;

 protected:
  void onBounce() override;
  std::string_view contactEffect() const override;

 private:
  void throwSmallCan();
};

class kickedtrashcansub : public trashcan {
 public:
  kickedtrashcansub() { filename = "KickedTrashcan_ projectile1"; }

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;

 protected:
  void onBounce() override;
  std::string_view contactEffect() const override;
};

// The stretch every kicked can's bounce gives the heading's z part.
float kickedCanStretch();
