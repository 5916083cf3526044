#pragma once
// A 3D-arranged item browser: a list of data objects shown as a window of cells that an
// exchangeable layout places. Dragging on the drag surface moves a fractional current
// index; the cells follow, and snap to a whole index when the drag ends; a tap centres a cell.
//
//   view->m_cell = prototype;                // an iCollectionViewCell, usually an inactive child
//   view->m_layout = carousel;               // a CollectionViewLayout (FlowLayouts.h)
//   view->m_dragPlane = surface;             // the UI object a drag starts on
//   view->input = &input;                    // the frame's pointer and keys
//   view->SetData({std::any(a), std::any(b)});
//   view->SetLayout(coverFlow);              // takes over the index, places every cell at once
//
// All on the main thread, in the view's Update. Mouse and touch are one pointer here.

#include <any>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Vector2.h"
#include "ui/CollectionViewLayout.h"
#include "ui/iCollectionViewCell.h"

namespace engine {
class ComponentRegistry;
class GameObject;
struct Input;
}  // namespace engine

class UICollectionView : public engine::Component {
 public:
  ENGINE_CLONEABLE(UICollectionView)

  enum class DragState { None = 0, Starting = 1, Dragging = 2 };
  enum class CheckType { None = 0, Mouse = 1, Touch = 2 };

  uint32_t m_inputDragLayer = engine::Layers::Everything;  // kept for layouts; not read here
  engine::Handle<iCollectionViewCell> m_cell;
  engine::Handle<CollectionViewLayout> m_layout;
  bool m_tapSelectEnabled = true;
  bool m_dragEnabled = true;
  float m_dragSpeed = 1;
  float m_minDragAmount = 0.05f;  // fraction of the screen before a press becomes a drag
  float m_maxDragAmount = 0.2f;   // most of the screen counted in one frame
  engine::Handle<engine::GameObject> m_dragPlane;
  DragState m_dragState = DragState::None;
  engine::Vector2 m_lastScreenPos, m_totalDrag;
  bool Dirty = false;
  engine::Handle<CollectionViewLayout> m_prevLayout;
  CollectionData m_data;
  CollectionCells m_cells;
  CheckType ctype = CheckType::None;
  const engine::Input* input = nullptr;

  const CollectionData& Data() const { return m_data; }
  // Stores the list and places every cell at once in the next frame.
  void SetData(CollectionData data);
  void Relayout() { Dirty = true; }
  void SetLayout(CollectionViewLayout* layout);
  void StepLeft();
  void StepRight();
  // The arrow keys pressed this frame step the index.
  void KeyboardInput();
  void OnCellClickEvent(iCollectionViewCell* sender);
  void StopDrag();

  void Start() override;
  void Update() override;
  void readFields(const engine::FieldReader& fields) override;

 private:
  void drag();
  bool pressOnDragPlane(engine::Vector2 at) const;
  int count() const { return static_cast<int>(m_data.size()); }
  bool wraps() const { return m_layout && m_layout->IndexWrap(); }
  std::function<void(iCollectionViewCell*)> clickHandler();

  bool keysBefore_[2] = {};  // left and right held in the last frame
};

// Registers the view, the layouts and the sample cell and driver for layouts.
void registerCollectionViewComponents(engine::ComponentRegistry& registry);
