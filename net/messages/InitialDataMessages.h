#pragma once
// The initial data asked for after every accepted handshake: the whole account in two answers,
// the player's state and shop in the first, chests, attendance and quests in the second.

#include <cstdint>
#include <string>
#include <vector>

#include "net/messages/ScrollCounts.h"
#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

struct C_InitializeDatas : Packet<C_InitializeDatas, Protocols::C_InitializeDatas> {
  template <class V>
  void fields(V&) {}
};

// Defined by the protocol but never sent: the second answer comes with the first request.
struct C_InitializeDatas2 : Packet<C_InitializeDatas2, Protocols::C_InitializeDatas2> {
  template <class V>
  void fields(V&) {}
};

struct S_InitializeDatas : Packet<S_InitializeDatas, Protocols::S_InitializeDatas>, ScrollCounts {
  // Three per stage in stage order: entry 3 * (stage - 1) + (mission - 1).
  struct StageReward {
    int32_t time = 0;  // survival seconds the mission asks; below 1 means clearing the stage
    int32_t ckey = 0;  // common keys
    int32_t pkey = 0;  // premium keys
    int32_t gem = 0;
    int32_t gold = 0;
    template <class V>
    void fields(V& v) {
      v(time, ckey, pkey, gem, gold);
    }
  };

  // Entry i is the longest survival of stage i + 1.
  struct StageMaxTime {
    int32_t time = 0;  // seconds
    template <class V>
    void fields(V& v) {
      v(time);
    }
  };

  struct Challenge {
    int16_t stage = 0;       // from 1
    int16_t difficulty = 0;  // EDifficulty: Easy 0, Normal 1, Hard 2, Challenge 3
    int64_t timestamp = 0;   // not read
    template <class V>
    void fields(V& v) {
      v(stage, difficulty, timestamp);
    }
  };

  struct Equip {
    int32_t index = 0;  // the server's index of the piece
    int32_t itemcode = 0;
    int32_t grade = 0;  // ItemGrade
    int32_t level = 0;
    template <class V>
    void fields(V& v) {
      v(index, itemcode, grade, level);
    }
  };

  // A piece the platinum chest can give; the fields of a Reward under its own name.
  struct Platinum_chestInfo {
    int32_t type = 0;  // RewardType
    int32_t count = 0;
    int32_t itemcode = 0;
    int32_t grade = 0;
    template <class V>
    void fields(V& v) {
      v(type, count, itemcode, grade);
    }
  };

  struct Product {
    using Reward = ::Reward;
    int32_t keyId = 0;   // sent back as the product code when buying
    int32_t PdType = 0;  // EPDType
    std::string marketPdId;
    int32_t costType = 0;  // ECostType
    float costValue = 0;
    std::vector<Reward> rewards;
    float discount = 0;
    float value = 0;
    bool soldout = false;
    template <class V>
    void fields(V& v) {
      v(keyId, PdType, marketPdId, costType, costValue, rewards, discount, value, soldout);
    }
  };

  int32_t isNewUser = 0;  // the new-user (tutorial) step
  int32_t userid = 0;
  std::string nickname;
  bool freeEditnickname = false;  // true once the free change has been used
  int32_t costGemNickEdit = 0;
  int32_t level = 0;
  float percent = 0;  // the level gauge as a fraction 0..1
  int32_t energyMax = 0;
  int32_t energyAmount = 0;
  int64_t RemainFullTime = 0;
  int64_t RemainOneTime = 0;  // seconds until the next energy point
  int32_t playCostEnergy = 0;
  int32_t unlockStage = 0;  // highest unlocked stage
  int32_t unlockShowStage = 0;
  int32_t recordstage = 0;  // stage of the best survival record, from 1
  int64_t recordtime = 0;   // that record in seconds
  std::vector<StageRewardInfo> stageRewardInfos;
  bool goToCalender = false;  // an attendance day is due
  std::vector<StageReward> stageRewards;
  std::vector<StageMaxTime> stageMaxTimes;
  std::vector<Challenge> challenges;  // completed challenge difficulties
  int32_t normalDna = 0;
  int32_t specialDna = 0;
  int32_t gold = 0;
  int32_t gem = 0;
  int32_t commonkey = 0;
  int32_t premiumkey = 0;
  int32_t platinumkey = 0;
  int32_t gene = 0;
  int32_t revivalcoin = 0;
  std::vector<Equip> equips;
  // Server indexes of the worn pieces; not read, the lobby asks for the worn set itself.
  int32_t weapon = 0;
  int32_t necklace = 0;
  int32_t gloves = 0;
  int32_t armor = 0;
  int32_t pants = 0;
  int32_t shoes = 0;
  // Material stacks per grade and part.
  int32_t epicweapon = 0;
  int32_t epicnecklace = 0;
  int32_t epicgloves = 0;
  int32_t epicarmor = 0;
  int32_t epicpants = 0;
  int32_t epicshoes = 0;
  int32_t legendweapon = 0;
  int32_t legendnecklace = 0;
  int32_t legendgloves = 0;
  int32_t legendarmor = 0;
  int32_t legendpants = 0;
  int32_t legendshoes = 0;
  int32_t mythicweapon = 0;
  int32_t mythicnecklace = 0;
  int32_t mythicgloves = 0;
  int32_t mythicarmor = 0;
  int32_t mythicpants = 0;
  int32_t mythicshoes = 0;
  std::vector<Platinum_chestInfo> platinum_chestInfos;
  std::vector<Product> products;
  int32_t completeepic = 0;   // chest openings left until an Epic piece
  int32_t completeSepic = 0;  // chest openings left until a class Epic piece

