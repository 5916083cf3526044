// The local server's rules, one function per request. Each says what it takes, what it
// grants and when it refuses; the numbers are in RuleNumbers.
#include "localserver/Rules.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <utility>

#include "localserver/RuleTables.h"

namespace localserver {

using N = RuleNumbers;

namespace {

int32_t nonNegative(int32_t value) { return std::max(value, 0); }

// Characters of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF); 0
// for anything else, which the account file could not hold as text.
size_t utf8Characters(const std::string& text) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++characters) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t length = byte < 0x80                   ? 1
                    : byte >= 0xC2 && byte < 0xE0 ? 2
                    : byte >= 0xE0 && byte < 0xF0 ? 3
                    : byte >= 0xF0 && byte < 0xF5 ? 4
                                                  : 0;
    if (length == 0 || i + length > text.size()) return 0;
    uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return 0;
      code = (code << 6) | (next & 0x3F);
    }
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return 0;
    i += length;
  }
  return characters;
}

// Scrolls a level-up from `level` takes.
int32_t scrollCost(int32_t level) { return std::max(level, 1) / 5 + 1; }

// Balances saturate rather than wrap, whatever the account file holds.
void add(int32_t& balance, int64_t amount) {
  balance = static_cast<int32_t>(std::clamp<int64_t>(int64_t{balance} + amount, INT32_MIN, INT32_MAX));
}

int64_t expNeeded(int32_t level) { return int64_t{RuleNumbers::ExpPerLevel} * std::max(level, 1); }

bool validStage(int32_t stage) { return stage >= 1 && stage <= RuleNumbers::StageCount; }

bool validPart(int32_t part) { return part >= 0 && part < 6; }

Reward reward(RewardType type, int32_t count) { return Reward{static_cast<int32_t>(type), count, 0, 0}; }

}  // namespace

std::nullopt_t Rules::refuse(std::string why) {
  why_ = std::move(why);
  return std::nullopt;
}

bool Rules::fail(std::string why) {
  why_ = std::move(why);
  return false;
}

// Energy: one point per EnergyRechargeSeconds while below the maximum; purchases may take it
// above the maximum, where it does not recharge. A clock that went back restarts the count.
Rules::EnergyTimes Rules::recharge() {
  int64_t now = now_();
  if (now < account_.energyCountedAt) account_.energyCountedAt = now;
  if (account_.energy >= account_.energyMax) {
    account_.energyCountedAt = now;
    return {};
  }
  int64_t points = (now - account_.energyCountedAt) / N::EnergyRechargeSeconds;
  int64_t missing = account_.energyMax - account_.energy;
  if (points >= missing) {
    account_.energy = account_.energyMax;
    account_.energyCountedAt = now;
    return {};
  }
  account_.energy += static_cast<int32_t>(points);
  account_.energyCountedAt += points * N::EnergyRechargeSeconds;
  int64_t one = N::EnergyRechargeSeconds - (now - account_.energyCountedAt);
  return {one + (missing - points - 1) * N::EnergyRechargeSeconds, one};
}

// The daily purchase and ad counts start again on each new UTC day.
void Rules::newDayCounts() {
  int64_t today = now_() / 86400;
  if (today == account_.purchaseDay) return;
  account_.purchaseDay = today;
  account_.energyAdsUsed = 0;
  account_.energyBuysUsed = 0;
  account_.quickPatrolAdsUsed = 0;
  account_.quickPatrolEnergyUsed = 0;
  account_.challengeAdsUsed = 0;
  for (ProductCount& p : account_.products) p.today = 0;
  int64_t week = (today + 3) / 7;  // unix day 4 was a Monday
  if (week == account_.purchaseWeek) return;
  account_.purchaseWeek = week;
  for (ProductCount& p : account_.products) p.thisWeek = 0;
}

