#pragma once
// The base of a collection view's layouts: which cells live (a window round the current
// index) and where each sits for its offset from the current index. Variants define
// Position, EulerAngle and Scale (FlowLayouts.h).
//
//   layout->CurrentIndex = 3;                   // the item at the centre, fractional while dragging
//   layout->Layout(data, cells, /*dragging=*/false);   // cells made, returned and tweened
//
// Cells are tweened to their places over m_animTime (followed per frame while dragging);
// a cell new to the window, or every cell when InstantLayout is set, is placed at once.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "ui/iCollectionViewCell.h"

using CollectionData = std::vector<std::any>;
using CollectionCells = std::vector<engine::Handle<iCollectionViewCell>>;

class CollectionViewLayout : public engine::Component {
 public:
  ENGINE_CLONEABLE(CollectionViewLayout)

  engine::Vector2 dragDir{1, 0};  // weight of horizontal and vertical drag on the index
  float m_animTime = 1.0f;        // seconds
  int m_maxCells = 16;
  std::string NibInUse;
  std::function<void(iCollectionViewCell* sender)> OnCellClick;
  float CurrentIndex = 0.0f;
  float rollingIndex = 0.0f;  // the drag sum without wrapping
  bool RequiresRelayout = false;
  bool InstantLayout = false;

  virtual int TotalCellsNeeded() const { return m_maxCells; }
  virtual bool IndexWrap() const { return false; }
  virtual void Layout(const CollectionData& data, CollectionCells& cells, bool dragging);
  virtual engine::Vector3 EulerAngle(float offset, int index) const;
  virtual engine::Vector3 Position(float offset, int index) const;
  virtual engine::Vector3 Scale(float offset, int index) const;
  virtual float Alpha(float, int) const { return 1.0f; }
  virtual void PreLayout(const CollectionData&, CollectionCells&, bool) {}
  virtual void PostLayout(const CollectionData&, CollectionCells&, bool) {}

  // The window of live cells round the current index: cells outside it go back to the pool,
  // items inside it without a cell get one.
  void PrepareCells(const CollectionData& data, CollectionCells& cells);
  void RegisterCell(iCollectionViewCell* cell, std::function<void(iCollectionViewCell*)> onCellClick);
  static float Sign(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }

  void readFields(const engine::FieldReader& fields) override;

 private:
  void place(iCollectionViewCell& cell, int count, bool dragging);
};

// Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(float x);
