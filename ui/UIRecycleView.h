#pragma once
// A vertical list on a scroll view that keeps only the rows the visible band needs alive:
// a row leaving the band at one end is moved to the other end and refilled with the next
// item. Generic over the item type; a concrete list derives a row kind and a controller.
//
//   struct Row : UI::UIRecycleViewCell<Item> {
//     void UpdateContent(const Item& item) override { ... }   // fill the row's widgets
//   };
//   auto* list = scrollView->AddComponent<UI::UIRecycleViewController<Item>>();
//   list->cellBase = rowTemplate;        // has a Row, under the scroll view's content
//   list->tableData = items;
//   list->InitializeTableView();         // again after every new tableData
//
// Content coordinates: y grows upward and rows go toward negative y; a row's Top is the y
// of its upper edge. The controller follows the scroll view's value-changed event from its
// Start. Rows are never destroyed, only moved and refilled; a row whose index falls outside
// the items is hidden. Main thread only.

#include <cstddef>
#include <list>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Rect.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Vector2.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace UI {

// The geometry of a row, the same for every item type.
class UIRecycleViewCellBase : public engine::Component {
 public:
  int Index = 0;  // the item shown

  engine::ui::RectTransform* CachedRectTransform() const;
  float Height() const;
  void setHeight(float height);  // keeps the width
  // The row's anchored position plus the local y of its upper (lower) edge; setting one
  // moves the row so that edge lands on the point's y, x unchanged.
  engine::Vector2 Top() const;
  void setTop(engine::Vector2 top);
  engine::Vector2 Bottom() const;
  void setBottom(engine::Vector2 bottom);

 protected:
  bool wantsFrameCalls() const override { return false; }
};

template <class T>
class UIRecycleViewCell : public UIRecycleViewCellBase {
 public:
  virtual void UpdateContent(const T& item) = 0;
};

namespace recycle_detail {
// The scroll view's content rectangle; hiding the template.
engine::ui::RectTransform* contentOf(const engine::GameObject* scrollView);
void hide(engine::GameObject* node);
}  // namespace recycle_detail

template <class T>
class UIRecycleViewController : public engine::Component {
 public:
  using Cell = UIRecycleViewCell<T>;

  std::vector<T> tableData;
  engine::Handle<engine::GameObject> cellBase;  // carries a Cell
  engine::ui::RectOffset padding;               // top and bottom used
  float spacingHeight = 4.0f;
  engine::ui::RectOffset visibleRectPadding;
  std::list<engine::Handle<Cell>> cells;  // live rows, top to bottom
  engine::Rect visibleRect;               // y: the band's top edge; y - height: its bottom
  engine::Vector2 prevScrollPos;
  engine::Vector2 initailSizeDelta;

  virtual engine::ui::RectTransform* CachedRectTransform() const {
    return engine::ui::RectTransform::of(gameObject());
  }

  void Start() override {
    recycle_detail::hide(cellBase.get());
    if (engine::ui::ScrollRect* scroll = CachedScrollRect()) {
      engine::Handle<UIRecycleViewController> self(this);
      scroll->onValueChanged.AddListener([self](engine::Vector2 pos) {
        if (UIRecycleViewController* list = self.get()) list->OnScrollPosChanged(pos);
      });
    }
  }

  // Every row the template's height.
  virtual float GetCellHeightAtIndex(int /*index*/) {
    engine::GameObject* base = cellBase.get();
    engine::ui::RectTransform* rect = base ? engine::ui::RectTransform::of(base) : nullptr;
    return rect ? rect->height() : 0.0f;
  }

  engine::ui::ScrollRect* CachedScrollRect() const {
    return this->gameObject()->template GetComponent<engine::ui::ScrollRect>();
  }

  // Sizes the content for the items and fills the visible band; live rows are refilled in place.
  void InitializeTableView() {
    dropGoneCells();
    UpdateScrollViewSize();
    UpdateVisibleRect();
    if (cells.empty()) {
      float top = -padding.top;
      for (int index = 0; index < count(); ++index) {
        const float h = GetCellHeightAtIndex(index);
        // A row taller than the band that covers it from above to below is visible too.
        const bool covers = top >= visibleRect.y && top - h <= bandBottom();
        if (inBand(top) || inBand(top - h) || covers) {
          if (Cell* cell = CreateCellForIndex(index)) cell->setTop({0, top});
          break;
        }
        top -= h + spacingHeight;
      }
    } else {
      Cell* previous = nullptr;
      for (const engine::Handle<Cell>& handle : cells) {
        Cell* cell = handle.get();
        if (!previous) {
          UpdateCellForIndex(*cell, cell->Index);
        } else {
          UpdateCellForIndex(*cell, previous->Index + 1);
          cell->setTop({previous->Bottom().x, previous->Bottom().y - spacingHeight});
        }
        previous = cell;
      }
    }
    SetFillVisibleRectWithCells();
    // The next scroll's direction is taken against where the rows were just laid out, not
    // against a zero position (which would read a fresh list's first scroll down as up).
    if (engine::ui::ScrollRect* scroll = CachedScrollRect()) prevScrollPos = scroll->normalizedPosition();
  }

