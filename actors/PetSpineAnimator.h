#pragma once
// The skeletal renderer with the pet's face (PetSkeleton): the skeleton's events reach
// `onEvent` from inside the frame sample. Released, it stops calling back at once, though its
// skeleton object stays until the end of the frame.
//
//   auto r = std::make_unique<PetSpineAnimator>(engine, "Character/pet");
//   PetSkeleton* face = r.get();
//   return PetRenderer{std::move(r), face};

#include <string>

#include "actors/PetSkeleton.h"
#include "render/SpineAnimator.h"

class PetSpineAnimator final : public SpineAnimator, public PetSkeleton {
 public:
  PetSpineAnimator(engine::Engine& engine, const std::string& file);
  ~PetSpineAnimator() override;

  std::string getClipName(int layer) const override { return SpineAnimator::getClipName(layer); }
  bool isEnd(int layer) const override { return SpineAnimator::isEnd(layer); }
  void setClipLayer(std::string_view clipname, int layer, bool loop) override {
    SpineAnimator::setClipLayer(clipname, layer, loop);
  }
  void SetSkin(const PetSkin& skin) override { SpineAnimator::SetSkin(GetSkin(skin)); }
  void Release() override;

 private:
  int listener_ = 0;
};