// Granting: currencies saturate, keys by kind 0 to 2, scrolls (ScrollItemBase + slot) and
// materials (MaterialItemBase + slot, by the grade tier) onto their stacks, other items as new
// pieces of the slot their code names, experience through the level rule and chests opened at
// once. Trophies are counted by the quest rules, not here. What the server cannot give is
// logged and skipped; the rest is returned as given.
bool Rules::grant(const Reward& r) {
  auto type = static_cast<RewardType>(r.type);
  if (r.count <= 0) return false;
  auto refused = [&](const char* why) {
    std::cerr << "localserver: a reward of type " << r.type << " and item " << r.itemcode
              << " skipped: " << why << "\n";
    return false;
  };
  switch (type) {
    case RewardType::GEM: add(account_.gem, r.count); return true;
    case RewardType::GOLD: add(account_.gold, r.count); return true;
    case RewardType::REVIVAL: add(account_.revivalcoin, r.count); return true;
    case RewardType::GENE: add(account_.gene, r.count); return true;
    case RewardType::EXP: grantExp(r.count); return true;
    case RewardType::ENERGY: add(account_.energy, r.count); return true;
    case RewardType::KEY:
      if (r.itemcode == 0)
        add(account_.commonkey, r.count);
      else if (r.itemcode == 1)
        add(account_.premiumkey, r.count);
      else if (r.itemcode == 2)
        add(account_.platinumkey, r.count);
      else
        return refused("no such key");
      return true;
    case RewardType::ITEM: {
      int32_t scroll = r.itemcode - N::ScrollItemBase, material = r.itemcode - N::MaterialItemBase;
      if (validPart(scroll)) {
        add(account_.scrolls[static_cast<size_t>(scroll)], r.count);
        return true;
      }
      if (validPart(material)) {
        int tier = r.grade >= N::MythicGrade   ? 2
                   : r.grade >= N::LegendGrade ? 1
                   : r.grade >= N::EpicGrade   ? 0
                                               : -1;
        if (tier < 0) return refused("a material below Epic");
        add(account_.materials[static_cast<size_t>(tier)][static_cast<size_t>(material)], r.count);
        return true;
      }
      int32_t part = r.itemcode / 10000 - 1;
      if (!validPart(part) || r.grade < 0 || r.grade > N::MaxGrade) return refused("no slot or grade");
      if (account_.equips.size() + static_cast<size_t>(r.count) > N::MaxOwnedPieces)
        return refused("the account owns as many pieces as it can");
      for (int32_t i = 0; i < r.count; ++i)
        account_.equips.push_back({nextEquipIndex(), r.itemcode, r.grade, 1, part});
      return true;
    }
    default: return refused("not given by the server");
  }
}

std::vector<Reward> Rules::give(const std::vector<Reward>& rewards) {
  std::vector<Reward> given;
  for (const Reward& r : rewards) {
    if (static_cast<RewardType>(r.type) == RewardType::BOX) {
      for (int32_t i = 0; i < std::min(r.count, 100); ++i) {
        if (auto piece = openChest(r.itemcode)) given.push_back(*piece);
      }
    } else if (grant(r)) {
      given.push_back(r);
    }
  }
  return given;
}

int32_t Rules::nextEquipIndex() const {
  int32_t top = 0;
  for (const OwnedEquip& piece : account_.equips) top = std::max(top, piece.index);
  return top + 1;
}

// A chest gives the pieces of its table in turn at its kind's grade, but Epic on every
// ChestEpicEvery-th opening.
std::optional<Reward> Rules::openChest(int32_t kind) {
  const auto& pieces = tables::ChestPieces;
  int32_t opening = account_.chestsOpened + 1;
  int32_t code = pieces[static_cast<size_t>(opening - 1) % pieces.size()];
  int32_t grade = opening % N::ChestEpicEvery == 0 ? N::EpicGrade : tables::chestGrade(kind);
  Reward piece{static_cast<int32_t>(RewardType::ITEM), 1, code, grade};
  if (!grant(piece)) return std::nullopt;
  account_.chestsOpened = opening;
  progress(tables::OpenChests, 1);
  return piece;
}

S_CurrentEnergy Rules::CurrentEnergy() {
  EnergyTimes times = recharge();
  S_CurrentEnergy answer;
  answer.energyAmount = account_.energy;
  answer.RemainFullTime = times.full;
  answer.RemainOneTime = times.one;
  return answer;
}

