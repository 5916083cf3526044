/*
 * Chooses the message type and field values for merge, quest and achievement requests from their
 * arguments alone. Nothing is sent here; the caller passes the result on, and a merge with a wrong
 * slot count yields no message.
 */
#include "net/LobbyRequests.h"

#include "engine/core/Log.h"

namespace {

// Slots (7, 12) give MS and (7, 0) give MA.
UpgradeType variantOfTwo(int32_t s0, int32_t s1) {
  return s0 != 0 && s1 != 0 ? UpgradeType::MS : UpgradeType::MA;
}

// The main slot is not looked at; a negative material index counts as equipment.
UpgradeType variantOfThree(int32_t s1, int32_t s2) {
  // A stack and a piece of equipment give MSA in either order: (12, 0) and (0, 12) both do, while
  // (0, 0) gives MAA.
  if (s1 > 0) return s2 != 0 ? UpgradeType::MSS : UpgradeType::MSA;
  if (s1 < 0) return UpgradeType::MSS;
  if (s2 > 0) return UpgradeType::MSA;
  if (s2 == 0) return UpgradeType::MAA;
  return UpgradeType::MSS;
}

}  // namespace

C_UpgradeOneEquip MakeUpgradeRequest(UpgradeType type, int32_t mainIndex, int32_t index1, int32_t index2) {
  C_UpgradeOneEquip r;
  r.type = static_cast<int32_t>(type);
  r.mainindex = mainIndex;
  r.index1 = index1;
  r.index2 = index2;
  return r;
}

std::optional<C_UpgradeOneEquip> MakeMergeRequest(std::span<const int32_t> slots) {
  // A merge of two has no third slot, so index2 is sent as -1.
  if (slots.size() == 2) return MakeUpgradeRequest(variantOfTwo(slots[0], slots[1]), slots[0], slots[1], -1);
  if (slots.size() == 3)
    return MakeUpgradeRequest(variantOfThree(slots[1], slots[2]), slots[0], slots[1], slots[2]);
  engine::log::error("MergeEquip: ", slots.size(), " slots, not 2 or 3; nothing sent");
  return std::nullopt;
}

std::variant<C_GetQuestTrophy, C_AchieveRewardGet> MakeQuestComplete(EQuestType type, int32_t id) {
  // Daily with id 4 becomes a C_GetQuestTrophy with qId 4; a type other than these two sends the
  // id as aId.
  if (type == EQuestType::Daily || type == EQuestType::Weekly) {
    C_GetQuestTrophy r;
    r.type = static_cast<int32_t>(type);
    r.qId = id;
    return r;
  }
  C_AchieveRewardGet r;
  r.type = 1;  // one achievement
  r.aId = id;
  return r;
}

std::variant<C_QuestAllRewardGet, C_AchieveRewardGet> MakeQuestRewardAll(EQuestType type) {
  if (type == EQuestType::Daily || type == EQuestType::Weekly) {
    C_QuestAllRewardGet r;
    r.type = static_cast<int32_t>(type);
    return r;
  }
  C_AchieveRewardGet r;
  r.type = 2;  // every achievement
  // No single achievement is meant, so the id is -1.
  r.aId = -1;
  return r;
}
