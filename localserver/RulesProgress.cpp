// The local server's rules for the account's routines: patrol, attendance, the tutorial, quests
// and achievements, and the second half of the initial data.
#include <algorithm>
#include <climits>

#include "localserver/RuleTables.h"
#include "localserver/Rules.h"

namespace localserver {

using N = RuleNumbers;

namespace {

constexpr int64_t Day = 86400;

void addTo(int32_t& value, int64_t amount) {
  value = static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + amount, INT32_MIN, INT32_MAX));
}

int32_t perHour(int32_t rate, int64_t seconds) {
  return static_cast<int32_t>(int64_t{rate} * seconds / 3600);
}

// What `seconds` of patrol pay: gold, experience and scrolls spread over the slots in turn.
std::vector<Reward> patrolPay(int64_t seconds) {
  std::vector<Reward> pay;
  if (int32_t gold = perHour(N::PatrolHourGold, seconds); gold > 0) pay.push_back(tables::gold(gold));
  if (int32_t exp = perHour(N::PatrolHourExp, seconds); exp > 0)
    pay.push_back({static_cast<int32_t>(RewardType::EXP), exp, 0, 0});
  for (const Reward& r : tables::scrollsInTurn(perHour(N::PatrolHourScrolls, seconds), N::ScrollItemBase))
    pay.push_back(r);
  return pay;
}

}  // namespace

// Seconds the running patrol has gathered, up to its maximum; it starts with the first ask.
int64_t Rules::patrolSeconds() {
  int64_t now = now_();
  if (account_.patrolSince <= 0 || account_.patrolSince > now) account_.patrolSince = now;
  return std::min(now - account_.patrolSince, N::PatrolMaxSeconds);
}

// What a claim would pay: the whole steps gathered (Normal), or a quick patrol (Quick).
std::optional<S_Patrol> Rules::Patrol(const C_Patrol& request) {
  auto type = static_cast<EPatrolExpectType>(request.type);
  if (type != EPatrolExpectType::Normal && type != EPatrolExpectType::Quick)
    return refuse("a patrol question of unknown type " + std::to_string(request.type));
  newDayCounts();
  S_Patrol answer;
  answer.type = request.type;
  answer.hourExp = N::PatrolHourExp;
  answer.hourGold = N::PatrolHourGold;
  answer.randomScroll = N::PatrolHourScrolls;
  answer.adremain = std::max(N::QuickPatrolAdsPerDay - account_.quickPatrolAdsUsed, 0);
  answer.energyremain = std::max(N::QuickPatrolEnergyPerDay - account_.quickPatrolEnergyUsed, 0);
  if (type == EPatrolExpectType::Quick) {
    answer.patrolTime = static_cast<int32_t>(N::QuickPatrolSeconds);
    answer.exp = perHour(N::PatrolHourExp, N::QuickPatrolSeconds);
    answer.gold = perHour(N::PatrolHourGold, N::QuickPatrolSeconds);
    return answer;
  }
  int64_t seconds = patrolSeconds();
  int64_t gathered = seconds / N::PatrolStepSeconds * N::PatrolStepSeconds;
  answer.patrolTime = static_cast<int32_t>(seconds);
  answer.exp = perHour(N::PatrolHourExp, gathered);
  answer.gold = perHour(N::PatrolHourGold, gathered);
  answer.RemainFullTime = N::PatrolMaxSeconds - seconds;
  answer.RemainOneTime =
      seconds >= N::PatrolMaxSeconds ? 0 : N::PatrolStepSeconds - seconds % N::PatrolStepSeconds;
  return answer;
}

// Claims: Normal pays the whole steps gathered and keeps the part step running (a full patrol
// starts again from now); QuickAd and QuickEnergy pay a quick patrol within the daily counts,
// QuickEnergy for QuickPatrolEnergyCost energy. A claim that cannot pay is answered with no
// rewards.
std::optional<S_PatrolReward> Rules::PatrolReward(const C_PatrolReward& request) {
  auto type = static_cast<EPatrolRewardType>(request.type);
  S_PatrolReward answer;
  answer.type = request.type;
  newDayCounts();
  if (type == EPatrolRewardType::Normal) {
    int64_t seconds = patrolSeconds();
    int64_t gathered = seconds / N::PatrolStepSeconds * N::PatrolStepSeconds;
    if (gathered == 0) return answer;
    account_.patrolSince = seconds >= N::PatrolMaxSeconds ? now_() : account_.patrolSince + gathered;
    answer.rewards = give(patrolPay(gathered));
    progress(tables::ClaimPatrol, 1);
  } else if (type == EPatrolRewardType::QuickAd) {
    if (account_.quickPatrolAdsUsed >= N::QuickPatrolAdsPerDay) return answer;
    ++account_.quickPatrolAdsUsed;
    answer.rewards = give(patrolPay(N::QuickPatrolSeconds));
  } else if (type == EPatrolRewardType::QuickEnergy) {
    recharge();
    if (account_.quickPatrolEnergyUsed >= N::QuickPatrolEnergyPerDay ||
        account_.energy < N::QuickPatrolEnergyCost)
      return answer;
    ++account_.quickPatrolEnergyUsed;
    account_.energy -= N::QuickPatrolEnergyCost;
    answer.rewards = give(patrolPay(N::QuickPatrolSeconds));
  } else {
    return refuse("a patrol claim of unknown type " + std::to_string(request.type));
  }
  return answer;
}