// Check only reports; Ad grants EnergyPerPurchase on the client's word within the daily ad
// count; Gem charges EnergyGemPrice within the daily buy count. A purchase past its count or
// without the gems grants 0 and changes nothing.
S_BuyEnergy Rules::BuyEnergy(const C_BuyEnergy& request) {
  recharge();
  newDayCounts();
  S_BuyEnergy answer;
  answer.type = request.type;
  auto kind = static_cast<EEnergyPurchaseType>(request.type);
  if (kind == EEnergyPurchaseType::Ad && account_.energyAdsUsed < N::EnergyAdsPerDay) {
    ++account_.energyAdsUsed;
    answer.amount = N::EnergyPerPurchase;
  } else if (kind == EEnergyPurchaseType::Gem && account_.energyBuysUsed < N::EnergyBuysPerDay &&
             account_.gem >= N::EnergyGemPrice) {
    ++account_.energyBuysUsed;
    account_.gem -= N::EnergyGemPrice;
    answer.amount = N::EnergyPerPurchase;
  }
  add(account_.energy, answer.amount);
  if (answer.amount > 0) progress(tables::BuyEnergy, 1);
  if (account_.energy >= account_.energyMax) account_.energyCountedAt = now_();
  answer.energyAmount = account_.energy;
  answer.adcount = N::EnergyAdsPerDay - account_.energyAdsUsed;
  answer.buycount = N::EnergyBuysPerDay - account_.energyBuysUsed;
  return answer;
}

// Level: level L needs ExpPerLevel * L experience and, completed, pays LevelUpGemsPerLevel * L
// gems, as the client's player table has it; the levels one grant completes are announced in
// one S_LevelUpReward. No level follows MaxLevel; experience still gathers there and the gauge
// stops at full.
void Rules::grantExp(int32_t amount) {
  add(account_.exp, nonNegative(amount));
  std::vector<Reward> rewards;
  while (account_.exp >= expNeeded(account_.level) && account_.level < N::MaxLevel) {
    account_.exp -= static_cast<int32_t>(expNeeded(account_.level));
    int32_t gems = N::LevelUpGemsPerLevel * std::max(account_.level, 1);
    account_.level = std::max(account_.level, 1) + 1;
    add(account_.gem, gems);
    rewards.push_back(reward(RewardType::GEM, gems));
  }
  if (rewards.empty()) return;
  S_LevelUpReward levelUp;
  levelUp.level = account_.level;
  levelUp.percent = levelPercent();
  levelUp.rewards = std::move(rewards);
  levelUp_ = std::move(levelUp);
}

float Rules::levelPercent() const {
  int64_t need = expNeeded(account_.level);
  return 100.0f * static_cast<float>(std::clamp<int64_t>(account_.exp, 0, need)) / static_cast<float>(need);
}

S_CurrentLevelExp Rules::LevelExp() const {
  S_CurrentLevelExp answer;
  answer.level = account_.level;
  answer.percent = levelPercent();
  return answer;
}

std::optional<S_LevelUpReward> Rules::TakeLevelUp() { return std::exchange(levelUp_, std::nullopt); }

S_Currency Rules::Currency() {
  EnergyTimes times = recharge();
  S_Currency answer;
  answer.energyAmount = account_.energy;
  answer.RemainFullTime = times.full;
  answer.RemainOneTime = times.one;
  answer.gold = account_.gold;
  answer.gem = account_.gem;
  answer.commonkey = account_.commonkey;
  answer.premiumkey = account_.premiumkey;
  answer.platinumkey = account_.platinumkey;
  answer.gene = account_.gene;
  answer.revivalcoin = account_.revivalcoin;
  return answer;
}

