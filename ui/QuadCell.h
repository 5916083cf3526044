#pragma once
// The sample cell kind: shows its record's icon on its child "Image".
//
//   view->SetData({std::any(QuadCell::QuadCellData{icon})});

#include <memory>
#include <string>

#include "ui/iCollectionViewCell.h"

namespace engine::ui {
class Sprite;
}

class QuadCell : public iCollectionViewCell {
 public:
  ENGINE_CLONEABLE(QuadCell)

  struct QuadCellData {
    std::shared_ptr<engine::ui::Sprite> icon;
  };

  int index = 0;  // Index, copied every frame for inspection

  std::string NibName() const override { return "QuadCell"; }
  // Data other than a QuadCellData is logged and shows no icon.
  void SetData(std::any data) override;
  void Update() override { index = Index; }
};
