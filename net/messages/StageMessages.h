#pragma once
// One normal stage from the lobby to its result: starting it and the stage's initial data,
// the cleared or failed result, stage reward claims and the unlocked and shown stages.

#include <cstdint>
#include <vector>

#include "net/messages/DnaStats.h"
#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

struct C_UnlockStage : Packet<C_UnlockStage, Protocols::C_UnlockStage> {
  template <class V>
  void fields(V&) {}
};

struct S_UnlockStage : Packet<S_UnlockStage, Protocols::S_UnlockStage> {
  int32_t stageValue = 0;  // the newly opened stage; the one before it counts as cleared
  template <class V>
  void fields(V& v) {
    v(stageValue);
  }
};

struct C_PlayStage : Packet<C_PlayStage, Protocols::C_PlayStage> {
  int32_t stageValue = 0;  // 1-based
  template <class V>
  void fields(V& v) {
    v(stageValue);
  }
};

// The stage's initial data; kept for the whole stage and read by the session and the player.
struct S_PlayStage : Packet<S_PlayStage, Protocols::S_PlayStage>, DnaStats {
  // A worn piece; the challenge start lists the same record.
  struct EquipTakeOn {
    int32_t index = 0;  // the server's inventory index; not used
    int32_t itemcode = 0;
    int32_t grade = 0;  // ItemGrade
    int32_t level = 0;
    template <class V>
    void fields(V& v) {
      v(index, itemcode, grade, level);
    }
    bool operator==(const EquipTakeOn&) const = default;
  };

  bool canPlay = false;  // false: the answer changes nothing
  int32_t energyAmount = 0;
  int64_t RemainFullTime = 0;  // seconds until energy is full
  int64_t RemainOneTime = 0;   // seconds until the next energy point
  int32_t maxRevival = 0;
  int32_t remainRevival = 0;
  int32_t countRevival = 0;
  bool isUseAd = false;
  int32_t remainAd = 0;
  int32_t costRevivalCoin = 0;
  int32_t costGem = 0;
  std::vector<EquipTakeOn> equipTakeOns;
  int32_t skillboxMaxGold = 0;  // budget for skill-box and box gold
  int32_t dropGoldMax = 0;
  float dropGoldRate = 0;  // chance per monster
  int32_t dropEquipMax = 0;
  float dropEquipRate = 0;
  int32_t dropScrollMax = 0;
  float dropScrollRate = 0;
  float dropHealRate = 0;
  template <class V>
  void fields(V& v) {
    v(canPlay, energyAmount, RemainFullTime, RemainOneTime, maxRevival, remainRevival, countRevival, isUseAd,
      remainAd, costRevivalCoin, costGem, equipTakeOns, stats(), skillboxMaxGold, dropGoldMax, dropGoldRate,
      dropEquipMax, dropEquipRate, dropScrollMax, dropScrollRate, dropHealRate);
  }
};

// The result of a stage; the request methods take the monster count before the boss count,
// the wire has them the other way round.
struct C_ClearStage : Packet<C_ClearStage, Protocols::C_ClearStage> {
  int32_t stageValue = 0;
  int32_t skillboxGold = 0;
  int32_t dropGold = 0;  // all gold collected minus the skill-box gold
  int32_t dropEquip = 0;
  int32_t dropScroll = 0;
  int64_t recordtime = 0;  // whole seconds survived
  int32_t killboss = 0;
  int32_t killmob = 0;
  template <class V>
  void fields(V& v) {
    v(stageValue, skillboxGold, dropGold, dropEquip, dropScroll, recordtime, killboss, killmob);
  }
};

struct S_ClearStage : Packet<S_ClearStage, Protocols::S_ClearStage> {
  using Reward = ::Reward;
  int32_t stageValue = 0;                         // compared with the cleared level
  int32_t recordstage = 0;                        // the stage whose survival record this is
  int64_t recordtime = 0;                         // whole seconds
  std::vector<StageRewardInfo> stageRewardInfos;  // every stage's claim states, complete
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(stageValue, recordstage, recordtime, stageRewardInfos, rewards);
  }
};

struct C_FailStage : Packet<C_FailStage, Protocols::C_FailStage> {
  int32_t stageValue = 0;  // -1 when the player left through the pause window
  int32_t skillboxGold = 0;
  int32_t dropGold = 0;
  int32_t dropEquip = 0;
  int32_t dropScroll = 0;
  int64_t recordtime = 0;
  int32_t killboss = 0;
  int32_t killmob = 0;
  template <class V>
  void fields(V& v) {
    v(stageValue, skillboxGold, dropGold, dropEquip, dropScroll, recordtime, killboss, killmob);
  }
};

struct S_FailStage : Packet<S_FailStage, Protocols::S_FailStage> {
  using Reward = ::Reward;
  int32_t stageValue = 0;
  int32_t recordstage = 0;
  int64_t recordtime = 0;
  std::vector<StageRewardInfo> stageRewardInfos;
  std::vector<Reward> rewards;
  template <class V>
  void fields(V& v) {
    v(stageValue, recordstage, recordtime, stageRewardInfos, rewards);
  }
};

struct C_StageRewardGet : Packet<C_StageRewardGet, Protocols::C_StageRewardGet> {
  int32_t stage = 0;
  int32_t level = 0;  // the reward step within the stage
  template <class V>
  void fields(V& v) {
    v(stage, level);
  }
};

struct S_StageRewardGet : Packet<S_StageRewardGet, Protocols::S_StageRewardGet> {
  using Reward = ::Reward;
  std::vector<StageRewardInfo> stageRewardInfos;
  std::vector<Reward> rewards;  // empty: nothing to show
  template <class V>
  void fields(V& v) {
    v(stageRewardInfos, rewards);
  }
};

struct C_UnlockShowStage : Packet<C_UnlockShowStage, Protocols::C_UnlockShowStage> {
  int32_t unlockShowStage = 0;  // the stage whose new-stage popup was closed
  template <class V>
  void fields(V& v) {
    v(unlockShowStage);
  }
};

struct S_UnlockShowStage : Packet<S_UnlockShowStage, Protocols::S_UnlockShowStage> {
  int32_t unlockShowStage = 0;
  template <class V>
  void fields(V& v) {
    v(unlockShowStage);
  }
};