// Stage start: an unlocked stage (1 to unlockStage) costs PlayCostEnergy; without it, or for
// a locked stage, `canPlay` is false and nothing changes. Starting a stage abandons one in play.
S_PlayStage Rules::PlayStage(const C_PlayStage& request) {
  recharge();
  S_PlayStage answer;
  bool open = validStage(request.stageValue) && request.stageValue <= account_.unlockStage;
  if (open && account_.energy >= N::PlayCostEnergy) {
    account_.energy -= N::PlayCostEnergy;
    account_.playingStage = request.stageValue;
    account_.challengeStage = 0;
    account_.revivalsUsed = 0;
    account_.revivalAdUsed = false;
    answer.canPlay = true;
  }
  EnergyTimes times = recharge();
  answer.energyAmount = account_.energy;
  answer.RemainFullTime = times.full;
  answer.RemainOneTime = times.one;
  answer.maxRevival = N::MaxRevival;
  answer.remainRevival = N::MaxRevival;
  answer.remainAd = N::RevivalAdsPerStage;
  answer.costRevivalCoin = N::RevivalCoinCost;
  answer.costGem = N::RevivalGemCost;
  answer.skillboxMaxGold = N::SkillboxMaxGold;
  answer.dropGoldMax = N::DropGoldMax;
  answer.dropGoldRate = 0.3f;
  answer.dropEquipMax = 2;
  answer.dropEquipRate = 0.02f;
  answer.dropScrollMax = 3;
  answer.dropScrollRate = 0.05f;
  answer.dropHealRate = 0.05f;
  answer.equipTakeOns = wornPieces();
  static_cast<DnaStats&>(answer) = dnaStats();
  return answer;
}

std::vector<S_PlayStage::EquipTakeOn> Rules::wornPieces() const {
  std::vector<S_PlayStage::EquipTakeOn> worn;
  for (int32_t index : account_.worn) {
    const OwnedEquip* piece = nullptr;
    for (const OwnedEquip& p : account_.equips)
      if (index > 0 && p.index == index) piece = &p;
    if (piece) worn.push_back({piece->index, piece->itemcode, piece->grade, piece->level});
  }
  return worn;
}

// Gold collected in a stage is taken on the client's word up to the stage's budgets.
int32_t Rules::stageGold(int32_t skillboxGold, int32_t dropGold) const {
  return std::min(nonNegative(skillboxGold), N::SkillboxMaxGold) +
         std::min(nonNegative(dropGold), N::DropGoldMax);
}

// The longest survival per stage, and the account's record: the furthest stage, then the
// longest time in it.
void Rules::recordSurvival(int32_t stage, int64_t seconds) {
  if (!validStage(stage)) return;
  seconds = std::max<int64_t>(seconds, 0);
  if (account_.stageMaxTimes.size() < static_cast<size_t>(stage)) account_.stageMaxTimes.resize(stage, 0);
  int64_t& best = account_.stageMaxTimes[stage - 1];
  best = std::max(best, seconds);
  if (stage > account_.recordstage || (stage == account_.recordstage && seconds > account_.recordtime)) {
    account_.recordstage = stage;
    account_.recordtime = seconds;
  }
}

// A result is only taken for the stage in play; it ends that stage.
bool Rules::endStage(int32_t& stageValue, const char* what) {
  if (!validStage(account_.playingStage)) {
    account_.playingStage = 0;
    why_ = std::string(what) + " with no stage in play";
    return false;
  }
  if (stageValue != account_.playingStage) {
    why_ = std::string(what) + " of stage " + std::to_string(stageValue) + " while stage " +
           std::to_string(account_.playingStage) + " is in play";
    return false;
  }
  account_.playingStage = 0;
  return true;
}

// Clear: the collected gold, and by the stage table StageClearGoldPerStage gold,
// StageClearExpPerStage experience and StageClearScrollsPerStage scrolls times the stage; the
// stage's first mission becomes claimable (state 1); clearing the highest unlocked stage opens
// the next, up to StageCount.
std::optional<S_ClearStage> Rules::ClearStage(const C_ClearStage& request) {
  int32_t stage = request.stageValue;
  if (!endStage(stage, "a clear")) return std::nullopt;
  int32_t gold = stageGold(request.skillboxGold, request.dropGold) + N::StageClearGoldPerStage * stage;
  add(account_.gold, gold);
  int32_t exp = N::StageClearExpPerStage * stage;
  std::vector<Reward> scrolls =
      give(tables::scrollsInTurn(N::StageClearScrollsPerStage * stage, N::ScrollItemBase));
  grantExp(exp);
  recordSurvival(stage, request.recordtime);
  reachMissions(stage, request.recordtime, true);
  if (stage == account_.unlockStage && stage < N::StageCount) ++account_.unlockStage;
  progress(tables::ClearStages, 1);
  progress(tables::DefeatMonsters, int64_t{nonNegative(request.killmob)} + nonNegative(request.killboss));
  const auto& infos = account_.stageRewardInfos;

  S_ClearStage answer;
  answer.stageValue = stage;
  answer.recordstage = account_.recordstage;
  answer.recordtime = account_.recordtime;
  answer.stageRewardInfos = infos;
  answer.rewards = {reward(RewardType::GOLD, gold), reward(RewardType::EXP, exp)};
  answer.rewards.insert(answer.rewards.end(), scrolls.begin(), scrolls.end());
  return answer;
}

