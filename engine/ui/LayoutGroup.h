#pragma once
// Automatic layout: groups that place their children, a fitter that sizes a node to its
// content, and per-child size hints. The UiSystem runs the pass after deferred destroys
// each frame (and before drawing), top-down.
//
//   auto* row = list->AddComponent<HorizontalLayoutGroup>();
//   row->spacing = 8; row->padding = {10, 10, 10, 10};
//   row->childControlWidth = true;          // children get their preferred widths
//   auto* grid = inv->AddComponent<GridLayoutGroup>();
//   grid->cellSize = {200, 200}; grid->constraint = GridConstraint::FixedColumnCount;
//   content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
//   cell->AddComponent<LayoutElement>()->preferredHeight = 120;
//
// Positions run left to right and top to bottom; children are anchored to the group's top
// left corner once placed. Inactive children and ignoreLayout elements are skipped.

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Size hints; a negative value means "not set".
class LayoutElement : public engine::Component {
 public:
  ENGINE_CLONEABLE(LayoutElement)
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
};

// What the layout sees of an object along an axis (0 x, 1 y).
float MinSize(GameObject* go, int axis);
float PreferredSize(GameObject* go, int axis);
float FlexibleSize(GameObject* go, int axis);
// What the layout pass does with a component, learnt once per type: a cast of every component
// in every frame was most of the cost of laying out a steady screen. One per UI system.
class LayoutRoles {
 public:
  enum class Role : uint8_t { None, Fitter, Group };
  Role of(const Component& c);

 private:
  std::vector<std::pair<const std::type_info*, Role>> known_;
};

// Runs fitters and groups below (and at) root, parents first.
void layoutTree(GameObject* root, LayoutRoles& roles);

class LayoutGroup : public engine::Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  virtual float preferredSize(int axis) = 0;
  virtual float minSize(int axis) { return preferredSize(axis); }
  // Places (and may size) the children.
  virtual void Arrange() = 0;
  void Awake() override;
  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
  // The children it lays out; the list is the group's own, valid until its next call.
  const std::vector<RectTransform*>& layoutChildren() const;
  // Places a child along an axis at `pos` from the top-left inner corner, with `size`.
  static void place(RectTransform* child, int axis, float pos, float size);
  float alignment(int axis) const;
  float paddingStart(int axis) const { return axis == 0 ? padding.left : padding.top; }
  float paddingTotal(int axis) const {
    return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  }

 private:
  // Kept from pass to pass, so a steady screen lays out without allocating.
  mutable std::vector<RectTransform*> children_;
};

// Children in one row (horizontal) or one column (vertical).
class BoxLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = true, childForceExpandHeight = true;

  float preferredSize(int axis) override;
  void Arrange() override;
  void readFields(const FieldReader& fields) override;

 protected:
  explicit BoxLayoutGroup(bool vertical) : vertical_(vertical) {}
  bool control(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool expand(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  float childSize(RectTransform* child, int axis) const;
  void arrangeAxis(int axis);

 private:
  bool vertical_;
  std::vector<float> sizes_;
};

class HorizontalLayoutGroup : public BoxLayoutGroup {
 public:
  HorizontalLayoutGroup() : BoxLayoutGroup(false) {}
  ENGINE_CLONEABLE(HorizontalLayoutGroup)
};

class VerticalLayoutGroup : public BoxLayoutGroup {
 public:
  VerticalLayoutGroup() : BoxLayoutGroup(true) {}
  ENGINE_CLONEABLE(VerticalLayoutGroup)
};

enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of one size, filling rows (or columns) in order.
class GridLayoutGroup : public LayoutGroup {
 public:
  ENGINE_CLONEABLE(GridLayoutGroup)
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  // Columns and rows for n children at the current width.
  void gridShape(int n, int& columns, int& rows) const;
  float preferredSize(int axis) override;
  void Arrange() override;
  void readFields(const FieldReader& fields) override;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public engine::Component {
 public:
  ENGINE_CLONEABLE(ContentSizeFitter)
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Apply();
  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
};

}  // namespace engine::ui
