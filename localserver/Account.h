#pragma once
// The one account the local server plays, as a JSON object by field name. Loaded once at
// start-up and saved after every request that changed it: written to a temporary file beside
// it and renamed over it, so a crash mid-write leaves the old file whole.
//
//   AccountFile file("account.json");    // a missing file starts a fresh account
//   file.account.gold += 10;
//   file.Save();
//
// A file that is not a readable account is logged and left alone: the server then plays a
// fresh account in memory and never writes over the file.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "net/wire/Reward.h"

namespace localserver {

// An owned piece of equipment; `part` is its slot (Weapon 0 to Shoes 5) as the item table
// gives it, kept here because the server has no item table.
struct OwnedEquip {
  int32_t index = 0;  // the server index, positive and unique
  int32_t itemcode = 0;
  int32_t grade = 0;
  int32_t level = 1;
  int32_t part = 0;
};

struct Account {
  int32_t userid = 1;
  std::string nickname = "Player";
  bool freeEditnickname = false;  // true once the free name change is used
  int32_t isNewUser = 0;

  int32_t level = 1;
  int32_t exp = 0;  // towards the next level

  int32_t energyMax = 30;
  int32_t energy = 30;
  int64_t energyCountedAt = 0;  // unix seconds up to which recharge is counted into `energy`
  int64_t purchaseDay = 0;      // unix day of the purchase and ad counts below
  int32_t energyAdsUsed = 0;
  int32_t energyBuysUsed = 0;

  int32_t gold = 0;
  int32_t gem = 0;
  int32_t commonkey = 0;
  int32_t premiumkey = 0;
  int32_t platinumkey = 0;
  int32_t gene = 0;
  int32_t revivalcoin = 0;

  int32_t unlockStage = 1;
  int32_t unlockShowStage = 1;
  int32_t recordstage = 0;
  int64_t recordtime = 0;
  std::vector<int64_t> stageMaxTimes;  // entry i: the longest survival of stage i + 1
  std::vector<StageRewardInfo> stageRewardInfos;

  std::vector<OwnedEquip> equips;
  std::array<int32_t, 6> worn{};     // the server index worn per slot, 0 for none
  std::array<int32_t, 6> scrolls{};  // scroll stacks per slot

  // The stage in play, 0 when none; its revive counters.
  int32_t playingStage = 0;
  int32_t revivalsUsed = 0;
  bool revivalAdUsed = false;
};

void to_json(nlohmann::json& out, const Account& account);
// Fields missing from the object keep their defaults; a field of the wrong kind throws.
void from_json(const nlohmann::json& in, Account& account);

class AccountFile {
 public:
  // An empty path keeps the account in memory only.
  explicit AccountFile(std::string path);
  bool Save();
  bool writable() const { return writable_; }

  Account account;

 private:
  std::string path_;
  bool writable_ = false;
};

}  // namespace localserver
