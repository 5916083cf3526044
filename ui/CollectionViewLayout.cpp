/*
 * Keeps a window of live cells round the current index and moves each one to the place a layout
 * variant computes for it. Layout runs in a fixed order: PrepareCells settles which cells exist,
 * PreLayout lets a variant derive values from that finished list, place moves the cells, and
 * PostLayout follows. InstantLayout is read in place, so it is cleared only after the last cell.
 */
#include "ui/CollectionViewLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Tweener.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "ui/CellPoolService.h"

namespace {

constexpr float kCloseEnough = 1e-10f;  // squared distance to a target that needs no move

int wrapIndex(int i, int count) {
  // The % operator keeps the sign of i: with count 5, -1 stays -1 and becomes 4 below. count must
  // not be 0.
  i %= count;
  return i < 0 ? i + count : i;
}

// Squared gap between two Euler rotations, each angle compared the short way round.
float angleGap(engine::Vector3 a, engine::Vector3 b) {
  auto gap = [](float x, float y) {
    // 350 against 10 gives 340, then -20, so the gap counts as 400 and not 115600.
    float d = std::fmod(x - y, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d * d;
  };
  return gap(a.x, b.x) + gap(a.y, b.y) + gap(a.z, b.z);
}

}  // namespace

int roundHalfEven(float x) {
  // floor keeps rest between 0 and 1 for negative input too: -1.5 gives down -2 and rest 0.5, and
  // as -2 is even the result is -2.
  float down = std::floor(x);
  float rest = x - down;
  int whole = static_cast<int>(down);
  if (rest > 0.5f) return whole + 1;
  if (rest < 0.5f) return whole;
  return whole % 2 == 0 ? whole : whole + 1;
}

engine::Vector3 CollectionViewLayout::EulerAngle(float, int) const { return {}; }
engine::Vector3 CollectionViewLayout::Position(float, int) const { return {}; }
engine::Vector3 CollectionViewLayout::Scale(float, int) const { return engine::Vector3::one(); }

void CollectionViewLayout::RegisterCell(iCollectionViewCell* cell,
                                        std::function<void(iCollectionViewCell*)> onCellClick) {
  if (!cell) return;
  if (CellPoolService* pool = CellPoolService::Instance(scene())) pool->RegisterCell(cell);
  // PrepareCells asks the pool for cells by this name. A null click handler leaves the earlier one
  // in place.
  NibInUse = cell->NibName();
  if (onCellClick) OnCellClick = std::move(onCellClick);
}

void CollectionViewLayout::PrepareCells(const CollectionData& data, CollectionCells& cells) {
  // Dead handles go first, because the code below uses the cells without testing them.
  std::erase_if(cells, [](const engine::Handle<iCollectionViewCell>& c) { return !c; });
  const int count = static_cast<int>(data.size());
  if (count == 0) {
    // Nothing to show: a window round an item that does not exist would index past the data.
    for (auto& cell : cells) cell->OnCellDestroy();
    cells.clear();
    return;
  }
  const bool wrap = IndexWrap();
  const int n = std::clamp(TotalCellsNeeded(), 0, count);
  const int centre = roundHalfEven(CurrentIndex);
  // Both ends belong to the window, so n = 4 round centre 10 gives 8 to 12, five cells.
  const int first = centre - n / 2, last = centre + n / 2;
  int start = first, end = last;
  if (wrap) {
    start = wrapIndex(start, count);
    end = wrapIndex(end, count);
  } else {
    // At either end the window slides and keeps its length. With count 10 and n = 4, centre 0
    // gives 0 to 4 and centre 9 gives 5 to 9.
    if (start < 0) start = 0, end = n;
    if (end >= count) start = std::max(0, count - 1 - n), end = count - 1;
  }

  auto inWindow = [&](int index) {
    if (start == end) return true;
    if (start > end) return index >= start || index <= end;  // a window across the wrap
    return index >= start && index <= end;
  };
  // Snap marks the cells made in this pass, so the marks of the last pass must go first.
  for (auto& cell : cells) cell->Snap = false;
  std::erase_if(cells, [&](const engine::Handle<iCollectionViewCell>& cell) {
    if (inWindow(cell->Index)) return false;
    cell->OnCellDestroy();
    return true;
  });

  // When wrapping, the loop runs over unwrapped positions, since wrapped ends such as 8 and 2
  // would give no steps. Two positions can map to one index; the search below then finds the cell
  // just made, so no index gets a second one.
  const int from = wrap ? first : start, to = wrap ? last : end;
  CellPoolService* pool = nullptr;
  for (int position = from; position <= to; ++position) {
    const int index = wrap ? wrapIndex(position, count) : position;
    if (index < 0 || index >= count) continue;
    auto found = std::find_if(cells.begin(), cells.end(), [&](const auto& c) { return c->Index == index; });
    if (found != cells.end()) {
      // A live cell that already has data is not given it again, even if the entry at its index
      // has changed.
      if (!(*found)->Data.has_value()) (*found)->SetData(data[index]);
      continue;
    }
    if (!pool) pool = CellPoolService::Instance(scene());
    iCollectionViewCell* cell = pool ? pool->CreateCell(NibInUse, gameObject()) : nullptr;
    if (!cell) return;  // logged by the pool; this layout step ends here
    cell->transform()->localPosition = {};
    cell->Index = index;
    cell->Snap = true;
    cell->SetData(data[index]);
    cell->OnClickEvent = OnCellClick;
    cells.push_back(cell);
  }
}

void CollectionViewLayout::Layout(const CollectionData& data, CollectionCells& cells, bool dragging) {
  PrepareCells(data, cells);
  PreLayout(data, cells, dragging);
  const int count = static_cast<int>(data.size());
  for (auto& cell : cells)
    if (iCollectionViewCell* c = cell.get()) place(*c, count, dragging);
  PostLayout(data, cells, dragging);
  RequiresRelayout = false;
  InstantLayout = false;
}

void CollectionViewLayout::place(iCollectionViewCell& cell, int count, bool dragging) {
  bool instant = InstantLayout || cell.Snap;
  float offset = static_cast<float>(cell.Index) - CurrentIndex;
  if (IndexWrap() && count > 0) {
    // Takes the shorter way round: with 10 items and CurrentIndex 9, item 0 has offset -9, which
    // becomes 1.
    const float half = static_cast<float>(count / 2);
    if (offset > half)
      offset -= static_cast<float>(count);
    else if (offset < -half)
      offset += static_cast<float>(count);
    // Compares with the offset of the last pass, so it must come before the assignment below. A
    // cell going from 5 to -5 would otherwise glide across the whole view.
    if (std::fabs(cell.FlowIndexOffset - offset) > half) instant = true;  // jumped across the wrap
  }
  cell.FlowIndexOffset = offset;

  const engine::Vector3 position = Position(offset, cell.Index);
  if (auto* canvas = cell.gameObject()->GetComponent<engine::ui::Canvas>()) {
    canvas->overrideSorting = true;  // nearer cells draw on top
    // Orders are whole numbers, so depths 0.2 and 0.4 share order 0.
    canvas->setSortingOrder(roundHalfEven(-position.z));
  }
  const engine::Vector3 targetPosition = position + transform()->localPosition;
  const engine::Vector3 targetRotation = EulerAngle(offset, cell.Index);
  const engine::Vector3 targetScale = Scale(offset, cell.Index);

  engine::GameObject* go = cell.gameObject();
  engine::Transform* t = go->transform();
  const bool move = (t->localPosition - targetPosition).sqrMagnitude() > kCloseEnough;
  const bool turn = angleGap(t->localEulerAngles(), targetRotation) > kCloseEnough;
  const bool grow = (t->localScale - targetScale).sqrMagnitude() > kCloseEnough;
  // Keeps a tween from an earlier pass from moving the cell on after it is placed here.
  if (instant || dragging) engine::Tweener::Stop(go);
  if (instant) {
    if (move) t->localPosition = targetPosition;
    if (turn) t->setLocalEulerAngles(targetRotation);
    if (grow) t->localScale = targetScale;
  } else if (dragging) {
    if (move) engine::Tweener::MoveUpdate(go, targetPosition, m_animTime);
    if (turn) engine::Tweener::RotateUpdate(go, targetRotation, m_animTime);
    if (grow) engine::Tweener::ScaleUpdate(go, targetScale, m_animTime);
  } else {
    if (move) engine::Tweener::MoveTo(go, targetPosition, {.duration = m_animTime});
    if (turn) engine::Tweener::RotateTo(go, targetRotation, {.duration = m_animTime});
    if (grow) engine::Tweener::ScaleTo(go, targetScale, {.duration = m_animTime});
  }
}

void CollectionViewLayout::readFields(const engine::FieldReader& fields) {
  dragDir = fields.vector2("dragDir", dragDir);
  m_animTime = fields.number("m_animTime", m_animTime);
  m_maxCells = fields.integer("m_maxCells", m_maxCells);
  CurrentIndex = fields.number("CurrentIndex", CurrentIndex);
}
