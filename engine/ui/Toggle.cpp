/*
 * Keeps a switch's state, its graphic and its group in step. setIsOn() stores and shows the state,
 * then has the group turn its other toggles off, and last calls its own listeners. A group's list
 * may still hold toggles that have moved elsewhere, so membership is decided by the toggle's own
 * group handle.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace engine::ui {

void ToggleGroup::Register(Toggle* t) {
  std::erase_if(members_, [](const Handle<Toggle>& h) { return h.gone(); });
  for (const auto& h : members_)
    if (h.get() == t) return;
  members_.push_back(t);
}

void ToggleGroup::NotifyOn(Toggle* on) {
  // Works on a copy, because setIsOn() runs listeners that may register a toggle and so reallocate
  // members_.
  auto members = members_;
  for (const auto& h : members)
    if (Toggle* t = h.get(); t && t != on && t->group.get() == this && t->isOn()) t->setIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& h : members_)
    if (Toggle* t = h.get(); t && t->group.get() == this && t->isOn()) return true;
  return false;
}

void ToggleGroup::readFields(const FieldReader& f) {
  allowSwitchOff = f.boolean("allowSwitchOff", allowSwitchOff);
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  ToggleGroup* g = group.get();
  // The last one on in a group that must keep one stays on.
  if (!on && g && !g->allowSwitchOff && !g->AnyTogglesOn()) return;
  // Stored before NotifyOn(), so listeners of the toggles going off already see this one on. With
  // A on and B chosen, A reports false first, then B reports true.
  SetIsOnWithoutNotify(on);
  if (on && g) g->NotifyOn(this);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ToggleGroup* g = group.get();
  if (isOn_ && g && !g->allowSwitchOff) return;
  setIsOn(!isOn_);
}

void Toggle::setGroup(ToggleGroup* g) {
  group = g;
  if (g) g->Register(this);
}

void Toggle::Awake() {
  Selectable::Awake();
  // Covers a group handle that was assigned without setGroup(); registering twice adds nothing.
  if (ToggleGroup* g = group.get()) g->Register(this);
  showGraphic();
}

void Toggle::readFields(const FieldReader& f) {
  Selectable::readFields(f);
  // Set directly, so neither the listeners nor the group hear of it.
  isOn_ = f.boolean("isOn", isOn_);
  if (f.has("graphic"))
    if (GameObject* go = f.node("graphic")) graphic = go->GetComponent<Graphic>();
  if (f.has("group"))
    if (GameObject* go = f.node("group")) setGroup(go->GetComponent<ToggleGroup>());
}

void Toggle::remapReferences(const CloneMap& map) {
  Selectable::remapReferences(map);
  if (Graphic* g = graphic.get()) graphic = dynamic_cast<Graphic*>(map.map(g));
  if (ToggleGroup* g = group.get()) setGroup(dynamic_cast<ToggleGroup*>(map.map(g)));
}

}  // namespace engine::ui
