// The local server's rules for what is played: stage missions, challenges and DNA.
#include <algorithm>

#include "localserver/RuleTables.h"
#include "localserver/Rules.h"

namespace localserver {

using N = RuleNumbers;

namespace {

bool validStage(int32_t stage) { return stage >= 1 && stage <= RuleNumbers::StageCount; }
bool validDifficulty(int32_t d) { return d >= 0 && d < RuleNumbers::ChallengeDifficulties; }

}  // namespace

// Missions: 1 is reached by a clear, 2 and 3 by surviving their time in the stage, cleared or
// not. A reached mission reads 1 until claimed, then -1.
void Rules::reachMissions(int32_t stage, int64_t survived, bool cleared) {
  for (int32_t level = 1; level <= 3; ++level) {
    tables::Mission m = tables::mission(stage, level);
    bool reached = m.time < 1 ? cleared : survived >= m.time;
    if (!reached) continue;
    auto& infos = account_.stageRewardInfos;
    auto it = std::find_if(infos.begin(), infos.end(),
                           [&](auto& i) { return i.stage == stage && i.level == level; });
    if (it == infos.end()) {
      infos.push_back({stage, level, 1});
    } else if (it->state == 0) {
      it->state = 1;
    }
  }
}

// A claim pays a reached mission once; a mission not reached or already claimed is answered
// with the claim states and no rewards.
std::optional<S_StageRewardGet> Rules::StageRewardGet(const C_StageRewardGet& request) {
  if (!validStage(request.stage) || request.level < 1 || request.level > 3) {
    return refuse("a mission claim of stage " + std::to_string(request.stage) + " mission " +
                  std::to_string(request.level) + ", which does not exist");
  }
  S_StageRewardGet answer;
  for (StageRewardInfo& info : account_.stageRewardInfos) {
    if (info.stage == request.stage && info.level == request.level && info.state == 1) {
      info.state = -1;
      answer.rewards = give(tables::missionRewards(tables::mission(request.stage, request.level)));
    }
  }
  answer.stageRewardInfos = account_.stageRewardInfos;
  return answer;
}

ChallengeRecord& Rules::challenge(int32_t stage, int32_t difficulty) {
  for (ChallengeRecord& c : account_.challenges) {
    if (c.stage == stage && c.difficulty == difficulty) return c;
  }
  return account_.challenges.emplace_back(ChallengeRecord{stage, difficulty, false, 0});
}

// Stage s at difficulty d opens once stage s is cleared and, above Normal, d - 1 of it is
// completed; a running cool-down keeps it shut.
bool Rules::challengeOpen(int32_t stage, int32_t difficulty) {
  if (!validStage(stage) || !validDifficulty(difficulty) || stage >= account_.unlockStage) return false;
  auto has = [&](int32_t d, auto test) {
    return std::any_of(account_.challenges.begin(), account_.challenges.end(), [&](const ChallengeRecord& c) {
      return c.stage == stage && c.difficulty == d && test(c);
    });
  };
  if (difficulty > 0 && !has(difficulty - 1, [](auto& c) { return c.completed; })) return false;
  int64_t now = now_();
  return !has(difficulty, [now](auto& c) { return c.coolUntil > now; });
}

// Every variant played, with the seconds left of its cool-down.
S_Challenge Rules::Challenge() {
  S_Challenge answer;
  int64_t now = now_();
  for (const ChallengeRecord& c : account_.challenges) {
    answer.challenges.push_back({static_cast<int16_t>(c.stage), static_cast<int16_t>(c.difficulty),
                                 std::max<int64_t>(c.coolUntil - now, 0)});
  }
  return answer;
}

// The start: no energy; the revive counters start again; a stage in play is abandoned.
S_PlayChallenge Rules::PlayChallenge(const C_PlayChallenge& request) {
  S_PlayChallenge answer;
  answer.stage = request.stage;
  answer.difficulty = request.difficulty;
  answer.maxRevival = N::MaxRevival;
  answer.remainRevival = N::MaxRevival;
  answer.remainAd = N::RevivalAdsPerStage;
  answer.costRevivalCoin = N::RevivalCoinCost;
  answer.costGem = N::RevivalGemCost;
  answer.dropHealRate = 0.05f;
  if (!challengeOpen(request.stage, request.difficulty)) return answer;
  answer.canplay = true;
  account_.challengeStage = request.stage;
  account_.challengeDifficulty = request.difficulty;
  account_.playingStage = 0;
  account_.revivalsUsed = 0;
  account_.revivalAdUsed = false;
  answer.equipTakeOns = wornPieces();
  static_cast<DnaStats&>(answer) = dnaStats();
  progress(tables::PlayChallenges, 1);
  return answer;
}

// A result is only taken for the challenge in play; it ends it and starts the cool-down.
bool Rules::endChallenge(int32_t stage, int32_t difficulty, const char* what) {
  if (!validStage(account_.challengeStage)) {
    account_.challengeStage = 0;
    why_ = std::string(what) + " with no challenge in play";
    return false;
  }
  if (stage != account_.challengeStage || difficulty != account_.challengeDifficulty) {
    why_ = std::string(what) + " of stage " + std::to_string(stage) + " difficulty " +
           std::to_string(difficulty) + " while stage " + std::to_string(account_.challengeStage) +
           " difficulty " + std::to_string(account_.challengeDifficulty) + " is in play";
    return false;
  }
  account_.challengeStage = 0;
  challenge(stage, difficulty).coolUntil = now_() + N::ChallengeCoolDownSeconds;
  return true;
}

// Clear: the variant is completed and pays gold and gems by stage and difficulty. The answer
// names it as the client's difficulty (Normal 1), which the client marks completed as read.
std::optional<S_ClearChallenge> Rules::ClearChallenge(const C_ClearChallenge& request) {
  if (!endChallenge(request.stage, request.difficulty, "a challenge clear")) return std::nullopt;
  challenge(request.stage, request.difficulty).completed = true;
  int32_t step = request.difficulty + 1;
  progress(tables::DefeatMonsters, int64_t{std::max(request.killmob, 0)} + std::max(request.killboss, 0));
  S_ClearChallenge answer;
  answer.stage = request.stage;
  answer.difficulty = static_cast<int16_t>(request.difficulty + 1);
  answer.rewards = give({tables::gold(N::ChallengeClearGoldPerStage * request.stage * step),
                         tables::gems(N::ChallengeClearGems * step)});
  return answer;
}

// Fail (leaving through the pause window included): nothing paid; the cool-down runs.
std::optional<S_FailChallenge> Rules::FailChallenge(const C_FailChallenge& request) {
  if (!endChallenge(request.stage, request.difficulty, "a challenge fail")) return std::nullopt;
  progress(tables::DefeatMonsters, int64_t{std::max(request.killmob, 0)} + std::max(request.killboss, 0));
  S_FailChallenge answer;
  answer.stage = request.stage;
  answer.difficulty = request.difficulty;
  answer.timestamp = challenge(request.stage, request.difficulty).coolUntil;
  return answer;
}

// An ad removes a running cool-down, on the client's word, within ChallengeAdsPerDay.
std::optional<S_RemoveCoolTimeChallenge> Rules::RemoveCoolTimeChallenge(
    const C_RemoveCoolTimeChallenge& request) {
  newDayCounts();
  int64_t now = now_();
  for (ChallengeRecord& c : account_.challenges) {
    if (c.stage != request.stage || c.difficulty != request.difficulty || c.coolUntil <= now) continue;
    if (account_.challengeAdsUsed >= N::ChallengeAdsPerDay)
      return refuse("a cool-down ad past the daily count");
    ++account_.challengeAdsUsed;
    c.coolUntil = 0;
    return S_RemoveCoolTimeChallenge{};
  }
  return refuse("a cool-down removal of stage " + std::to_string(request.stage) + " difficulty " +
                std::to_string(request.difficulty) + ", which has none running");
}

// DNA totals: what every unlocked step and special adds, by the artifact table. The drop
// values stay 0.
DnaStats Rules::dnaStats() const {
  DnaStats s;
  int32_t normal = std::clamp(account_.normalDna, 0, N::MaxNormalDna);
  for (int32_t step = 1; step <= normal; ++step) {
    auto artifact = static_cast<float>(tables::artifactOfStep(step));
    switch ((step - 1) % 3) {
      case 0: s.atk += 5 * artifact; break;
      case 1: s.hp += 20 * artifact; break;
      default: s.moveSpeed += 0.02f; break;
    }
  }
  int32_t special = std::clamp(account_.specialDna, 0, N::MaxSpecialDna);
  if (special >= 1) s.eyesightPercent += 0.1f;
  if (special >= 2) s.meatHeal += 0.1f;
  if (special >= 3) s.immortal += 0.1f;
  return s;
}

S_CheckDna Rules::CheckDna() const {
  S_CheckDna answer;
  static_cast<DnaStats&>(answer) = dnaStats();
  answer.NormalValue = account_.normalDna;
  answer.SpecialValue = account_.specialDna;
  return answer;
}

namespace {

S_UnlcokDna unlockAnswer(const S_CheckDna& totals, int32_t code) {
  S_UnlcokDna answer;
  static_cast<DnaStats&>(answer) = static_cast<const DnaStats&>(totals);
  answer.NormalValue = totals.NormalValue;
  answer.SpecialValue = totals.SpecialValue;
  answer.code = code;
  return answer;
}

}  // namespace

// The next normal step for its genes: 101 with the genes missing, code 2 past the last step.
S_UnlcokDna Rules::UnlockNormalDna() {
  int32_t step = std::max(account_.normalDna, 0) + 1;
  if (step > N::MaxNormalDna) return unlockAnswer(CheckDna(), 2);
  return unlockFor(tables::normalStepGenes(step), account_.normalDna, step);
}

// The next special DNA, once its artifact's three steps are unlocked.
S_UnlcokDna Rules::UnlockSpecialDna() {
  int32_t special = std::max(account_.specialDna, 0) + 1;
  if (special > N::MaxSpecialDna) return unlockAnswer(CheckDna(), 2);
  if (account_.normalDna < 3 * tables::SpecialArtifacts[static_cast<size_t>(special - 1)])
    return unlockAnswer(CheckDna(), 2);
  return unlockFor(tables::specialGenes(special), account_.specialDna, special);
}

S_UnlcokDna Rules::unlockFor(int32_t price, int32_t& count, int32_t next) {
  if (account_.gene < price) {
    S_UnlcokDna answer = unlockAnswer(CheckDna(), 101);
    answer.rewards = {tables::genes(price - account_.gene)};
    return answer;
  }
  account_.gene -= price;
  count = next;
  progress(tables::EvolveDna, 1);
  return unlockAnswer(CheckDna(), 1);
}

}  // namespace localserver