// Fail: the collected gold only, and the survival record. Leaving from the pause window
// sends stage -1, which ends the stage in play.
std::optional<S_FailStage> Rules::FailStage(const C_FailStage& request) {
  int32_t stage = request.stageValue == -1 ? account_.playingStage : request.stageValue;
  if (!endStage(stage, "a fail")) return std::nullopt;
  int32_t gold = stageGold(request.skillboxGold, request.dropGold);
  add(account_.gold, gold);
  recordSurvival(stage, request.recordtime);
  reachMissions(stage, request.recordtime, false);
  progress(tables::DefeatMonsters, int64_t{nonNegative(request.killmob)} + nonNegative(request.killboss));

  S_FailStage answer;
  answer.stageValue = request.stageValue;
  answer.recordstage = account_.recordstage;
  answer.recordtime = account_.recordtime;
  answer.stageRewardInfos = account_.stageRewardInfos;
  if (gold > 0) answer.rewards = {reward(RewardType::GOLD, gold)};
  return answer;
}

S_UnlockStage Rules::UnlockStage() const {
  S_UnlockStage answer;
  answer.stageValue = account_.unlockStage;
  return answer;
}

// The shown stage only moves forward, and never past the unlocked one.
std::optional<S_UnlockShowStage> Rules::UnlockShowStage(const C_UnlockShowStage& request) {
  if (request.unlockShowStage < 1 || request.unlockShowStage > account_.unlockStage) {
    return refuse("a shown stage " + std::to_string(request.unlockShowStage) + " that is not unlocked");
  }
  account_.unlockShowStage = std::max(account_.unlockShowStage, request.unlockShowStage);
  S_UnlockShowStage answer;
  answer.unlockShowStage = account_.unlockShowStage;
  return answer;
}

void Rules::fillRevival(S_DoRevival& answer) const {
  answer.maxRevival = N::MaxRevival;
  answer.countRevival = account_.revivalsUsed;
  answer.remainRevival = std::max(N::MaxRevival - account_.revivalsUsed, 0);
  answer.isUseAd = account_.revivalAdUsed;
  answer.remainAd = account_.revivalAdUsed ? 0 : N::RevivalAdsPerStage;
  answer.costRevivalCoin = N::RevivalCoinCost;
  answer.costGem = N::RevivalGemCost;
  answer.CurrencyGem = account_.gem;
  answer.CurrencyRevivalCoin = account_.revivalcoin;
}

// Revives: MaxRevival per stage, one of them paid by an ad (code 102, on the client's word);
// a currency revive takes RevivalCoinCost coins, else RevivalGemCost gems (code 1), else is
// answered 101 with the gems missing. Past a limit the answer is code 1 with CanRevival false.
std::optional<S_DoRevival> Rules::DoRevival(const C_DoRevival& request) {
  auto kind = static_cast<ERevivalType>(request.type);
  bool forChallenge = kind == ERevivalType::ChallengeAd || kind == ERevivalType::ChallengeCurrency;
  if (forChallenge) {
    if (!validStage(account_.challengeStage)) return refuse("a challenge revive with no challenge in play");
    kind = kind == ERevivalType::ChallengeAd ? ERevivalType::StageAd : ERevivalType::StageCurrency;
  } else if (kind != ERevivalType::StageAd && kind != ERevivalType::StageCurrency) {
    return refuse("a revive of unknown type " + std::to_string(request.type));
  } else if (!validStage(account_.playingStage)) {
    return refuse("a revive with no stage in play");
  }

  S_DoRevival answer;
  answer.type = request.type;
  answer.code = 1;
  bool left = account_.revivalsUsed < N::MaxRevival;
  if (kind == ERevivalType::StageAd) {
    answer.code = 102;
    answer.CanRevival = left && !account_.revivalAdUsed;
    if (answer.CanRevival) account_.revivalAdUsed = true;
  } else if (left && account_.revivalcoin >= N::RevivalCoinCost) {
    account_.revivalcoin -= N::RevivalCoinCost;
    answer.CanRevival = true;
  } else if (left && account_.gem >= N::RevivalGemCost) {
    account_.gem -= N::RevivalGemCost;
    answer.CanRevival = true;
  } else if (left) {
    answer.code = 101;
    answer.rewards = {reward(RewardType::GEM, N::RevivalGemCost - account_.gem)};
  }
  if (answer.CanRevival) ++account_.revivalsUsed;
  fillRevival(answer);
  return answer;
}

