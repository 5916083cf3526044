/*
 * Carries a node's rectangle through a live copy: clone() reads the original's rect transform into
 * the new record, and remapReferences() later writes those values to the copied object.
 */
#include "engine/ui/RectTransformRecord.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

std::unique_ptr<engine::Component> RectTransformRecord::clone() const {
  auto copy = std::make_unique<RectTransformRecord>();
  if (RectTransform* rt = RectTransform::Of(gameObject())) {
    copy->carries_ = true;
    copy->anchorMin_ = rt->anchorMin();
    copy->anchorMax_ = rt->anchorMax();
    copy->pivot_ = rt->pivot();
    copy->anchoredPosition_ = rt->anchoredPosition();
    copy->sizeDelta_ = rt->sizeDelta();
  }
  return copy;
}

void RectTransformRecord::readFields(const FieldReader& fields) {
  if (RectTransform* rt = RectTransform::Ensure(gameObject())) rt->readFields(fields);
}

void RectTransformRecord::remapReferences(const CloneMap&) {
  // Nothing is restored on a record that clone() did not fill, including one whose original had a
  // plain transform. Clearing the flag keeps a later call from restoring again.
  if (!carries_) return;
  carries_ = false;
  // The copied localPosition is already right; the rest is set without moving it.
  RectTransform::Ensure(gameObject())->Restore(anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
}

}  // namespace engine::ui
