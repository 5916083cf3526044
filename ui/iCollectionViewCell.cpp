/*
 * Moves a cell between use in a view and waiting in the pool. Retiring wipes its data, index and
 * click handler, while reuse only marks and shows it, so whoever takes a cell must fill those in
 * again.
 */
#include "ui/iCollectionViewCell.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "ui/CellPoolService.h"

void iCollectionViewCell::OnCellDestroy() {
  IsActive = false;
  Data.reset();
  OnClickEvent = nullptr;
  Index = 0;
  FlowIndexOffset = 0.0f;
  // With no pool service the cell keeps its parent and is only hidden.
  if (CellPoolService* pool = CellPoolService::Instance(scene())) gameObject()->SetParent(pool->gameObject(), false);
  gameObject()->SetActive(false);
}

void iCollectionViewCell::OnCellReuse() {
  IsActive = true;
  gameObject()->SetActive(true);
}

iCollectionViewCell* iCollectionViewCell::CreateCell() const {
  engine::GameObject* copy = engine::Instantiate(*gameObject(), gameObject()->parent());
  iCollectionViewCell* cell = copy ? copy->GetComponent<iCollectionViewCell>() : nullptr;
  // A copy starts without a click handler, whatever the source cell had.
  if (cell) cell->OnClickEvent = nullptr;
  return cell;
}

void iCollectionViewCell::SetActive(bool active, engine::GameObject* owner) {
  if (!active) {
    OnCellDestroy();
    return;
  }
  // Parented before OnCellReuse, so the cell is already under its owner when activated.
  if (owner) gameObject()->SetParent(owner, false);
  OnCellReuse();
}

void iCollectionViewCell::OnClick() {
  // Through a copy: the handler may send this cell back to the pool, which clears it.
  if (auto handler = OnClickEvent) handler(this);
}

void iCollectionViewCell::OnPointerClick(engine::ui::PointerEventData&) { OnClick(); }
