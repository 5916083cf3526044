/*
 * Turns a cell's untyped record into the sprite on its child image; a failed step logs and returns
 * before any sprite is set.
 */
#include "ui/QuadCell.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

void QuadCell::SetData(std::any data) {
  iCollectionViewCell::SetData(data);
  // The pointer form of any_cast gives null on another type instead of throwing.
  const auto* record = std::any_cast<QuadCellData>(&Data);
  if (!record) {
    engine::log::error("QuadCell: the data of item ", Index, " is not a QuadCellData");
    return;
  }
  engine::GameObject* node = gameObject()->Find("Image");
  engine::ui::Image* image = node ? node->GetComponent<engine::ui::Image>() : nullptr;
  if (!image) {
    engine::log::warning("QuadCell: ", gameObject()->name(), " has no child \"Image\" with an image");
    return;
  }
  image->setSprite(record->icon);
}
