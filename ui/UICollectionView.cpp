/*
 * Turns pointer drags, taps, key steps and layout changes into one fractional CurrentIndex, which
 * is stored on the active layout rather than on the view. Whatever changes the index or the data
 * sets Dirty, and the next Update passes data and cells to the layout once. A drag goes from None
 * through Starting to Dragging, and StopDrag brings it back to None on a whole index. Input must
 * be set for drags and keys to have any effect.
 */
#include "ui/UICollectionView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/render/Input.h"
#include "engine/ui/UiSystem.h"
#include "ui/FlowLayouts.h"
#include "ui/QuadCell.h"
#include "ui/TestFlows.h"

std::function<void(iCollectionViewCell*)> UICollectionView::clickHandler() {
  // Cells keep the handler while they wait in the pool's scene-wide lists: it must not
  // outlive the view.
  return [view = engine::Handle<UICollectionView>(this)](iCollectionViewCell* sender) {
    if (UICollectionView* v = view.get()) v->OnCellClickEvent(sender);
  };
}

void UICollectionView::Start() {
  m_prevLayout = m_layout;
  if (iCollectionViewCell* cell = m_cell.get(); cell && m_layout) {
    m_layout->RegisterCell(cell, clickHandler());
    // The other layouts on the same object get the cell too, so m_layout can later be pointed at
    // one of them directly, without SetLayout.
    for (CollectionViewLayout* other : m_layout->gameObject()->GetComponents<CollectionViewLayout>())
      if (other != m_layout.get()) other->RegisterCell(cell, clickHandler());
  }
  m_cells.clear();
}

void UICollectionView::Update() {
  // Dragging comes before the layout pass, so the cells show this frame's movement.
  if (m_dragEnabled) drag();
  // Catches a plain assignment to m_layout as well as SetLayout, which leaves the old layout in
  // m_prevLayout. The index is carried over so that the same item stays current.
  if (m_layout != m_prevLayout) {
    if (CollectionViewLayout* now = m_layout.get()) {
      now->InstantLayout = true;
      if (CollectionViewLayout* before = m_prevLayout.get()) now->CurrentIndex = before->CurrentIndex;
    }
    m_prevLayout = m_layout;
    Dirty = true;
  }
  // Dirty is cleared only after a layout has run, so data set while there is no layout is placed
  // once one arrives.
  if (CollectionViewLayout* layout = m_layout.get(); layout && (Dirty || layout->RequiresRelayout)) {
    layout->Layout(m_data, m_cells, m_dragState == DragState::Dragging);
    Dirty = false;
  }
}

void UICollectionView::SetData(CollectionData data) {
  m_data = std::move(data);
  Dirty = true;
  if (m_layout) m_layout->InstantLayout = true;
}

void UICollectionView::SetLayout(CollectionViewLayout* layout) {
  if (!layout) return;
  if (iCollectionViewCell* cell = m_cell.get()) layout->RegisterCell(cell, clickHandler());
  if (CollectionViewLayout* current = m_layout.get()) layout->CurrentIndex = current->CurrentIndex;
  m_prevLayout = m_layout;
  m_layout = layout;
  Dirty = true;
  layout->InstantLayout = true;
}

void UICollectionView::StepLeft() {
  CollectionViewLayout* layout = m_layout.get();
  if (!layout) return;
  if (layout->CurrentIndex > 0)
    layout->CurrentIndex -= 1;
  else if (wraps() && count() > 0)
    layout->CurrentIndex = static_cast<float>(count() - 1);
  else
    return;
  Dirty = true;
}

// With an empty list count() - 1 is -1, so an index of 0 fails both tests and nothing changes.
void UICollectionView::StepRight() {
  CollectionViewLayout* layout = m_layout.get();
  if (!layout) return;
  if (layout->CurrentIndex < static_cast<float>(count() - 1))
    layout->CurrentIndex += 1;
  else if (wraps() && count() > 0)
    layout->CurrentIndex = 0;
  else
    return;
  Dirty = true;
}

// Update does not call this. A press is a key that is down now but was up at the previous call, so
// the caller should run it once per frame.
void UICollectionView::KeyboardInput() {
  const bool left = input && input->key(engine::Key::Left);
  const bool right = input && input->key(engine::Key::Right);
  const bool leftPressed = left && !keysBefore_[0], rightPressed = right && !keysBefore_[1];
  // Stored before the early return, so a key already held while the list was empty does not count
  // as a new press when data arrives.
  keysBefore_[0] = left;
  keysBefore_[1] = right;
  if (!m_layout || m_data.empty()) return;
  if (rightPressed) StepRight();
  if (leftPressed) StepLeft();
}

void UICollectionView::OnCellClickEvent(iCollectionViewCell* sender) {
  // A tap may arrive while the state is still Starting, since a press on the drag plane enters it
  // at once; only a real drag suppresses selection.
  if (!m_tapSelectEnabled || m_dragState == DragState::Dragging) return;
  if (!sender || !m_layout) return;
  const int index = sender->Index;  // StopDrag leaves the cell alone, but read it first anyway
  StopDrag();
  m_layout->CurrentIndex = static_cast<float>(index);
  Dirty = true;
}