// Attendance: the first check of a UTC day moves the calendar on (1 to 7, then 1 again) and pays
// that day; it also counts the streak, paying its milestone days, unless a day was missed,
// which breaks the streak until a restore or a reset. Later checks that day repeat the state.
// The window's start and end are both the streak's length.
S_CounterCheck Rules::CounterCheck() {
  int64_t today = now_() / Day;
  S_CounterCheck answer;
  if (account_.attendanceDay < today) {
    bool missed = account_.attendanceDay >= 0 && today - account_.attendanceDay > 1;
    account_.attendanceDay = today;
    account_.calendarDay = std::clamp(account_.calendarDay, 0, 7) % 7 + 1;
    answer.dailycheck = true;
    answer.rewards = give({tables::CalendarRewards[static_cast<size_t>(account_.calendarDay - 1)]});
    if (missed) account_.streakBroken = true;
    if (!account_.streakBroken) {
      addTo(account_.loginCount, 1);
      for (const Reward& r : streakStep()) answer.rewards.push_back(r);
    }
  }
  answer.nday = std::clamp(account_.calendarDay, 0, 7);
  answer.continueSuccess = !account_.streakBroken;
  answer.startday = answer.endday = account_.loginCount;
  return answer;
}

// The milestone the streak's length reached, paid: day 1 to StreakCycle of its cycle.
std::vector<Reward> Rules::streakStep() {
  if (account_.loginCount < 1) return {};
  int32_t day = (account_.loginCount - 1) % N::StreakCycle + 1;
  for (const tables::StreakReward& s : tables::StreakRewards) {
    if (s.day == day) return give({s.reward});
  }
  return {};
}

// A restore (after an ad, on the client's word) mends a broken streak and counts today.
S_ContinueRestart Rules::ContinueRestart() {
  S_ContinueRestart answer;
  if (account_.streakBroken) {
    account_.streakBroken = false;
    addTo(account_.loginCount, 1);
    answer.rewards = streakStep();
  }
  answer.continueSuccess = true;
  answer.startday = answer.endday = account_.loginCount;
  return answer;
}

// A reset gives a broken streak up: it starts again with today as its first day.
S_ResetContinue Rules::ResetContinue() {
  S_ResetContinue answer;
  if (account_.streakBroken) {
    account_.streakBroken = false;
    account_.loginCount = 1;
    answer.rewards = streakStep();
  }
  answer.startday = answer.endday = account_.loginCount;
  return answer;
}

// The new-user step is stored as sent: -1 (done) or a step of 0 or more.
std::optional<S_TutorialNext> Rules::TutorialNext(const C_TutorialNext& request) {
  if (request.isNewUser < -1) return refuse("a new-user step " + std::to_string(request.isNewUser));
  account_.isNewUser = request.isNewUser;
  S_TutorialNext answer;
  answer.isNewUser = account_.isNewUser;
  return answer;
}

// The tutorial stage pays TutorialClearExp once; the level-up it brings is this answer's, not
// sent apart. Later ones report the level and pay nothing.
S_TutorialStageClear Rules::TutorialStageClear() {
  S_TutorialStageClear answer;
  if (!account_.tutorialStageCleared) {
    account_.tutorialStageCleared = true;
    grantExp(N::TutorialClearExp);
    if (auto levelUp = TakeLevelUp()) answer.rewards = std::move(levelUp->rewards);
  }
  answer.level = account_.level;
  answer.percent = levelPercent();
  return answer;
}