  template <class V>
  void fields(V& v) {
    v(isNewUser, userid, nickname, freeEditnickname, costGemNickEdit, level, percent, energyMax, energyAmount,
      RemainFullTime, RemainOneTime, playCostEnergy, unlockStage, unlockShowStage, recordstage, recordtime,
      stageRewardInfos, goToCalender, stageRewards, stageMaxTimes, challenges);
    v(normalDna, specialDna, gold, gem, commonkey, premiumkey, platinumkey, gene, scrolls(), revivalcoin,
      equips);
    v(weapon, necklace, gloves, armor, pants, shoes);
    v(epicweapon, epicnecklace, epicgloves, epicarmor, epicpants, epicshoes);
    v(legendweapon, legendnecklace, legendgloves, legendarmor, legendpants, legendshoes);
    v(mythicweapon, mythicnecklace, mythicgloves, mythicarmor, mythicpants, mythicshoes);
    v(platinum_chestInfos, products, completeepic, completeSepic);
  }
};

struct S_InitializeDatas2 : Packet<S_InitializeDatas2, Protocols::S_InitializeDatas2> {
  struct BoxInfo {
    int32_t boxcode = 0;  // which chest
    int32_t itemcode = 0;
    int32_t grade = 0;     // ItemGrade
    float percentage = 0;  // the chance in percent
    template <class V>
    void fields(V& v) {
      v(boxcode, itemcode, grade, percentage);
    }
  };

  // A seven-day attendance reward; several may share a day.
  struct Countreward {
    int32_t day = 0;   // 1..7
    int32_t type = 0;  // RewardType
    int32_t count = 0;
    int32_t itemcode = 0;
    int32_t grade = 0;
    template <class V>
    void fields(V& v) {
      v(day, type, count, itemcode, grade);
    }
  };

  struct Stackcountreward {
    int32_t day = 0;   // consecutive-attendance day
    int32_t type = 0;  // RewardType
    int32_t count = 0;
    int32_t itemcode = 0;
    int32_t grade = 0;
    template <class V>
    void fields(V& v) {
      v(day, type, count, itemcode, grade);
    }
  };

  struct DailyQuestreward {
    using Reward = ::Reward;
    int32_t trophy = 0;  // daily trophies that unlock it
    bool isGet = false;  // already claimed
    std::vector<Reward> rewards;
    template <class V>
    void fields(V& v) {
      v(trophy, isGet, rewards);
    }
  };

  struct WeeklyQuestreward {
    using Reward = ::Reward;
    int32_t trophy = 0;  // weekly trophies that unlock it
    bool isGet = false;
    std::vector<Reward> rewards;
    template <class V>
    void fields(V& v) {
      v(trophy, isGet, rewards);
    }
  };

  struct QuestUnit {
    int32_t type = 0;  // EQuestType: Daily 1, Weekly 2, Achievements 3
    int32_t qId = 0;   // key of the quest text table
    int32_t qValue = 0;
    int32_t qGoalValue = 0;
    int32_t qReward = 0;  // trophies for daily and weekly quests, gems for achievements
    bool isGet = false;
    template <class V>
    void fields(V& v) {
      v(type, qId, qValue, qGoalValue, qReward, isGet);
    }
  };

  std::vector<BoxInfo> boxInfos;
  std::vector<Countreward> countrewards;
  std::vector<Stackcountreward> stackcountrewards;
  int32_t roopstart = 0;  // the consecutive entry where the cycle loops
  int32_t dailyTrophy = 0;
  std::vector<DailyQuestreward> dailyQuestrewards;
  int32_t weeklyTrophy = 0;
  std::vector<WeeklyQuestreward> weeklyQuestrewards;
  std::vector<QuestUnit> questUnits;

  template <class V>
  void fields(V& v) {
    v(boxInfos, countrewards, stackcountrewards, roopstart, dailyTrophy, dailyQuestrewards, weeklyTrophy,
      weeklyQuestrewards, questUnits);
  }
};