void UICollectionView::StopDrag() {
  m_dragState = DragState::None;
  ctype = CheckType::None;
  m_totalDrag = {};
  m_lastScreenPos = {};
  Dirty = true;
  CollectionViewLayout* layout = m_layout.get();
  if (!layout) return;
  // Rounding comes before wrapping because it can leave the range: with 5 wrapping items, 4.6
  // rounds to 5 and then becomes 0.
  layout->CurrentIndex = static_cast<float>(roundHalfEven(layout->CurrentIndex));
  layout->rollingIndex = static_cast<float>(roundHalfEven(layout->rollingIndex));
  const float n = static_cast<float>(count());
  if (wraps() && n > 0) {
    if (layout->CurrentIndex < 0)
      layout->CurrentIndex += n;
    else if (layout->CurrentIndex >= n)
      layout->CurrentIndex -= n;
  } else {
    // Without wrapping, drag() lets the index run past either end, and this brings it back: -0.8
    // rounds to -1 and ends at 0. The inner max keeps the upper bound from falling below 0 for an
    // empty list.
    layout->CurrentIndex = std::clamp(layout->CurrentIndex, 0.0f, std::max(0.0f, n - 1));
  }
}

bool UICollectionView::pressOnDragPlane(engine::Vector2 at) const {
  engine::GameObject* plane = m_dragPlane.get();
  engine::ui::UiSystem* ui = engine::ui::UiSystem::of(*this);
  if (!plane || !ui) return false;
  // The plane counts anywhere in the hit list, so a drag can also begin where something else is
  // hit first.
  for (const engine::ui::RaycastResult& hit : ui->RaycastAll(at))
    if (hit.gameObject == plane) return true;
  return false;
}

void UICollectionView::drag() {
  CollectionViewLayout* layout = m_layout.get();
  if (!layout || m_data.empty() || !input) return;
  if (m_dragState == DragState::None) {
    if (input->pointerDown && pressOnDragPlane(input->pointerPosition)) {
      m_dragState = DragState::Starting;
      m_totalDrag = {};
      m_lastScreenPos = input->pointerPosition;
      ctype = CheckType::Mouse;
    }
    return;
  }
  if (!input->pointerHeld) {
    StopDrag();
    return;
  }
  engine::ui::UiSystem* ui = engine::ui::UiSystem::of(*this);
  // The sizes are at least 1, which keeps the divisions below from dividing by zero.
  const float width = ui ? static_cast<float>(std::max(1, ui->screenWidth())) : 1080.0f;
  const float height = ui ? static_cast<float>(std::max(1, ui->screenHeight())) : 1920.0f;
  const engine::Vector2 at = input->pointerPosition;
  // Last minus current makes a move to the left positive. On a 1080 wide screen, 108 pixels left
  // give 0.1, while 540 give 0.5 and are cut to 0.2 by the default limit. m_maxDragAmount must not
  // be negative, or the clamp bounds would be reversed.
  const float dx = std::clamp((m_lastScreenPos.x - at.x) / width, -m_maxDragAmount, m_maxDragAmount);
  const float dy = std::clamp((m_lastScreenPos.y - at.y) / height, -m_maxDragAmount, m_maxDragAmount);
  if (m_dragState == DragState::Starting) {
    // Absolute values add up, so moving back and forth also reaches the threshold. Movement before
    // that is only counted; the frame that crosses it goes on to move the index.
    m_totalDrag.x += std::fabs(dx);
    m_totalDrag.y += std::fabs(dy);
    if (m_totalDrag.x >= m_minDragAmount || m_totalDrag.y >= m_minDragAmount) {
      m_dragState = DragState::Dragging;
    } else {
      m_lastScreenPos = at;
      return;
    }
  }
  // The layout's dragDir decides how much each screen axis contributes: with (1, 0) and speed 1, a
  // dx of 0.1 advances the index by 0.1.
  const float step = (dx * layout->dragDir.x + dy * layout->dragDir.y) * m_dragSpeed;
  layout->CurrentIndex += step;
  // rollingIndex takes the same step but is not wrapped below, so it keeps counting across the
  // ends of the list.
  layout->rollingIndex += step;
  const float n = static_cast<float>(count());
  if (wraps()) {
    if (layout->CurrentIndex < 0)
      layout->CurrentIndex += n;
    else if (layout->CurrentIndex >= n)
      layout->CurrentIndex -= n;
  }
  Dirty = true;  // every held frame: the cells follow the index frame by frame
  m_lastScreenPos = at;
}

void UICollectionView::readFields(const engine::FieldReader& fields) {
  if (engine::GameObject* cell = fields.has("m_cell") ? fields.node("m_cell") : nullptr)
    m_cell = cell->GetComponent<iCollectionViewCell>();
  if (engine::GameObject* layout = fields.has("m_layout") ? fields.node("m_layout") : nullptr)
    m_layout = layout->GetComponent<CollectionViewLayout>();
  // Unlike the two handles above, which keep their value when no node is found, a present field
  // always replaces this one.
  if (fields.has("m_dragPlane")) m_dragPlane = fields.node("m_dragPlane");
  m_tapSelectEnabled = fields.boolean("m_tapSelectEnabled", m_tapSelectEnabled);
  m_dragEnabled = fields.boolean("m_dragEnabled", m_dragEnabled);
  m_dragSpeed = fields.number("m_dragSpeed", m_dragSpeed);
  m_minDragAmount = fields.number("m_minDragAmount", m_minDragAmount);
  m_maxDragAmount = fields.number("m_maxDragAmount", m_maxDragAmount);
}

void registerCollectionViewComponents(engine::ComponentRegistry& registry) {
  registry.add<UICollectionView>("UICollectionView");
  registry.add<CarouselFlowLayout>("CarouselFlowLayout");
  registry.add<CoverFlowLayout>("CoverFlowLayout");
  registry.add<DepthFlowLayout>("DepthFlowLayout");
  registry.add<MessyPaperFlowLayout>("MessyPaperFlowLayout");
  registry.add<SkillFlowLayout>("SkillFlowLayout");
  registry.add<QuadCell>("QuadCell");
  registry.add<TestFlows>("TestFlows");
}
