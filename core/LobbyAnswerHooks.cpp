// The answers of mail, quests and achievements, and the shop.

#include <memory>

#include "core/AnswerHookSupport.h"
#include "core/IGameRequests.h"
#include "core/gamemanager.h"
#include "engine/core/Log.h"
#include "net/PacketHooks.h"
#include "net/messages/AllMessages.h"

namespace answer_hooks {

namespace {

// The quest answers trace their handler's name on the main thread and go to their router,
// which posts the lobby's call once more.
template <class T>
void throughRouter(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, const char* handlerName,
                   void (gamemanager::*router)(const T&)) {
  onManager<T>(hooks, gm, handlerName, [handlerName, router](gamemanager& g, const std::shared_ptr<T>& m) {
    engine::log::info(handlerName);
    (g.*router)(*m);
  });
}

}  // namespace

void installLobbyAnswers(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, gamemanager& socketSide,
                         IGameRequests& requests) {
  onManager<S_MailList>(hooks, gm, "S_MailList", [](gamemanager& g, const std::shared_ptr<S_MailList>& m) {
    if (g.OnMailListOneParam.HasListeners()) g.OnMailListOneParam.Fire(*m);
  });
  // Every claim asks for the list again at once; the fresh list arrives after the claim's
  // own step.
  IGameRequests* send = &requests;
  hooks.OnSocketThread<S_GetMailReward>(
      [send](DummyClient::ServerSession*, const std::shared_ptr<S_GetMailReward>&) { send->GetMailList(); });
  onManager<S_GetMailReward>(hooks, gm, "S_GetMailReward",
                             [](gamemanager& g, const std::shared_ptr<S_GetMailReward>& m) {
                               if (g.OnMailRewardOneParam.HasListeners()) g.OnMailRewardOneParam.Fire(*m);
                             });

  throughRouter<S_GetQuestTrophy>(hooks, gm, "S_GetQuestTrophyHandler", &gamemanager::OnQuestComplete);
  throughRouter<S_QuestRewardGet>(hooks, gm, "S_QuestRewardGetHandler",
                                  &gamemanager::OnQuestBoxRewardsAcquired);
  throughRouter<S_QuestAllRewardGet>(hooks, gm, "S_QuestAllRewardGetHandler",
                                     &gamemanager::OnQuestRewardsAcquired);
  throughRouter<S_AchieveRewardGet>(hooks, gm, "S_AchieveRewardGetHandler",
                                    &gamemanager::OnAcheivementsRewardsAcquired);
  throughRouter<S_QuestAndAchieveChange>(hooks, gm, "S_QuestAndAchieveChangeHandler",
                                         &gamemanager::OnQuestUpdate);

  // The router posts and reads the mode on the main thread.
  gamemanager* side = &socketSide;
  hooks.OnSocketThread<S_BuyProduct>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_BuyProduct>& m) { side->OnBuy(*m); });
}

}  // namespace answer_hooks
