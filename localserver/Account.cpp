/*
 * Turns an Account into a JSON object and back, and keeps that object in a file. The constructor
 * of AccountFile reads the file and settles whether saving is allowed; Save later writes the whole
 * account out. A single field list drives both directions, and the account's vectors of structs go
 * through the small converters above it, so those must be declared first.
 */
#include "localserver/Account.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

// Stage claim states by name, like the rest of the file.
template <>
struct nlohmann::adl_serializer<StageRewardInfo> {
  static void to_json(json& out, const StageRewardInfo& info) {
    out = {{"stage", info.stage}, {"level", info.level}, {"state", info.state}};
  }
  // at() throws on a missing key, and the exception travels up to the AccountFile constructor. One
  // entry without "state" is enough to have the whole file treated as unreadable.
  static void from_json(const json& in, StageRewardInfo& info) {
    in.at("stage").get_to(info.stage);
    in.at("level").get_to(info.level);
    in.at("state").get_to(info.state);
  }
};

template <>
struct nlohmann::adl_serializer<Reward> {
  static void to_json(json& out, const Reward& r) {
    out = {{"type", r.type}, {"count", r.count}, {"itemcode", r.itemcode}, {"grade", r.grade}};
  }
  static void from_json(const json& in, Reward& r) {
    in.at("type").get_to(r.type);
    in.at("count").get_to(r.count);
    // Optional on reading: without the key, r keeps the value it came in with.
    if (in.contains("itemcode")) in.at("itemcode").get_to(r.itemcode);
    if (in.contains("grade")) in.at("grade").get_to(r.grade);
  }
};

namespace localserver {

// In these four types a missing key takes the value of a default-constructed object, so a mail
// without isRead loads as unread.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ChallengeRecord, stage, difficulty, completed, coolUntil)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(MailEntry, mailId, title, text, sendTime, deleteTime, isRead,
                                                rewards)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(QuestProgress, qId, value, isGet)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ProductCount, keyId, today, ever, thisWeek)

void to_json(nlohmann::json& out, const OwnedEquip& equip) {
  out = {{"index", equip.index},
         {"itemcode", equip.itemcode},
         {"grade", equip.grade},
         {"level", equip.level},
         {"part", equip.part}};
}

void from_json(const nlohmann::json& in, OwnedEquip& equip) {
  in.at("index").get_to(equip.index);
  in.at("itemcode").get_to(equip.itemcode);
  // Only grade and level may be missing, and then stay 0 and 1. Without an index, itemcode or part
  // the entry throws.
  if (in.contains("grade")) in.at("grade").get_to(equip.grade);
  if (in.contains("level")) in.at("level").get_to(equip.level);
  in.at("part").get_to(equip.part);
}

// The member name doubles as the JSON key. A member missing from this list is neither saved nor
// loaded, and renaming one drops the value stored under its old name.
#define ACCOUNT_FIELDS(X)                                                                                    \
  X(userid)                                                                                                  \
  X(nickname)                                                                                                \
  X(freeEditnickname)                                                                                        \
  X(isNewUser)                                                                                               \
  X(level)                                                                                                   \
  X(exp)                                                                                                     \
  X(purchaseWeek)                                                                                            \
  X(energyMax) X(energy) X(energyCountedAt) X(purchaseDay) X(energyAdsUsed) X(energyBuysUsed) X(gold) X(gem) \
      X(commonkey) X(premiumkey) X(platinumkey) X(gene) X(revivalcoin) X(unlockStage) X(unlockShowStage)     \
          X(recordstage) X(recordtime) X(stageMaxTimes) X(stageRewardInfos) X(equips) X(worn) X(scrolls)     \
              X(materials) X(chestsOpened) X(patrolSince) X(quickPatrolAdsUsed) X(quickPatrolEnergyUsed)     \
                  X(attendanceDay) X(calendarDay) X(loginCount) X(streakBroken) X(tutorialStageCleared)      \
                      X(challenges) X(challengeAdsUsed) X(normalDna) X(specialDna) X(quests) X(questDay)     \
                          X(questWeek) X(dailyTrophy) X(weeklyTrophy) X(dailyBoxesOpened)                    \
                              X(weeklyBoxesOpened) X(mails) X(nextMailId) X(products) X(playingStage)        \
                                  X(challengeStage) X(challengeDifficulty) X(revivalsUsed) X(revivalAdUsed)

void to_json(nlohmann::json& out, const Account& account) {
  out = nlohmann::json::object();
// PUT(gold) expands to out["gold"] = account.gold.
#define PUT(name) out[#name] = account.name;
  ACCOUNT_FIELDS(PUT)
#undef PUT
}

void from_json(const nlohmann::json& in, Account& account) {
  // contains() is false on anything but an object, so without this check a file holding [] would
  // load as all defaults and be overwritten by the next save.
  if (!in.is_object()) throw std::invalid_argument("the account is not a JSON object");
#define TAKE(name) \
  if (in.contains(#name)) in.at(#name).get_to(account.name);
  ACCOUNT_FIELDS(TAKE)
#undef TAKE
}

AccountFile::AccountFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  std::ifstream in(path_);
  if (!in) {
    std::cerr << "localserver: no account file yet; starting a fresh account\n";
    // With no file there is nothing to lose, so the first Save may create it.
    writable_ = true;
    return;
  }
  try {
    // Parsing and conversion both finish before writable_ is set. A throw from either skips that
    // line, and Save then refuses for the rest of the run.
    account = nlohmann::json::parse(in).get<Account>();
    writable_ = true;
  } catch (const std::exception& error) {
    account = Account{};
    std::cerr << "localserver: the account file is not a readable account (" << error.what()
              << "); playing a fresh account in memory and leaving the file as it is\n";
  }
}

bool AccountFile::Save() {
  if (!writable_) return false;
  std::string temporary = path_ + ".tmp";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::trunc);
    // Text that is not UTF-8 is written with replacement characters rather than lost whole.
    out << nlohmann::json(account).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Pushes buffered text out first, so that a full disk shows in the stream state while the old
    // file is still in place.
    out.flush();
    if (!out) {
      std::cerr << "localserver: the account could not be written; the file keeps its last state\n";
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  // If this fails the old file stays, and the temporary one is left to be truncated by the next
  // Save.
  std::filesystem::rename(temporary, path_, error);
  if (error) {
    std::cerr << "localserver: the account could not be renamed into place (" << error.message() << ")\n";
    return false;
  }
  return true;
}

}  // namespace localserver
