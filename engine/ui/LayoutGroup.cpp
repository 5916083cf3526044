/*
 * Sizes and positions UI objects in one walk from the top of a tree down. At each node
 * layoutNode() lets a ContentSizeFitter set the node's own size, then lets a layout group place
 * the children inside it, and only then descends. Sizes are asked for in the other direction:
 * PreferredSize() of a node with a group asks that group, which may ask its children in turn.
 * Groups write through place(), which leaves unchanged children alone, so a steady screen costs
 * little.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// What the layout reads of one object, found in one pass over its components: type checks
// are the expensive part of laying out a long list.
struct LayoutParts {
  LayoutElement* element = nullptr;
  LayoutGroup* group = nullptr;
  Label* label = nullptr;
  Image* image = nullptr;
};

LayoutParts partsOf(GameObject* go) {
  LayoutParts p;
  for (const auto& comp : go->components()) {
    Component* c = comp.get();
    // The transform is itself in the component list; skipping it saves the casts below.
    if (c->isDestroyed() || !c->enabled() || c == go->transform()) continue;
    // Labels and images are both graphics, so one failed cast here rules out both. The first
    // enabled component of each kind wins.
    if (auto* g = dynamic_cast<Graphic*>(c)) {
      if (!p.label) p.label = dynamic_cast<Label*>(g);
      if (!p.image) p.image = dynamic_cast<Image*>(g);
    } else if (auto* e = dynamic_cast<LayoutElement*>(c)) {
      if (!p.element) p.element = e;
    } else if (auto* lg = dynamic_cast<LayoutGroup*>(c)) {
      if (!p.group) p.group = lg;
    }
  }
  return p;
}

LayoutElement* elementOf(GameObject* go) {
  LayoutElement* e = go->GetComponent<LayoutElement>();
  return e && e->enabled() ? e : nullptr;
}

float minOf(const LayoutParts& p, int axis) {
  // A negative value on a LayoutElement means not set and falls through to the group; zero is a
  // real minimum.
  if (p.element) {
    float v = axis == 0 ? p.element->minWidth : p.element->minHeight;
    if (v >= 0) return v;
  }
  return p.group ? p.group->minSize(axis) : 0.0f;
}

constexpr std::pair<std::string_view, FitMode> kFitNames[] = {{"Unconstrained", FitMode::Unconstrained},
                                                              {"MinSize", FitMode::MinSize},
                                                              {"PreferredSize", FitMode::PreferredSize}};

}  // namespace

void LayoutElement::readFields(const FieldReader& f) {
  ignoreLayout = f.boolean("ignoreLayout", ignoreLayout);
  minWidth = f.number("minWidth", minWidth);
  minHeight = f.number("minHeight", minHeight);
  preferredWidth = f.number("preferredWidth", preferredWidth);
  preferredHeight = f.number("preferredHeight", preferredHeight);
  flexibleWidth = f.number("flexibleWidth", flexibleWidth);
  flexibleHeight = f.number("flexibleHeight", flexibleHeight);
}

float MinSize(GameObject* go, int axis) { return minOf(partsOf(go), axis); }

float PreferredSize(GameObject* go, int axis) {
  LayoutParts p = partsOf(go);
  float pref = 0;
  // The first source that applies decides: an explicit element value, then the group, the label,
  // and last the sprite's size. An object with a group and a label is therefore measured by its
  // group.
  if (p.element && (axis == 0 ? p.element->preferredWidth : p.element->preferredHeight) >= 0) {
    pref = axis == 0 ? p.element->preferredWidth : p.element->preferredHeight;
  } else if (p.group) {
    pref = p.group->preferredSize(axis);
  } else if (p.label) {
    pref = axis == 0 ? p.label->preferredWidth() : p.label->preferredHeight();
  } else if (p.image && p.image->sprite()) {
    pref = p.image->nativeSize()[axis];
  }
  // The minimum is a floor even under an explicit preferred size: preferred 50 with minimum 80
  // gives 80.
  return std::max(pref, minOf(p, axis));
}

float FlexibleSize(GameObject* go, int axis) {
  if (LayoutElement* e = elementOf(go)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

LayoutRoles::Role LayoutRoles::of(const Component& c) {
  // typeid of a polymorphic reference gives the object's actual type, so the casts below run once
  // per type and later lookups only compare addresses.
  const std::type_info* type = &typeid(c);
  for (const auto& [t, role] : known_)
    if (t == type) return role;
  // Graphics are never laid out as groups; most components are one.
  Role role = dynamic_cast<const Graphic*>(&c)              ? Role::None
              : dynamic_cast<const ContentSizeFitter*>(&c) ? Role::Fitter
              : dynamic_cast<const LayoutGroup*>(&c)       ? Role::Group
                                                           : Role::None;
  known_.emplace_back(type, role);
  return role;
}

namespace {

// `parent` is the rectangle of go's parent as the pass left it: nothing below a node changes
// the node's size, so it is handed down rather than found again by walking up from each node.
void layoutNode(GameObject* go, const Rect& parent, LayoutRoles& roles) {
  // An inactive node ends the walk for its whole subtree.
  if (!go->activeInHierarchy()) return;
  RectTransform* rt = RectTransform::of(go);
  // The parent has already been arranged by now, so this picks up the place it assigned.
  if (rt) rt->syncLocalPosition(parent);
  // One pass over the components; most nodes have neither.
  ContentSizeFitter* fitter = nullptr;
  LayoutGroup* group = nullptr;
  for (const auto& c : go->components()) {
    if (c->isDestroyed() || !c->enabled() || c.get() == go->transform()) continue;
    switch (roles.of(*c)) {
      case LayoutRoles::Role::Fitter:
        // The static cast holds because the role was found by a dynamic cast on this same type.
        if (!fitter) fitter = static_cast<ContentSizeFitter*>(c.get());
        break;
      case LayoutRoles::Role::Group:
        if (!group) group = static_cast<LayoutGroup*>(c.get());
        break;
      case LayoutRoles::Role::None:
        break;
    }
  }
  // The fitter goes first because the group divides up the size it sets. The node's rectangle is
  // taken after it for the same reason, and children are visited last, once they have been placed.
  if (fitter) fitter->Apply();
  if (group) group->Arrange();
  Rect own = rt ? rt->rectIn(parent) : Rect();
  // Index loop: nothing here adds children, but stay safe if a callback ever does.
  for (int i = 0; i < go->childCount(); ++i) layoutNode(go->child(i), own, roles);
}

}  // namespace

void layoutTree(GameObject* go, LayoutRoles& roles) {
  RectTransform* parent = RectTransform::of(go->parent());
  // A root whose parent has no RectTransform is laid out against a default Rect.
  layoutNode(go, parent ? parent->rect() : Rect(), roles);
}

void LayoutGroup::Awake() { RectTransform::ensure(gameObject()); }

void LayoutGroup::readFields(const FieldReader& f) {
  Vector4 p = f.vector4("padding", {padding.left, padding.right, padding.top, padding.bottom});
  padding = {p.x, p.y, p.z, p.w};
  childAlignment = f.choice("childAlignment", kTextAnchorNames, childAlignment);
}

const std::vector<RectTransform*>& LayoutGroup::layoutChildren() const {
  // Returns a buffer owned by this group and refilled by each call, so the reference must not be
  // kept across a change of children. Nested groups have their own buffers, which lets a caller
  // loop over it while measuring them.
  std::vector<RectTransform*>& out = children_;
  out.clear();
  for (const auto& c : gameObject()->children()) {
    // Hidden children and those that ask to be ignored take up no room and no spacing.
    if (c->isDestroyed() || !c->activeSelf()) continue;
    if (LayoutElement* e = elementOf(c.get()); e && e->ignoreLayout) continue;
    if (RectTransform* rt = RectTransform::of(c.get())) out.push_back(rt);
  }
  return out;
}

void LayoutGroup::place(RectTransform* child, int axis, float pos, float size) {
  Vector2 amin = child->anchorMin(), amax = child->anchorMax();
  // Both anchors go to the left edge, or to the top for the vertical axis, so sizeDelta is the
  // size itself. The other axis keeps its values.
  amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
  Vector2 d = child->sizeDelta();
  d[axis] = size;
  Vector2 p = child->anchoredPosition();
  // pos runs right from the left edge or down from the top, while anchored y points up. A child 40
  // high at pos 10 with pivot y 0.5 gets -10 - 20 = -30.
  p[axis] = axis == 0 ? pos + size * child->pivot().x : -pos - size * (1.0f - child->pivot().y);
  // A child already in place (every frame of a steady screen) is left as it is; the pass
  // brings its position up to date when it reaches it.
  if (amin == child->anchorMin() && amax == child->anchorMax() && d == child->sizeDelta() &&
      p == child->anchoredPosition())
    return;
  child->setAnchors(amin, amax);
  child->setSizeDelta(d);
  child->setAnchoredPosition(p);
}

float LayoutGroup::alignment(int axis) const {
  // The anchor's value is read as three rows of three: 5 gives 5 % 3 = 2, so 1.0 across, and 5 / 3
  // = 1, so 0.5 down.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float BoxLayoutGroup::childSize(RectTransform* child, int axis) const {
  // A size the group does not control is the child's present one; otherwise the child's content
  // decides, recursing into nested groups.
  return control(axis) ? PreferredSize(child->gameObject(), axis) : child->rect().size()[axis];
}

float BoxLayoutGroup::preferredSize(int axis) {
  const auto& children = layoutChildren();
  float total = 0;
  int main = vertical_ ? 1 : 0;
  for (RectTransform* c : children) {
    float s = childSize(c, axis);
    // Sizes add up along the box's direction; across it the largest child counts. Children of 100
    // and 50 in a row with spacing 10 want 160 plus padding.
    total = axis == main ? total + s : std::max(total, s);
  }
  if (axis == main && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + paddingTotal(axis);
}

void BoxLayoutGroup::Arrange() {
  // Width must come first: a wrapped label's preferred height is measured at the width this pass
  // gives it.
  arrangeAxis(0);
  arrangeAxis(1);
}

void BoxLayoutGroup::arrangeAxis(int axis) {
  RectTransform* self = RectTransform::of(gameObject());
  if (!self) return;
  const auto& children = layoutChildren();
  if (children.empty()) return;
  float available = self->rect().size()[axis] - paddingTotal(axis);
  float align = alignment(axis);
  if (axis != (vertical_ ? 1 : 0)) {
    for (RectTransform* c : children) {
      float size = childSize(c, axis);
      // Across the box, a controlled child fills the room or is held to it. An uncontrolled one
      // keeps its size even if it sticks out.
      if (control(axis)) size = expand(axis) ? available : std::min(size, std::max(available, 0.0f));
      // For a child that is too large the offset turns negative: 140 in a room of 100, aligned
      // 0.5, starts 20 before the padding edge, so it overhangs evenly.
      place(c, axis, paddingStart(axis) + (available - size) * align, size);
    }
    return;
  }
  std::vector<float>& sizes = sizes_;
  sizes.clear();
  float total = spacing * static_cast<float>(children.size() - 1), flexible = 0;
  for (RectTransform* c : children) {
    sizes.push_back(childSize(c, axis));
    total += sizes.back();
    // The weight must be worked out exactly as in the sharing loop below, or the shares would not
    // add up to the spare room. Forced expansion raises a weight to at least 1.
    flexible +=
        control(axis) ? std::max(FlexibleSize(c->gameObject(), axis), expand(axis) ? 1.0f : 0.0f) : 0.0f;
  }
  // Children that do not fit are not shrunk; they start at the padding and run past the far end.
  float extra = std::max(available - total, 0.0f);
  float pos = paddingStart(axis);
  float slotExtra = 0;
  if (control(axis) && flexible > 0) {
    for (size_t i = 0; i < children.size(); ++i) {
      float f = std::max(FlexibleSize(children[i]->gameObject(), axis), expand(axis) ? 1.0f : 0.0f);
      // Room 300, children 100 and 50, spacing 10: 140 is spare. Weights 1 and 3 give 35 and 105,
      // so the sizes become 135 and 155 and fill the room exactly.
      sizes[i] += extra * f / flexible;
    }
  } else if (!control(axis) && expand(axis)) {
    // The group may not resize the children, so their slots grow instead. With 140 spare and two
    // children each slot gains 70, and alignment places the child within it.
    slotExtra = extra / static_cast<float>(children.size());
  } else {
    // Nothing takes the spare room, so the row moves as one block.
    pos += extra * align;
  }
  for (size_t i = 0; i < children.size(); ++i) {
    place(children[i], axis, pos + slotExtra * align, sizes[i]);
    pos += sizes[i] + slotExtra + spacing;
  }
}

void BoxLayoutGroup::readFields(const FieldReader& f) {
  LayoutGroup::readFields(f);
  spacing = f.number("spacing", spacing);
  childControlWidth = f.boolean("childControlWidth", childControlWidth);
  childControlHeight = f.boolean("childControlHeight", childControlHeight);
  childForceExpandWidth = f.boolean("childForceExpandWidth", childForceExpandWidth);
  childForceExpandHeight = f.boolean("childForceExpandHeight", childForceExpandHeight);
}

namespace {

// How many cells of `step` fit along `span`, from 1 to n: a tiny cell from data must not
// make a count no int can hold.
int cellsThatFit(float span, float spacing, float step, int n) {
  // One spacing is added to the span because the last cell needs no gap after it: span 320, cells
  // of 100, spacing 10 gives 330 / 110 = 3. The small addition keeps rounding from losing a cell
  // that fits exactly.
  float fit = step > 0 ? std::floor((span + spacing + 0.001f) / step) : 1;
  // Written as a negation so that NaN also ends up as 1.
  if (!(fit >= 1)) return 1;
  // Compared as floats before the cast, since converting a value too large for int is undefined.
  return fit >= static_cast<float>(n) ? std::max(n, 1) : static_cast<int>(fit);
}

}  // namespace

void GridLayoutGroup::gridShape(int n, int& columns, int& rows) const {
  int count = std::max(constraintCount, 1);
  if (constraint == GridConstraint::FixedColumnCount) {
    columns = count;
  } else if (constraint == GridConstraint::FixedRowCount) {
    // Seven children in three rows: 6 / 3 + 1 = 3 columns.
    columns = n > 0 ? (n - 1) / count + 1 : 1;  // rounded up without overflow for a huge count
  } else {
    RectTransform* self = RectTransform::of(gameObject());
    float width = self ? self->rect().width - padding.left - padding.right : 0;
    float step = cellSize.x + spacing.x;
    // A cell wider than the group still gets a column of its own.
    columns = cellsThatFit(width, spacing.x, step, n);
  }
  // There are never more columns than children, which also keeps the sum on the next line small
  // when the constraint is huge. An empty grid still counts as one by one.
  columns = std::max(1, std::min(columns, std::max(n, 1)));
  rows = std::max(1, (n + columns - 1) / columns);
  if (constraint == GridConstraint::FixedRowCount) rows = std::max(rows, 1);
}

float GridLayoutGroup::preferredSize(int axis) {
  int n = static_cast<int>(layoutChildren().size());
  int columns = 1, rows = 1;
  if (axis == 0) {
    // A flexible grid cannot derive its preferred width from its present width, so it asks for a
    // roughly square shape: seven children give ceil(2.65) = 3 columns. The height below does use
    // the present width.
    if (constraint == GridConstraint::Flexible)
      columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    else
      gridShape(n, columns, rows);
    return padding.left + padding.right + columns * cellSize.x + (columns - 1) * spacing.x;
  }
  gridShape(n, columns, rows);
  return padding.top + padding.bottom + rows * cellSize.y + (rows - 1) * spacing.y;
}

void GridLayoutGroup::Arrange() {
  RectTransform* self = RectTransform::of(gameObject());
  if (!self) return;
  const auto& children = layoutChildren();
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  int columns = 1, rows = 1;
  gridShape(n, columns, rows);
  // Here the row count leads and the columns follow from it, replacing gridShape()'s result. Seven
  // children with room for three rows need (7 + 2) / 3 = 3 columns. A fixed column count keeps the
  // shape it has.
  if (startAxis == GridAxis::Vertical && constraint != GridConstraint::FixedColumnCount) {
    // Filling columns first: as many rows as fit, unless the row count is fixed.
    if (constraint == GridConstraint::FixedRowCount) {
      rows = std::max(constraintCount, 1);
    } else {
      float height = self->rect().height - padding.top - padding.bottom;
      float step = cellSize.y + spacing.y;
      rows = cellsThatFit(height, spacing.y, step, n);
    }
    // At most one row per child, so alignment works on a block without empty rows.
    rows = std::min(rows, n);
    columns = (n + rows - 1) / rows;
  }
  Rect r = self->rect();
  float blockW = columns * cellSize.x + (columns - 1) * spacing.x;
  float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  // The whole block is aligned in the padded area; if it is larger than that area the offset is
  // negative and it overhangs.
  float x0 = padding.left + (r.width - padding.left - padding.right - blockW) * alignment(0);
  float y0 = padding.top + (r.height - padding.top - padding.bottom - blockH) * alignment(1);
  for (int i = 0; i < n; ++i) {
    // Horizontal filling runs along rows, vertical down columns: with three rows, child 4 lands in
    // column 1, row 1.
    int col = startAxis == GridAxis::Horizontal ? i % columns : i / rows;
    int row = startAxis == GridAxis::Horizontal ? i / columns : i % rows;
    place(children[i], 0, x0 + col * (cellSize.x + spacing.x), cellSize.x);
    place(children[i], 1, y0 + row * (cellSize.y + spacing.y), cellSize.y);
  }
}

void GridLayoutGroup::readFields(const FieldReader& f) {
  LayoutGroup::readFields(f);
  cellSize = f.vector2("cellSize", cellSize);
  spacing = f.vector2("spacing", spacing);
  startAxis = f.choice("startAxis", {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}},
                       startAxis);
  constraint = f.choice("constraint",
                        {{"Flexible", GridConstraint::Flexible},
                         {"FixedColumnCount", GridConstraint::FixedColumnCount},
                         {"FixedRowCount", GridConstraint::FixedRowCount}},
                        constraint);
  constraintCount = f.integer("constraintCount", constraintCount);
}

void ContentSizeFitter::Apply() {
  RectTransform* rt = RectTransform::of(gameObject());
  if (!rt) return;
  FitMode modes[2] = {horizontalFit, verticalFit};
  // Width is applied before height is measured, so that text wraps at its new width first.
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    float size =
        modes[axis] == FitMode::MinSize ? MinSize(gameObject(), axis) : PreferredSize(gameObject(), axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
  }
}

void ContentSizeFitter::readFields(const FieldReader& f) {
  horizontalFit = f.choice("horizontalFit", kFitNames, horizontalFit);
  verticalFit = f.choice("verticalFit", kFitNames, verticalFit);
}

}  // namespace engine::ui
