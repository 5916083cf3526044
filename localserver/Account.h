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

// A challenge variant the account has played: `difficulty` as the client sends it (Normal 0,
// Hard 1, Challenge 2); `coolUntil` the unix second its cool-down ends.
struct ChallengeRecord {
  int32_t stage = 0;
  int32_t difficulty = 0;
  bool completed = false;
  int64_t coolUntil = 0;
};

// A mail in the box; `isRead` once its rewards are claimed. deleteTime 0 never expires.
struct MailEntry {
  int32_t mailId = 0;
  std::string title;
  std::string text;
  int64_t sendTime = 0;
  int64_t deleteTime = 0;
  bool isRead = false;
  std::vector<Reward> rewards;
};

// Progress of one quest or achievement of the rule tables, by its id.
struct QuestProgress {
  int32_t qId = 0;
  int32_t value = 0;
  bool isGet = false;
};

// How often a shop product was bought: today (`purchaseDay`), ever, and this week
// (`purchaseWeek`).
struct ProductCount {
  int32_t keyId = 0;
  int32_t today = 0;
  int32_t ever = 0;
  int32_t thisWeek = 0;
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
  int64_t purchaseWeek = 0;     // week (from a Monday, UTC) of the products' weekly counts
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
  // Material stacks per slot, for the grades Epic, Legend and Mythic in this order.
  std::array<std::array<int32_t, 6>, 3> materials{};
  int32_t chestsOpened = 0;  // every chest opening, for the guarantee counters

  int64_t patrolSince = 0;         // unix seconds the running patrol gathers from; 0: not started
  int32_t quickPatrolAdsUsed = 0;  // today, like the energy counts
  int32_t quickPatrolEnergyUsed = 0;

  int64_t attendanceDay = -1;  // unix day of the last attendance check
  int32_t calendarDay = 0;     // the calendar position of that check, 1 to 7
  int32_t loginCount = 0;      // consecutive days checked
  bool streakBroken = false;   // days were missed; a restore or a reset settles it

  bool tutorialStageCleared = false;

  std::vector<ChallengeRecord> challenges;
  int32_t challengeAdsUsed = 0;  // cool-downs removed today

  int32_t normalDna = 0;   // normal DNA steps unlocked
  int32_t specialDna = 0;  // special DNA unlocked

  std::vector<QuestProgress> quests;
  int64_t questDay = -1;   // unix day the daily quests count in
  int64_t questWeek = -1;  // unix week the weekly quests count in
  int32_t dailyTrophy = 0;
  int32_t weeklyTrophy = 0;
  std::vector<int32_t> dailyBoxesOpened;  // trophy thresholds of the opened boxes
  std::vector<int32_t> weeklyBoxesOpened;

  // A mail's text holds a block per language: its first line is the title, the rest the body.
  std::vector<MailEntry> mails = {{1,
                                   "Welcome!",
                                   "<en_US>Welcome!\nThank you for playing. Here is a gift to start with.</en_US>"
                                   "<ko_KR>환영합니다!\n플레이해 주셔서 감사합니다. 시작 선물입니다.</ko_KR>"
                                   "<zh_TW>歡迎！\n感謝你的遊玩，這是新手禮物。</zh_TW>"
                                   "<zh_CN>欢迎！\n感谢你的游玩，这是新手礼物。</zh_CN>"
                                   "<vi_VN>Chào mừng!\nCảm ơn bạn đã chơi. Đây là quà khởi đầu.</vi_VN>",
                                   1767225600,
                                   0,
                                   false,
                                   {{1, 1000, 0, 0}, {0, 100, 0, 0}}}};
  int32_t nextMailId = 2;

  std::vector<ProductCount> products;

  // The stage in play, 0 when none; its revive counters.
  int32_t playingStage = 0;
  // The challenge in play, stage 0 when none; the revive counters serve both.
  int32_t challengeStage = 0;
  int32_t challengeDifficulty = 0;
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
