#pragma once
// A one-line text entry: a click selects it; typed text arrives through the event system.
//
//   auto* in = go->AddComponent<InputField>();
//   in->textComponent = label;  in->placeholder = hintNode;   // hint shows while empty
//   in->characterLimit = 15;                                   // code points; 0: none
//   in->onEndEdit.AddListener([](const std::string& t) { ... });
//   in->setText(current);

#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Label;

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
 public:
  ENGINE_CLONEABLE(InputField)
  Handle<Label> textComponent;
  Handle<GameObject> placeholder;
  int characterLimit = 0;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string t);
  void SetTextWithoutNotify(std::string t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnTextInput(std::string_view utf8) override;
  void OnBackspace() override;
  void OnSubmit() override;
  void OnDeselect() override;
  void Awake() override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 private:
  std::string limited(std::string t) const;
  void show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine::ui
