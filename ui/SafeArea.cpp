/*
 * Divides the safe area's pixel rectangle by the screen size and applies the resulting fractions
 * as anchors.
 */
#include "ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void SafeArea::Anchors(engine::Rect area, float width, float height, engine::Vector2& min, engine::Vector2& max) {
  // Area {0, 90, 1080, 2160} on a 1080 x 2340 screen gives min (0, 0.038) and max (1, 0.962).
  min = {area.x / width, area.y / height};
  max = {(area.x + area.width) / width, (area.y + area.height) / height};
}

void SafeArea::init() {
  rectTransform = engine::ui::RectTransform::ensure(gameObject());
  engine::ui::UiSystem* ui = engine::ui::UiSystem::of(*this);
  // Also keeps a zero size out of the divisions in Anchors.
  if (!ui || ui->screenWidth() <= 0 || ui->screenHeight() <= 0) {
    engine::log::warning("SafeArea on \"", gameObject()->name(), "\": no screen size; left as laid out");
    return;
  }
  safeArea = ui->safeArea();
  Anchors(safeArea, static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight()), minAnchor,
          maxAnchor);
  rectTransform->setAnchors(minAnchor, maxAnchor);
}