// The initial data from the account and the rule tables.
S_InitializeDatas Rules::InitialData() {
  EnergyTimes times = recharge();
  newDayCounts();
  questResets();
  S_InitializeDatas data;
  data.isNewUser = account_.isNewUser;
  data.userid = account_.userid;
  data.nickname = account_.nickname;
  data.freeEditnickname = account_.freeEditnickname;
  data.costGemNickEdit = N::NicknameGemPrice;
  data.level = account_.level;
  data.percent = levelPercent() / 100.0f;
  data.energyMax = account_.energyMax;
  data.energyAmount = account_.energy;
  data.RemainFullTime = times.full;
  data.RemainOneTime = times.one;
  data.playCostEnergy = N::PlayCostEnergy;
  data.unlockStage = account_.unlockStage;
  data.unlockShowStage = account_.unlockShowStage;
  data.recordstage = account_.recordstage;
  data.recordtime = account_.recordtime;
  data.stageRewardInfos = account_.stageRewardInfos;
  data.goToCalender = account_.attendanceDay < now_() / 86400;
  for (int32_t stage = 1; stage <= N::StageCount; ++stage) {
    for (int32_t level = 1; level <= 3; ++level) {
      tables::Mission m = tables::mission(stage, level);
      data.stageRewards.push_back({m.time, m.ckey, m.pkey, m.gem, m.gold});
    }
  }
  // Completed variants by the client's difficulty (Normal 1), one above the wire's.
  for (const ChallengeRecord& c : account_.challenges) {
    if (c.completed)
      data.challenges.push_back({static_cast<int16_t>(c.stage), static_cast<int16_t>(c.difficulty + 1), 0});
  }
  data.normalDna = account_.normalDna;
  data.specialDna = account_.specialDna;
  for (int64_t time : account_.stageMaxTimes) {
    data.stageMaxTimes.push_back({static_cast<int32_t>(std::clamp<int64_t>(time, 0, INT32_MAX))});
  }
  data.gold = account_.gold;
  data.gem = account_.gem;
  data.commonkey = account_.commonkey;
  data.premiumkey = account_.premiumkey;
  data.platinumkey = account_.platinumkey;
  data.gene = account_.gene;
  data.revivalcoin = account_.revivalcoin;
  copyScrolls(data);
  for (const OwnedEquip& piece : account_.equips)
    data.equips.push_back({piece.index, piece.itemcode, piece.grade, piece.level});
  S_WearEquip worn = WearEquip();
  data.weapon = worn.weapon;
  data.necklace = worn.necklace;
  data.gloves = worn.gloves;
  data.armor = worn.armor;
  data.pants = worn.pants;
  data.shoes = worn.shoes;
  S_EquipList list = EquipList();
  data.epicweapon = list.epicweapon;
  data.epicnecklace = list.epicnecklace;
  data.epicgloves = list.epicgloves;
  data.epicarmor = list.epicarmor;
  data.epicpants = list.epicpants;
  data.epicshoes = list.epicshoes;
  data.legendweapon = list.legendweapon;
  data.legendnecklace = list.legendnecklace;
  data.legendgloves = list.legendgloves;
  data.legendarmor = list.legendarmor;
  data.legendpants = list.legendpants;
  data.legendshoes = list.legendshoes;
  data.mythicweapon = list.mythicweapon;
  data.mythicnecklace = list.mythicnecklace;
  data.mythicgloves = list.mythicgloves;
  data.mythicarmor = list.mythicarmor;
  data.mythicpants = list.mythicpants;
  data.mythicshoes = list.mythicshoes;
  for (int32_t code : tables::ChestPieces)
    data.platinum_chestInfos.push_back({static_cast<int32_t>(RewardType::ITEM), 1, code, N::EpicGrade});
  for (const tables::ProductDef& def : tables::Products) data.products.push_back(product(def));
  data.completeepic = N::ChestEpicEvery - account_.chestsOpened % N::ChestEpicEvery;
  data.completeSepic = N::ChestSepicEvery - account_.chestsOpened % N::ChestSepicEvery;
  return data;
}

