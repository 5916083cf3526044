/*
 * Holds a single line of UTF-8 text and edits it at its end while focused. Typed text and
 * backspace go through setText(), which applies the character limit, refreshes the label and
 * placeholder, and reports a real change. Focus is paired with the event system's selection:
 * activation selects this object, and submit or deselect ends the edit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string InputField::limited(std::string t) const {
  // Counts code points by skipping continuation bytes and cuts only where a new one starts. With a
  // limit of 2, "aéb" is four bytes and is cut at index 3, leaving "aé" whole.
  if (characterLimit <= 0) return t;
  int count = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (isContinuation(t[i])) continue;
    if (count == characterLimit) {
      t.resize(i);
      break;
    }
    ++count;
  }
  return t;
}

void InputField::show() {
  if (Label* l = textComponent.get()) l->setText(text_);
  if (GameObject* p = placeholder.get()) p->SetActive(text_.empty());
}

void InputField::SetTextWithoutNotify(std::string t) {
  text_ = limited(std::move(t));
  show();
}

void InputField::setText(std::string t) {
  std::string old = text_;
  SetTextWithoutNotify(std::move(t));
  // Compared after limiting, so typing into a full field raises no event.
  if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  if (UiSystem* ui = UiSystem::of(*this)) ui->events().SetSelected(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection is touched: if that leads back here through OnDeselect, the
  // second call returns at once and onEndEdit fires once.
  focused_ = false;
  if (UiSystem* ui = UiSystem::of(*this); ui && ui->events().selected() == gameObject())
    ui->events().SetSelected(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_) return;
  std::string typed;
  for (char c : utf8)
    if (c != '\n' && c != '\r') typed += c;  // one line only
  setText(text_ + typed);
}

void InputField::OnBackspace() {
  if (!focused_ || text_.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a multi-byte character is removed
  // whole.
  size_t end = text_.size() - 1;
  while (end > 0 && isContinuation(text_[end])) --end;
  setText(text_.substr(0, end));
}

void InputField::OnSubmit() { DeactivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Awake() {
  Selectable::Awake();
  show();
}

void InputField::readFields(const FieldReader& f) {
  Selectable::readFields(f);
  if (f.has("textComponent"))
    if (GameObject* go = f.node("textComponent")) textComponent = go->GetComponent<Label>();
  if (f.has("placeholder")) placeholder = f.node("placeholder");
  characterLimit = f.integer("characterLimit", characterLimit);
  // Must follow characterLimit, which limited() reads. No event is raised, and Awake() puts the
  // text on screen.
  text_ = limited(f.text("text", text_));
}

void InputField::remapReferences(const CloneMap& map) {
  Selectable::remapReferences(map);
  // A clone must point at its own label and placeholder, not those of the source.
  if (Label* l = textComponent.get()) textComponent = dynamic_cast<Label*>(map.map(l));
  if (GameObject* g = placeholder.get()) placeholder = map.map(g);
}

}  // namespace engine::ui
