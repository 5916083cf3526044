#pragma once
// The request bodies that depend on their arguments, built apart from sending so each choice
// can be checked on its own:
//
//   if (auto merge = MakeMergeRequest(slots)) network.Send(*merge);
//   std::visit([&](const auto& m) { network.Send(m); }, MakeQuestComplete(EQuestType::Daily, 4));

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "net/messages/ChallengeMessages.h"
#include "net/messages/MergeMessages.h"
#include "net/messages/QuestMessages.h"

// The merge of the filled slots, main item first: per material slot the item's server index,
// or 0 for a material stack. Two or three entries; any other count is logged and gives none.
std::optional<C_UpgradeOneEquip> MakeMergeRequest(std::span<const int32_t> slots);
C_UpgradeOneEquip MakeUpgradeRequest(UpgradeType type, int32_t mainIndex, int32_t index1, int32_t index2);

// Daily and weekly quests have their own claim; anything else claims an achievement.
std::variant<C_GetQuestTrophy, C_AchieveRewardGet> MakeQuestComplete(EQuestType type, int32_t id);
std::variant<C_QuestAllRewardGet, C_AchieveRewardGet> MakeQuestRewardAll(EQuestType type);

// A challenge request's stage and wire difficulty (EDifficulty minus one), stored in the
// message's 16-bit fields.
template <class Request>
Request MakeChallengeRequest(int32_t stage, int32_t difficulty) {
  Request r;
  r.stage = static_cast<int16_t>(stage);
  r.difficulty = static_cast<int16_t>(difficulty);
  return r;
}

template <class Result>
Result MakeChallengeResult(int32_t stage, int32_t difficulty, int32_t killMonster, int32_t killBoss) {
  Result r = MakeChallengeRequest<Result>(stage, difficulty);
  r.killboss = killBoss;
  r.killmob = killMonster;
  return r;
}
