#include "hud/StageHud.h"

#include "net/NetworkManager.h"

HudLinks networkHudLinks(NetworkManager* network) {
  HudLinks links;
  if (!network) return links;
  links.failStage = [network](int32_t stage, int32_t skillBoxGold, int32_t gold, int32_t equip, int32_t scroll,
                              int32_t kills, int32_t bosses, float seconds) {
    network->FailStage(stage, skillBoxGold, gold, equip, scroll, kills, bosses, seconds);
  };
  links.failChallenge = [network](int32_t stage, int32_t difficulty, int32_t kills, int32_t bosses) {
    network->FailChallenge(stage, difficulty, kills, bosses);
  };
  return links;
}

void useStageHud(StageParts& parts, gamemanager& gm, NetworkManager* network, HudLinks links) {
  if (parts.makeHud) return;
  HudLinks sent = networkHudLinks(network);
  if (!links.failStage) links.failStage = sent.failStage;
  if (!links.failChallenge) links.failChallenge = sent.failChallenge;
  parts.makeHud = [&gm, links] { return std::make_unique<IngameUI>(gm, links); };
}
