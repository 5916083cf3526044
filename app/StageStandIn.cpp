/*
 * Loads the screen prefab into a handle and writes the stage level on its title, skipping the text
 * if the prefab, title, label or player info is missing; release destroys the screen if the handle
 * still yields one.
 */
#include "app/StageStandIn.h"

#include <string>

#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"

namespace app {

void StageStandIn::init() {
  gameprocess::init();
  engine::GameObject* main = gm_.uiutil().LoadPrefab(PrefabPath);
  MainUI = main;
  engine::GameObject* title = main ? main->Find("title") : nullptr;
  auto* label = title ? title->GetComponent<engine::ui::Label>() : nullptr;
  if (label && gm_.playerinfo)
    label->setText("STAGE " + std::to_string(gm_.playerinfo->Stage.CurrentStageLevel()));
}

void StageStandIn::release() {
  if (engine::GameObject* main = MainUI.get()) main->scene().Destroy(main);
}

}  // namespace app
