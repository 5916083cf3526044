/*
 * Connects the stage to the network client: an adapter class forwards stage reports, challenge
 * reports and revive requests as flat argument lists, and a set of lambdas does the same for the
 * HUD's return-home messages. useStageHud puts both into the stage parts and fills only what is
 * still empty. The adapter and the lambdas keep a bare reference or pointer to the client, so it
 * must outlive the parts and the HUDs made from them.
 */
#include "hud/StageHud.h"

#include "net/NetworkManager.h"

namespace {

// The stage's reports and revive requests through the network client.
class NetworkStageRequests final : public IStageRequests {
 public:
  explicit NetworkStageRequests(NetworkManager& network) : network_(network) {}
  void DoRevival(int32_t type) override { network_.DoRevival(type); }
  void FailStage(const StageReport& r) override {
    network_.FailStage(r.stage, r.skillBoxGold, r.gold, r.equip, r.scroll, r.kills, r.bosses, r.seconds);
  }
  void ClearStage(const StageReport& r) override {
    network_.ClearStage(r.stage, r.skillBoxGold, r.gold, r.equip, r.scroll, r.kills, r.bosses, r.seconds);
  }
  void FailChallenge(const ChallengeReport& r) override {
    network_.FailChallenge(r.stage, r.difficulty, r.kills, r.bosses);
  }
  void ClearChallenge(const ChallengeReport& r) override {
    network_.ClearChallenge(r.stage, r.difficulty, r.kills, r.bosses);
  }

 private:
  NetworkManager& network_;
};

}  // namespace

std::shared_ptr<IStageRequests> networkStageRequests(NetworkManager* network) {
  if (!network) return nullptr;
  return std::make_shared<NetworkStageRequests>(*network);
}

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
  if (!parts.requests) parts.requests = networkStageRequests(network);
  if (!links.setLobbyPage) links.setLobbyPage = parts.setLobbyPage;
  // With a factory already set the links are dropped, but the requests above have been filled by
  // then.
  if (parts.makeHud) return;
  HudLinks sent = networkHudLinks(network);
  if (!links.failStage) links.failStage = sent.failStage;
  if (!links.failChallenge) links.failChallenge = sent.failChallenge;
  // The links are copied into the factory, so it can run after this call returns; the game manager
  // is held by reference and must still exist then.
  parts.makeHud = [&gm, links] { return std::make_unique<IngameUI>(gm, links); };
}
