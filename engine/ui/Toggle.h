#pragma once
// An on/off switch; the checkmark graphic shows while on. Toggles sharing a ToggleGroup
// act as radio buttons.
//
//   auto* t = go->AddComponent<Toggle>();
//   t->graphic = checkmark->GetComponent<Image>();
//   t->onValueChanged.AddListener([](bool on) { ... });
//   t->setIsOn(true);                       // notifies; SetIsOnWithoutNotify does not

#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public engine::Component {
 public:
  bool allowSwitchOff = false;
  // Turns the others of the group off.
  void NotifyOn(Toggle* on);
  bool AnyTogglesOn() const;
  void Register(Toggle* t);
  void readFields(const FieldReader& fields) override;
  // Copies start with no members; their toggles register again.
  std::unique_ptr<engine::Component> clone() const override {
    auto c = std::make_unique<ToggleGroup>();
    c->allowSwitchOff = allowSwitchOff;
    return c;
  }

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  std::vector<Handle<Toggle>> members_;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(Toggle)
  Handle<Graphic> graphic;
  Handle<ToggleGroup> group;  // set through setGroup
  UiEvent<bool> onValueChanged;
  void setGroup(ToggleGroup* g);

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 private:
  void showGraphic();
  bool isOn_ = false;
};

}  // namespace engine::ui
