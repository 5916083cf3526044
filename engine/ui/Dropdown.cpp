/*
 * Keeps a list of options with an index into it, and builds the open list as child objects only
 * when it is shown. Each row is a button whose click closes the list and then sets the value;
 * setting it refreshes the caption before listeners hear of it. The handle to the list object is
 * also the record of whether the dropdown is open.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

int Dropdown::clampIndex(int v) const {
  // std::clamp needs its upper bound not below the lower one, and an empty list would give -1. The
  // 0 returned here is no valid index, so readers of options_ check for empty first.
  if (options_.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // A shorter list can move the choice without telling listeners: value 4 with three options left
  // becomes 2.
  value_ = clampIndex(value_);
  RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = clampIndex(v);
  RefreshShownValue();
}

void Dropdown::setValue(int v) {
  int old = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping, so asking for 9 when the last of three options is already chosen
  // notifies nobody.
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (Label* l = captionText.get()) l->setText(options_.empty() ? std::string() : options_[value_]);
}

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable() || options_.empty()) return;
  Scene& s = scene();
  GameObject* list = s.CreateObject("Dropdown List", gameObject());
  list->layer = gameObject()->layer;
  auto* rt = RectTransform::ensure(list);
  // Anchors along the parent's bottom edge and a pivot at the list's own top make it hang below
  // the dropdown. Three options of height 60 make it 180 high.
  rt->setAnchors({0, 0}, {1, 0});
  rt->setPivot({0.5f, 1});
  rt->setSizeDelta({0, itemHeight * static_cast<float>(options_.size())});
  rt->setAnchoredPosition({0, 0});
  auto* canvas = list->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->setSortingOrder(30000);
  list->AddComponent<Image>()->setColor(Color(0.15f, 0.15f, 0.15f, 0.95f));
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* item = s.CreateObject("Item " + std::to_string(i) + ": " + options_[i], list);
    item->layer = list->layer;
    auto* irt = RectTransform::ensure(item);
    irt->setAnchors({0, 1}, {1, 1});
    irt->setPivot({0.5f, 1});
    irt->setSizeDelta({0, itemHeight});
    // Rows are stacked downwards from the list's top: at height 60, row 2 starts 120 below it.
    irt->setAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
    item->AddComponent<Image>()->setColor(static_cast<int>(i) == value_ ? Color(0.3f, 0.3f, 0.3f, 1)
                                                                        : Color(0.2f, 0.2f, 0.2f, 1));
    auto* button = item->AddComponent<Button>();
    int index = static_cast<int>(i);
    // The listener holds a handle instead of this, so a click that comes after the dropdown is
    // gone does nothing.
    Handle<Dropdown> self(this);
    button->onClick.AddListener([self, index] {
      if (Dropdown* d = self.get()) {
        // Closed first, so listeners of onValueChanged find the dropdown collapsed and may show it
        // again.
        d->Hide();
        d->setValue(index);
      }
    });
    GameObject* text = s.CreateObject("Item Label", item);
    text->layer = list->layer;
    auto* trt = RectTransform::ensure(text);
    trt->stretchToParent();
    auto* label = text->AddComponent<Label>();
    label->raycastTarget = false;
    label->setFontSize(itemFontSize);
    label->setAlignment(TextAnchor::MiddleCenter);
    label->setText(options_[i]);
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) scene().Destroy(l);
  // Dropping the handle makes IsExpanded false at once, however the scene goes about the
  // destruction.
  list_.reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Awake() {
  Selectable::Awake();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::readFields(const FieldReader& f) {
  Selectable::readFields(f);
  if (f.has("captionText"))
    if (GameObject* go = f.node("captionText")) captionText = go->GetComponent<Label>();
  const Json& j = f.json();
  if (auto it = j.find("options"); it != j.end() && !it->is_array()) {
    f.bad("options");
  } else if (it != j.end()) {
    // Options in the data replace the old ones as a whole; without the key the present list stays.
    options_.clear();
    for (const Json& o : *it) {
      if (o.is_string())
        options_.push_back(o.get<std::string>());
      else
        f.bad("options", "an option that is not text is left out");
    }
  }
  // Read after the options, since the clamp depends on how many there are.
  value_ = clampIndex(f.integer("value", value_));
  itemHeight = f.number("itemHeight", itemHeight);
  itemFontSize = f.number("itemFontSize", itemFontSize);
}

void Dropdown::remapReferences(const CloneMap& map) {
  Selectable::remapReferences(map);
  if (Label* l = captionText.get()) captionText = dynamic_cast<Label*>(map.map(l));
  // The copy starts closed and must not refer to the original's open list, or its Hide would
  // destroy that one.
  list_.reset();
}

}  // namespace engine::ui