// Daily quests start again each UTC day, weekly ones every seven days.
void Rules::questResets() {
  int64_t today = now_() / Day;
  auto reset = [&](int32_t type) {
    for (const tables::QuestDef& def : tables::Quests) {
      if (def.type == type) quest(def.qId) = QuestProgress{def.qId, 0, false};
    }
  };
  if (account_.questDay != today) {
    account_.questDay = today;
    reset(1);
    account_.dailyTrophy = 0;
    account_.dailyBoxesOpened.clear();
  }
  if (account_.questWeek != today / 7) {
    account_.questWeek = today / 7;
    reset(2);
    account_.weeklyTrophy = 0;
    account_.weeklyBoxesOpened.clear();
  }
}

QuestProgress& Rules::quest(int32_t qId) {
  for (QuestProgress& q : account_.quests) {
    if (q.qId == qId) return q;
  }
  return account_.quests.emplace_back(QuestProgress{qId, 0, false});
}

void Rules::progress(int32_t qId, int64_t amount) {
  if (amount <= 0) return;
  questResets();
  addTo(quest(qId).value, amount);
}

int32_t& Rules::trophies(int32_t type) { return type == 1 ? account_.dailyTrophy : account_.weeklyTrophy; }

// Claims one quest of a tab when its goal is met and it was not taken: its trophies (gems for
// an achievement). Nothing claimable: no rewards.
std::vector<Reward> Rules::claimQuest(int32_t type, int32_t qId) {
  const tables::QuestDef* def = tables::questDef(qId);
  if (!def || def->type != type) return {};
  QuestProgress& q = quest(qId);
  if (q.isGet || q.value < def->goal) return {};
  q.isGet = true;
  if (type == 3) return give({tables::gems(def->reward)});
  addTo(trophies(type), def->reward);
  return {{static_cast<int32_t>(RewardType::TROPHY), def->reward, 0, 0}};
}

std::vector<S_QuestRewardGet::RewardBox> Rules::boxes(int32_t type) const {
  const auto& opened = type == 1 ? account_.dailyBoxesOpened : account_.weeklyBoxesOpened;
  std::vector<S_QuestRewardGet::RewardBox> out;
  for (const tables::TrophyBox& box : tables::Boxes) {
    if (box.type == type)
      out.push_back({box.trophy, std::find(opened.begin(), opened.end(), box.trophy) != opened.end()});
  }
  return out;
}

// A box opens once, when the tab's trophies reach its threshold.
std::vector<Reward> Rules::openBox(int32_t type, int32_t trophy) {
  auto& opened = type == 1 ? account_.dailyBoxesOpened : account_.weeklyBoxesOpened;
  for (const tables::TrophyBox& box : tables::Boxes) {
    if (box.type != type || box.trophy != trophy) continue;
    if (trophies(type) < trophy || std::find(opened.begin(), opened.end(), trophy) != opened.end()) return {};
    opened.push_back(trophy);
    return give(box.rewards);
  }
  return {};
}

namespace {

bool questTab(int32_t type) { return type == 1 || type == 2; }

}  // namespace

std::optional<S_GetQuestTrophy> Rules::GetQuestTrophy(const C_GetQuestTrophy& request) {
  if (!questTab(request.type)) return refuse("a quest claim on tab " + std::to_string(request.type));
  const tables::QuestDef* def = tables::questDef(request.qId);
  if (!def || def->type != request.type)
    return refuse("a claim of quest " + std::to_string(request.qId) + ", not on tab " +
                  std::to_string(request.type));
  questResets();
  S_GetQuestTrophy answer;
  answer.type = request.type;
  answer.qId = request.qId;
  answer.rewards = claimQuest(request.type, request.qId);
  answer.qHasReward = quest(request.qId).isGet;
  answer.CurrencyTrophy = trophies(request.type);
  return answer;
}

std::optional<S_QuestRewardGet> Rules::QuestRewardGet(const C_QuestRewardGet& request) {
  if (!questTab(request.type)) return refuse("a box claim on tab " + std::to_string(request.type));
  bool known = std::any_of(tables::Boxes.begin(), tables::Boxes.end(), [&](const tables::TrophyBox& b) {
    return b.type == request.type && b.trophy == request.targetTrophy;
  });
  if (!known)
    return refuse("a box of " + std::to_string(request.targetTrophy) + " trophies, which the tab lacks");
  questResets();
  S_QuestRewardGet answer;
  answer.type = request.type;
  answer.rewards = openBox(request.type, request.targetTrophy);
  answer.rewardBoxs = boxes(request.type);
  return answer;
}

