#include "lobby/lobbymode.h"

#include <string>

#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"

lobbymode::lobbymode(gamemanager& gm) : gm_(gm) {}

void lobbymode::init() {
  gameprocess::init();
  MainUI = gm_.uiutil().LoadPrefab(PrefabPath);
}

void lobbymode::setValue(const char* row, const std::string& text) {
  engine::GameObject* main = MainUI.get();
  engine::GameObject* node = main ? main->Find(std::string(row) + "/value") : nullptr;
  if (auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr) label->setText(text);
}

void lobbymode::update() {
  if (++updates == 1) engine::log::info("lobby: first frame");
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!player || !MainUI) return;
  setValue("nickname", player->Name);
  setValue("level", std::to_string(player->Level()));
  setValue("energy", std::to_string(player->Energy.Amount) + "/" + std::to_string(player->Energy.MaxEnergy));
  setValue("gems", std::to_string(player->Gem));
  setValue("gold", std::to_string(player->Gold));
}

void lobbymode::release() {
  if (engine::GameObject* main = MainUI.get()) main->scene().Destroy(main);
}
