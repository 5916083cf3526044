#pragma once
// A choice among text options: the caption shows the chosen one; a click opens a list.
//
//   auto* d = go->AddComponent<Dropdown>();
//   d->captionText = captionLabel;
//   d->SetOptions({"Grade", "Level", "Part"});
//   d->onValueChanged.RemoveAllListeners();
//   d->onValueChanged.AddListener([](int index) { ... });
//   d->setValue(stored);                    // kept within the options
//
// The open list is a child "Dropdown List" drawn above everything (its own sorting order);
// choosing an option, or Hide(), removes it.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Label;

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(Dropdown)
  Handle<Label> captionText;
  UiEvent<int> onValueChanged;
  float itemHeight = 60;
  float itemFontSize = 32;

  const std::vector<std::string>& options() const { return options_; }
  void SetOptions(std::vector<std::string> options);
  void ClearOptions() { SetOptions({}); }
  int value() const { return value_; }
  void setValue(int v);
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();

  bool IsExpanded() const { return static_cast<bool>(list_); }
  void Show();
  void Hide();

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void OnDisable() override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 private:
  int clampIndex(int v) const;
  std::vector<std::string> options_;
  int value_ = 0;
  Handle<GameObject> list_;
};

}  // namespace engine::ui