// Claims every claimable quest of the tab, then every box the trophies reach.
std::optional<S_QuestAllRewardGet> Rules::QuestAllRewardGet(const C_QuestAllRewardGet& request) {
  if (!questTab(request.type)) return refuse("a claim of everything on tab " + std::to_string(request.type));
  questResets();
  S_QuestAllRewardGet answer;
  answer.type = request.type;
  for (const tables::QuestDef& def : tables::Quests) {
    if (def.type != request.type) continue;
    for (const Reward& r : claimQuest(def.type, def.qId)) answer.rewards.push_back(r);
  }
  for (const tables::TrophyBox& box : tables::Boxes) {
    if (box.type != request.type) continue;
    for (const Reward& r : openBox(box.type, box.trophy)) answer.rewards.push_back(r);
  }
  for (const tables::QuestDef& def : tables::Quests) {
    if (def.type != request.type) continue;
    const QuestProgress& q = quest(def.qId);
    answer.questUnits.push_back({def.qId, q.value, def.goal, def.reward, q.isGet});
  }
  answer.rewardBoxs = boxes(request.type);
  answer.CurrencyTrophy = trophies(request.type);
  return answer;
}

// Kind 1 claims achievement aId, kind 2 every claimable one.
std::optional<S_AchieveRewardGet> Rules::AchieveRewardGet(const C_AchieveRewardGet& request) {
  if (request.type != 1 && request.type != 2)
    return refuse("an achievement claim of kind " + std::to_string(request.type));
  const tables::QuestDef* def = tables::questDef(request.aId);
  if (request.type == 1 && (!def || def->type != 3))
    return refuse("a claim of achievement " + std::to_string(request.aId) + ", which does not exist");
  questResets();
  S_AchieveRewardGet answer;
  answer.type = request.type;
  for (const tables::QuestDef& q : tables::Quests) {
    if (q.type != 3 || (request.type == 1 && q.qId != request.aId)) continue;
    for (const Reward& r : claimQuest(3, q.qId)) answer.rewards.push_back(r);
  }
  for (const tables::QuestDef& q : tables::Quests) {
    if (q.type != 3) continue;
    const QuestProgress& p = quest(q.qId);
    answer.achieveUnits.push_back({q.qId, p.value, q.goal, q.reward, p.isGet});
  }
  answer.CurrencyGem = account_.gem;
  return answer;
}

S_QuestAndAchieveChange Rules::QuestAndAchieveChange() {
  questResets();
  S_QuestAndAchieveChange answer;
  for (const tables::QuestDef& def : tables::Quests) {
    const QuestProgress& q = quest(def.qId);
    answer.questUnits.push_back({def.type, def.qId, q.value, def.goal, def.reward, q.isGet});
  }
  return answer;
}

// The second half of the initial data: the chest's pieces, the attendance tables, the trophy
// boxes and every quest.
S_InitializeDatas2 Rules::InitialData2() {
  questResets();
  S_InitializeDatas2 data;
  // The odds of the common and premium chests, and of the platinum chest's Epic pieces.
  const float chance = 100.0f / static_cast<float>(tables::ChestPieces.size());
  for (int32_t kind : {tables::CommonChest, tables::PremiumChest, tables::PlatinumChest}) {
    int32_t grade = kind == tables::PlatinumChest ? N::EpicGrade : tables::chestGrade(kind);
    for (int32_t code : tables::ChestPieces) data.boxInfos.push_back({kind, code, grade, chance});
  }
  for (size_t day = 0; day < tables::CalendarRewards.size(); ++day) {
    const Reward& r = tables::CalendarRewards[day];
    data.countrewards.push_back({static_cast<int32_t>(day + 1), r.type, r.count, r.itemcode, r.grade});
  }
  for (const tables::StreakReward& s : tables::StreakRewards)
    data.stackcountrewards.push_back(
        {s.day, s.reward.type, s.reward.count, s.reward.itemcode, s.reward.grade});
  data.roopstart = 0;
  data.dailyTrophy = account_.dailyTrophy;
  data.weeklyTrophy = account_.weeklyTrophy;
  for (const tables::TrophyBox& box : tables::Boxes) {
    const auto& opened = box.type == 1 ? account_.dailyBoxesOpened : account_.weeklyBoxesOpened;
    bool isGet = std::find(opened.begin(), opened.end(), box.trophy) != opened.end();
    if (box.type == 1)
      data.dailyQuestrewards.push_back({box.trophy, isGet, box.rewards});
    else
      data.weeklyQuestrewards.push_back({box.trophy, isGet, box.rewards});
  }
  for (const tables::QuestDef& def : tables::Quests) {
    const QuestProgress& q = quest(def.qId);
    data.questUnits.push_back({def.type, def.qId, q.value, def.goal, def.reward, q.isGet});
  }
  return data;
}

}  // namespace localserver