// Equipment. A level-up of a piece at level L costs EquipGoldPerLevel * L gold and L / 5 + 1
// scrolls of its slot (the client's equipment table), up to MaxEquipLevel; without them the
// answer carries the level unchanged.
OwnedEquip* Rules::equip(int32_t index) {
  for (OwnedEquip& piece : account_.equips) {
    if (piece.index == index) return &piece;
  }
  return nullptr;
}

S_EquipList Rules::EquipList() const {
  S_EquipList answer;
  for (const OwnedEquip& piece : account_.equips) {
    answer.equipitems.push_back({piece.index, piece.itemcode, piece.grade, piece.level});
  }
  copyScrolls(answer);
  const auto& m = account_.materials;
  answer.epicweapon = m[0][0];
  answer.epicnecklace = m[0][1];
  answer.epicgloves = m[0][2];
  answer.epicarmor = m[0][3];
  answer.epicpants = m[0][4];
  answer.epicshoes = m[0][5];
  answer.legendweapon = m[1][0];
  answer.legendnecklace = m[1][1];
  answer.legendgloves = m[1][2];
  answer.legendarmor = m[1][3];
  answer.legendpants = m[1][4];
  answer.legendshoes = m[1][5];
  answer.mythicweapon = m[2][0];
  answer.mythicnecklace = m[2][1];
  answer.mythicgloves = m[2][2];
  answer.mythicarmor = m[2][3];
  answer.mythicpants = m[2][4];
  answer.mythicshoes = m[2][5];
  return answer;
}

void Rules::copyScrolls(ScrollCounts& out) const {
  const auto& s = account_.scrolls;
  out.weaponscroll = s[0];
  out.necklacescroll = s[1];
  out.glovesscroll = s[2];
  out.armorscroll = s[3];
  out.pantsscroll = s[4];
  out.shoesscroll = s[5];
}

S_WearEquip Rules::WearEquip() const {
  const auto& w = account_.worn;
  S_WearEquip answer;
  answer.weapon = w[0];
  answer.necklace = w[1];
  answer.gloves = w[2];
  answer.armor = w[3];
  answer.pants = w[4];
  answer.shoes = w[5];
  return answer;
}

// Wearing: the piece must be owned and made for the slot; index -1 takes the slot's piece
// off. The answer names the piece worn there before.
std::optional<S_TakeOnEquip> Rules::TakeOnEquip(const C_TakeOnEquip& request) {
  if (!validPart(request.part)) return refuse("a slot " + std::to_string(request.part) + " out of range");
  int32_t& slot = account_.worn[static_cast<size_t>(request.part)];
  if (request.index != -1) {
    const OwnedEquip* piece = equip(request.index);
    if (!piece) return refuse("a piece " + std::to_string(request.index) + " the account does not own");
    if (piece->part != request.part) return refuse("a piece worn in a slot it is not made for");
  }
  S_TakeOnEquip answer;
  answer.index = slot;
  answer.part = request.part;
  slot = std::max(request.index, 0);
  return answer;
}

bool Rules::levelUpOnce(OwnedEquip& piece) {
  if (piece.level >= N::MaxEquipLevel || !validPart(piece.part)) return false;
  int32_t gold = N::EquipGoldPerLevel * std::max(piece.level, 1);
  int32_t cost = scrollCost(piece.level);
  int32_t& scrolls = account_.scrolls[static_cast<size_t>(piece.part)];
  if (account_.gold < gold || scrolls < cost) return false;
  account_.gold -= gold;
  scrolls -= cost;
  piece.level = std::max(piece.level, 1) + 1;
  return true;
}

