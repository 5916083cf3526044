#pragma once
// Daily and weekly quests, their trophy reward boxes, and achievements: refreshing progress,
// claiming one quest or achievement, one box, or everything claimable on a tab.

#include <cstdint>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

// The quest tab.
enum class EQuestType : int32_t { Daily = 1, Weekly = 2, Achievements = 3 };

struct C_GetQuestTrophy : Packet<C_GetQuestTrophy, Protocols::C_GetQuestTrophy> {
  int32_t type = 0;  // EQuestType, Daily or Weekly
  int32_t qId = 0;
  template <class V>
  void fields(V& v) {
    v(type, qId);
  }
};

struct S_GetQuestTrophy : Packet<S_GetQuestTrophy, Protocols::S_GetQuestTrophy> {
  using Reward = ::Reward;
  int32_t type = 0;
  int32_t CurrencyTrophy = 0;  // the tab's trophy total after the claim
  int32_t qId = 0;
  bool qHasReward = false;  // the quest's new taken flag
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(type, CurrencyTrophy, qId, qHasReward, rewards);
  }
};

// Opens the box of a tab named by its trophy threshold.
struct C_QuestRewardGet : Packet<C_QuestRewardGet, Protocols::C_QuestRewardGet> {
  int32_t type = 0;  // EQuestType, Daily or Weekly
  int32_t targetTrophy = 0;
  template <class V>
  void fields(V& v) {
    v(type, targetTrophy);
  }
};

struct S_QuestRewardGet : Packet<S_QuestRewardGet, Protocols::S_QuestRewardGet> {
  using Reward = ::Reward;
  struct RewardBox {
    int32_t trophy = 0;  // the box's threshold
    bool isGet = false;  // opened
    template <class V>
    void fields(V& v) {
      v(trophy, isGet);
    }
  };

  int32_t type = 0;
  std::vector<RewardBox> rewardBoxs;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(type, rewardBoxs, rewards);
  }
};

struct C_QuestAllRewardGet : Packet<C_QuestAllRewardGet, Protocols::C_QuestAllRewardGet> {
  int32_t type = 0;  // EQuestType, Daily or Weekly
  template <class V>
  void fields(V& v) {
    v(type);
  }
};

struct S_QuestAllRewardGet : Packet<S_QuestAllRewardGet, Protocols::S_QuestAllRewardGet> {
  using Reward = ::Reward;
  // Unlike the unit of S_QuestAndAchieveChange, this one carries no type and calls its
  // reward qtrophy.
  struct QuestUnit {
    int32_t qId = 0;
    int32_t qValue = 0;      // progress
    int32_t qGoalValue = 0;  // goal
    int32_t qtrophy = 0;     // trophies the quest gives
    bool isGet = false;      // taken
    template <class V>
    void fields(V& v) {
      v(qId, qValue, qGoalValue, qtrophy, isGet);
    }
  };
  // One box record for both answers, so the lobby copies boxes from either the same way.
  using RewardBox = S_QuestRewardGet::RewardBox;

  int32_t type = 0;
  int32_t CurrencyTrophy = 0;
  std::vector<QuestUnit> questUnits;
  std::vector<RewardBox> rewardBoxs;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(type, CurrencyTrophy, questUnits, rewardBoxs, rewards);
  }
};

// type is the claim kind, not a tab: 1 one achievement, 2 all (with aId -1).
struct C_AchieveRewardGet : Packet<C_AchieveRewardGet, Protocols::C_AchieveRewardGet> {
  int32_t type = 0;
  int32_t aId = 0;
  template <class V>
  void fields(V& v) {
    v(type, aId);
  }
};

struct S_AchieveRewardGet : Packet<S_AchieveRewardGet, Protocols::S_AchieveRewardGet> {
  using Reward = ::Reward;
  struct AchieveUnit {
    int32_t aId = 0;
    int32_t aValue = 0;      // progress
    int32_t aGoalValue = 0;  // goal
    int32_t aGem = 0;        // gems the achievement gives
    bool isGet = false;      // taken
    template <class V>
    void fields(V& v) {
      v(aId, aValue, aGoalValue, aGem, isGet);
    }
  };

  int32_t type = 0;
  std::vector<AchieveUnit> achieveUnits;
  std::vector<Reward> rewards;
  int32_t CurrencyGem = 0;  // the player's gems after the claim
  template <class V>
  void fields(V& v) {
    v(type, achieveUnits, rewards, CurrencyGem);
  }
};

struct C_QuestAndAchieveChange : Packet<C_QuestAndAchieveChange, Protocols::C_QuestAndAchieveChange> {
  template <class V>
  void fields(V&) {}
};

struct S_QuestAndAchieveChange : Packet<S_QuestAndAchieveChange, Protocols::S_QuestAndAchieveChange> {
  // The form the lobby keeps every quest and achievement in.
  struct QuestUnit {
    int32_t type = 0;  // EQuestType
    int32_t qId = 0;
    int32_t qValue = 0;
    int32_t qGoalValue = 0;
    int32_t qReward = 0;  // trophies, or gems for an achievement
    bool isGet = false;
    template <class V>
    void fields(V& v) {
      v(type, qId, qValue, qGoalValue, qReward, isGet);
    }
  };

  std::vector<QuestUnit> questUnits;
  template <class V>
  void fields(V& v) {
    v(questUnits);
  }
};
