#pragma once
// A cell of a collection view: the component on each cell object, base of every cell kind.
// Cells come from the CellPoolService by kind name and go back to it when they leave the
// view's window.
//
//   class IconCell : public iCollectionViewCell {
//     std::string NibName() const override { return "IconCell"; }
//     void SetData(std::any data) override { iCollectionViewCell::SetData(data); ...show it... }
//   };
//   cell->OnClickEvent = [](iCollectionViewCell* sender) { ... };   // a tap on the cell
//
// Data objects are std::any: a view shows whatever its cells know how to read.

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class GameObject;
}

class iCollectionViewCell : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(iCollectionViewCell)

  std::function<void(iCollectionViewCell* sender)> OnClickEvent;
  int Index = 0;
  bool Snap = false;             // the next layout places the cell at once
  float FlowIndexOffset = 0.0f;  // its offset from the current index at the last layout
  bool IsActive = false;         // in use, not waiting in the pool
  std::any Data;

  virtual std::string NibName() const { return "iCollectionViewCell"; }
  virtual void SetData(std::any data) { Data = std::move(data); }
  // Back to the pool.
  virtual void OnCellDestroy();
  // Taken from the pool: in use and shown.
  virtual void OnCellReuse();

  // A new copy of this cell's object, beside it; its cell component.
  iCollectionViewCell* CreateCell() const;
  // Active: under the owner's transform when one is given, then OnCellReuse. Inactive: OnCellDestroy.
  void SetActive(bool active, engine::GameObject* owner = nullptr);
  void OnClick();
  void OnPointerClick(engine::ui::PointerEventData& e) override;
};