  void OnScrollPosChanged(engine::Vector2 scrollPos) {
    dropGoneCells();
    UpdateVisibleRect();
    UpdateCells(scrollPos.y < prevScrollPos.y ? 1 : -1);
    prevScrollPos = scrollPos;
  }

  void UpdateScrollViewSize() {
    engine::ui::RectTransform* content = recycle_detail::contentOf(gameObject());
    if (!content) return;
    float total = 0;
    for (int index = 0; index < count(); ++index) total += GetCellHeightAtIndex(index);
    if (count() > 1) total += spacingHeight * static_cast<float>(count() - 1);
    // Taken once: a content of zero size would otherwise be taken again, grown, on every call.
    if (!initialSizeTaken_ && initailSizeDelta.sqrMagnitude() < 1e-10f) initailSizeDelta = content->sizeDelta();
    initialSizeTaken_ = true;
    content->setSizeDelta({initailSizeDelta.x, initailSizeDelta.y + total + padding.top + padding.bottom});
  }

  void UpdateVisibleRect() {
    engine::ui::RectTransform* content = recycle_detail::contentOf(gameObject());
    engine::ui::RectTransform* view = CachedRectTransform();
    if (!content || !view) return;
    const engine::Vector2 at = content->anchoredPosition();
    visibleRect.x = at.x + visibleRectPadding.left;
    visibleRect.y = visibleRectPadding.top - at.y;
    visibleRect.width = view->width() + visibleRectPadding.left + visibleRectPadding.right;
    visibleRect.height = view->height() + visibleRectPadding.top + visibleRectPadding.bottom;
  }

  // A new row for `index`, appended to the live rows; nullptr without a template row kind.
  Cell* CreateCellForIndex(int index) {
    engine::GameObject* base = cellBase.get();
    if (!base) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*base, base->parent(), engine::InstantiateLocal::Keep);
    Cell* cell = copy ? copy->GetComponent<Cell>() : nullptr;
    if (!cell) {
      if (copy) copy->scene().Destroy(copy);
      return nullptr;
    }
    copy->SetActive(true);
    if (engine::ui::RectTransform* rect = cell->CachedRectTransform()) rect->setOffsets({0, 0}, {0, 0});
    UpdateCellForIndex(*cell, index);
    cells.emplace_back(cell);
    return cell;
  }

  void UpdateCellForIndex(Cell& cell, int index) {
    cell.Index = index;
    const bool shown = index >= 0 && index < count();
    cell.gameObject()->SetActive(shown);
    if (!shown) return;
    cell.UpdateContent(tableData[static_cast<std::size_t>(index)]);
    cell.setHeight(GetCellHeightAtIndex(index));
  }

  // Adds rows below the last one while the next item's top is inside the band.
  void SetFillVisibleRectWithCells() {
    if (cells.empty()) return;
    for (;;) {
      Cell* last = cells.back().get();
      const int next = last->Index + 1;
      const float top = last->Bottom().y - spacingHeight;
      if (next >= count() || top < bandBottom()) return;
      Cell* cell = CreateCellForIndex(next);
      if (!cell) return;
      cell->setTop({0, top});
    }
  }

  // direction 1: the content moved up (rows leave at the top); -1: it moved down.
  void UpdateCells(int direction) {
    if (cells.empty()) return;
    // Rows of no height would circle for ever; one pass per item and row is all a jump needs.
    std::size_t moves = tableData.size() + cells.size() + 1;
    if (direction == 1) {
      while (moves-- > 0 && cells.front()->Bottom().y > visibleRect.y) {
        engine::Handle<Cell> first = cells.front();
        Cell* last = cells.back().get();
        UpdateCellForIndex(*first.get(), last->Index + 1);
        first->setTop({last->Bottom().x, last->Bottom().y - spacingHeight});
        cells.pop_front();
        cells.push_back(first);
      }
      SetFillVisibleRectWithCells();
    } else {
      while (moves-- > 0 && cells.back()->Top().y < bandBottom()) {
        engine::Handle<Cell> last = cells.back();
        Cell* first = cells.front().get();
        UpdateCellForIndex(*last.get(), first->Index - 1);
        last->setBottom({first->Top().x, first->Top().y + spacingHeight});
        cells.pop_back();
        cells.push_front(last);
      }
    }
  }

 private:
  bool initialSizeTaken_ = false;
  int count() const { return static_cast<int>(tableData.size()); }
  float bandBottom() const { return visibleRect.y - visibleRect.height; }
  bool inBand(float y) const { return bandBottom() <= y && y <= visibleRect.y; }
  // A row destroyed from outside is forgotten rather than followed.
  void dropGoneCells() {
    cells.remove_if([](const engine::Handle<Cell>& h) { return h.gone(); });
  }
};

}  // namespace UI