template <class Answer>
std::optional<Answer> Rules::levelUp(int32_t index, bool all) {
  OwnedEquip* piece = equip(index);
  if (!piece) return refuse("a level-up of a piece " + std::to_string(index) + " the account does not own");
  if (!validPart(piece->part)) return refuse("a level-up of a piece that names no slot");
  int32_t levels = 0;
  while (levelUpOnce(*piece)) {
    ++levels;
    if (!all) break;
  }
  progress(tables::LevelUpEquipment, levels);
  Answer answer;
  answer.index = piece->index;
  answer.level = piece->level;
  answer.gold = account_.gold;
  copyScrolls(answer);
  return answer;
}

std::optional<S_LevelUpEquip> Rules::LevelUpEquip(const C_LevelUpEquip& request) {
  return levelUp<S_LevelUpEquip>(request.index, false);
}

std::optional<S_LevelUpAllEquip> Rules::LevelUpAllEquip(const C_LevelUpAllEquip& request) {
  return levelUp<S_LevelUpAllEquip>(request.index, true);
}

// A level reset (type 0) returns the gold and scrolls every level-up took and sets the piece
// back to level 1; grade resets (type 1) are not offered and are ignored.
std::optional<std::vector<Reward>> Rules::resetReturn(const C_ResetEquip& request) {
  if (request.type != 0) return refuse("a reset of type " + std::to_string(request.type) + ", not offered");
  OwnedEquip* piece = equip(request.index);
  if (!piece)
    return refuse("a reset of a piece " + std::to_string(request.index) + " the account does not own");
  if (!validPart(piece->part)) return refuse("a reset of a piece that names no slot");
  int64_t gold = 0;
  for (int32_t level = 1; level < std::min(piece->level, N::MaxEquipLevel); ++level)
    gold += N::EquipGoldPerLevel * level;
  std::vector<Reward> rewards;
  if (gold > 0) rewards.push_back(reward(RewardType::GOLD, static_cast<int32_t>(gold)));
  return rewards;
}

std::optional<S_ResetExpected> Rules::ResetExpected(const C_ResetExpected& request) {
  C_ResetEquip as;
  as.index = request.index;
  as.type = request.type;
  auto rewards = resetReturn(as);
  if (!rewards) return std::nullopt;
  S_ResetExpected answer;
  answer.type = request.type;
  answer.rewards = std::move(*rewards);
  return answer;
}

std::optional<S_ResetEquip> Rules::ResetEquip(const C_ResetEquip& request) {
  auto rewards = resetReturn(request);
  if (!rewards) return std::nullopt;
  OwnedEquip& piece = *equip(request.index);
  int32_t scrolls = 0;
  for (int32_t level = 1; level < std::min(piece.level, N::MaxEquipLevel); ++level)
    scrolls += scrollCost(level);
  for (const Reward& r : *rewards) add(account_.gold, r.count);
  add(account_.scrolls[static_cast<size_t>(piece.part)], scrolls);
  piece.level = 1;
  S_ResetEquip answer;
  answer.type = request.type;
  answer.rewards = std::move(*rewards);
  return answer;
}

// Nickname: 1 to MaxNicknameLength characters of well-formed UTF-8, different from the current one; the
// first change is free, later ones cost NicknameGemPrice. Otherwise `isEdit` is false and
// nothing changes.
S_EditNickname Rules::EditNickname(const C_EditNickname& request) {
  size_t characters = utf8Characters(request.nickname);
  bool valid = characters >= 1 && characters <= N::MaxNicknameLength && request.nickname != account_.nickname;
  bool free = !account_.freeEditnickname;
  S_EditNickname answer;
  if (valid && (free || account_.gem >= N::NicknameGemPrice)) {
    if (!free) account_.gem -= N::NicknameGemPrice;
    account_.freeEditnickname = true;
    account_.nickname = request.nickname;
    answer.isEdit = true;
  }
  answer.nickname = account_.nickname;
  answer.freeEditnickname = account_.freeEditnickname;
  answer.CurrencyGem = account_.gem;
  return answer;
}

// The local server never resets the currencies; the answer says so.
S_ResettingCurrency Rules::ResettingCurrency() const { return S_ResettingCurrency{}; }

}  // namespace localserver
