/*
 * Holds the player's progress, inventory, worn items and currencies, and derives the displayed
 * stats from them. Server packets overwrite the local values first and fire the manager's events
 * last, so listeners read complete data. Item ids and grades become numbers through the table
 * rows; a missing row gives a warning and counts as 0. Init has to fill the challenge and artifact
 * maps before completions or DNA counts can be recorded, since unknown keys are ignored. EquipItem
 * changes the worn items but not Force and HP, which CalculateTotalStats recomputes.
 */
#include "core/PlayerInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/ExtensionMethod.h"
#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/Log.h"

namespace {

// A stat computed from server and table values, cut to int32 instead of overflowing.
int32_t toInt32(double v) {
  // NaN passes through clamp unchanged, and casting it to an integer is undefined. Other values
  // lose their fraction and stop at the limits: -2.7 gives -2, 3e9 gives 2147483647.
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(v), lo, hi));
}

std::string twoDigits(int64_t v) {
  char buf[24];
  // Two digits is a minimum: 7 becomes 07, while 123 stays 123.
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, as it would match at every position and the loop
  // would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The six parts in slot order, with the stack counts of the equipment list.
struct PartCounts {
  EParts part;
  // Pointers to members, read as packet.*p.scroll, let one loop fetch the differently named counts
  // of each part.
  int32_t S_EquipList::*scroll;
  int32_t S_EquipList::*epic;
  int32_t S_EquipList::*legend;
  int32_t S_EquipList::*mythic;
};

// The row order is also the order in which GetItemFromServer appends new stacks to the inventory.
constexpr PartCounts kPartCounts[] = {
    {EParts::Weapon, &S_EquipList::weaponscroll, &S_EquipList::epicweapon, &S_EquipList::legendweapon,
     &S_EquipList::mythicweapon},
    {EParts::Necklace, &S_EquipList::necklacescroll, &S_EquipList::epicnecklace, &S_EquipList::legendnecklace,
     &S_EquipList::mythicnecklace},
    {EParts::Gloves, &S_EquipList::glovesscroll, &S_EquipList::epicgloves, &S_EquipList::legendgloves,
     &S_EquipList::mythicgloves},
    {EParts::Armor, &S_EquipList::armorscroll, &S_EquipList::epicarmor, &S_EquipList::legendarmor,
     &S_EquipList::mythicarmor},
    {EParts::Pants, &S_EquipList::pantsscroll, &S_EquipList::epicpants, &S_EquipList::legendpants,
     &S_EquipList::mythicpants},
    {EParts::Shoes, &S_EquipList::shoesscroll, &S_EquipList::epicshoes, &S_EquipList::legendshoes,
     &S_EquipList::mythicshoes},
};

// A per-grade table value, or nothing when the grade or the array cannot give one.
template <class T>
std::optional<T> perGrade(const std::vector<T>& values, int32_t index) {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return std::nullopt;
  return values[static_cast<size_t>(index)];
}

}  // namespace

std::optional<EDifficulty> EDifficultyFrom(int32_t value) {
  // Total is the number of difficulties, not one of them, so it is refused as well.
  if (value < 0 || value >= static_cast<int32_t>(EDifficulty::Total)) return std::nullopt;
  return static_cast<EDifficulty>(value);
}

std::optional<EArtifactType> EArtifactTypeFrom(int32_t value) {
  if (value < 0 || value >= static_cast<int32_t>(EArtifactType::Total)) return std::nullopt;
  return static_cast<EArtifactType>(value);
}

std::optional<EParts> SlotOfRowPart(SOTable::ItemInfo::eParts part) {
  // Row parts are shifted against slots by the value of Weapon: a Weapon row gives 0, the next
  // part 1. Parts before Weapon come out negative, and EPartsFrom decides what is a slot.
  int32_t v = static_cast<int32_t>(part) - static_cast<int32_t>(SOTable::ItemInfo::eParts::Weapon);
  return EPartsFrom(v);
}

SOTable::ItemInfo::eParts RowPartOfSlot(EParts part) {
  return static_cast<SOTable::ItemInfo::eParts>(static_cast<int32_t>(part) +
                                                static_cast<int32_t>(SOTable::ItemInfo::eParts::Weapon));
}

// ---- records

std::string EnergyInfo::GetFormattedRechargeTime() const {
  int64_t seconds = RechargeTime;
  // Minutes wrap at the hour and hours are not shown: 3725 seconds gives 02:05.
  return twoDigits((seconds / 60) % 60) + ":" + twoDigits(seconds % 60);
}

// Level 1 yields the base of the grade, and each further level adds the per-level value: level 5
// with 3 per level and base 20 gives 4 * 3 + 20 = 32. Rows without a wearable part, and grades the
// arrays do not cover, yield 0.
int32_t ItemInfo::GetValue(datamanager& data) const {
  const SOTable::ItemInfo* row = data.items.GetItemInfo(id);
  if (!row || !SlotOfRowPart(row->parts)) return 0;
  int32_t g = static_cast<int32_t>(grade);
  std::optional<int32_t> per = perGrade(row->values, g);
  std::optional<int32_t> base = perGrade(row->values2, g);
  if (!per || !base) return 0;
  return toInt32((static_cast<double>(level) - 1.0) * *per + *base);
}

bool ItemInfo::bIsEquipped(const PlayerInfo& player) const {
  // Compared by server index, not by pointer: GetItemFromServer creates new entries while the
  // slots keep the older objects.
  for (const auto& slot : player.Parts)
    if (slot && slot->index == index) return true;
  return false;
}

// MaxStageLevel sizes both arrays, so it must stay declared before them in the class: members are
// initialised in declaration order. The clamp to 0 keeps a negative count from becoming a huge
// size.
StageInfo::StageInfo(int32_t maxStageLevel, StoredSettings& stored)
    : MaxStageLevel(std::max(0, maxStageLevel)),
      MaxSurvivalTimeInSeconds(static_cast<size_t>(MaxStageLevel), 0.0f),
      TimeInSeconds(static_cast<size_t>(MaxStageLevel), 0.0f),
      stored_(&stored) {
  if (!stored.HasCurrentStage()) currentStageLevel_ = 1;
}

// The argument is the last cleared stage, and the one after it becomes current. With 30 stages, 4
// sets the clear level to 4 and the current stage to 5, gives stages 1 to 4 at least 600 seconds,
// and then a stored selection of 2 makes 2 current.
void StageInfo::SetStage(int32_t stageLevel) {
  if (stageLevel == 0) {
    currentStageLevel_ = 1;
    stored_->SetCurrentStage(1);
  } else if (stageLevel >= MaxStageLevel) {
    setClearStageLevel(MaxStageLevel);
    currentStageLevel_ = MaxStageLevel;
    // A selection beyond the last stage is pulled back here; otherwise the range check below would
    // reject it and log a warning.
    if (stored_->CurrentStage() > MaxStageLevel) stored_->SetCurrentStage(currentStageLevel_);
  } else {
    setClearStageLevel(stageLevel);
    currentStageLevel_ = stageLevel + 1;
  }
  // SetSurvivalTime keeps the larger value, so a longer recorded time survives.
  for (int32_t stage = 1; stage <= ClearStageLevel(); ++stage) SetSurvivalTime(stage, 600.0f);

  // The player's last selection wins, when it names a stage.
  int32_t chosen = stored_->CurrentStage();
  if (chosen < 1 || chosen > MaxStageLevel) {
    engine::log::warning("stored CurrentStage ", chosen, " is not a stage of 1..", MaxStageLevel,
                         "; keeping ", currentStageLevel_);
    return;
  }
  currentStageLevel_ = chosen;
}

void StageInfo::SetSurvivalTime(int32_t stageLevel, float time) {
  // Widened first, because INT32_MIN - 1 would overflow in 32 bits. Stage 1 is at index 0.
  int64_t index = static_cast<int64_t>(stageLevel) - 1;
  if (index < 0 || index >= static_cast<int64_t>(TimeInSeconds.size())) {
    engine::log::warning("StageLevel out of bounds for TimeInSeconds array.");
    return;
  }
  float& best = TimeInSeconds[static_cast<size_t>(index)];
  // With NaN as `time` the comparison is false and the earlier best stays.
  best = std::max(best, time);
}

std::string StageInfo::GetFormattedSurvivalTime(int32_t stageLevel) const {
  const char* pattern = "<0>m <1>s";
  // Without a localizer the English pattern itself is filled in.
  return GetFormattedSurvivalTime(stageLevel, localize ? localize(pattern) : std::string(pattern));
}

std::string StageInfo::GetFormattedSurvivalTime(int32_t stageLevel,
                                                const std::string& localizedPattern) const {
  // A stage outside the array is formatted as zero time, not reported as an error.
  float time = 0.0f;
  int64_t index = static_cast<int64_t>(stageLevel) - 1;
  if (index >= 0 && index < static_cast<int64_t>(TimeInSeconds.size()))
    time = TimeInSeconds[static_cast<size_t>(index)];
  // Limited before the cast, since a float beyond the int64 range cannot be converted; infinity
  // and NaN count as 0. 600 seconds comes out as 10 minutes and 00 seconds.
  int64_t seconds = std::isfinite(time) ? static_cast<int64_t>(std::clamp(time, 0.0f, 1e9f)) : 0;
  std::string text = replaceAll(localizedPattern, "<0>", twoDigits((seconds / 60) % 60));
  return replaceAll(text, "<1>", twoDigits(seconds % 60));
}

void DailyRewardsInfo::ResetStatus() {
  AttendanceStatus.fill(0);
  ReceivedCount = 0;
}

void DailyRewardsInfo::ResetContinuousStatus() {
  ContinuousAttendanceStatus.fill(0);
  ContinuousReceivedCount = 0;
}

namespace {
std::optional<std::chrono::sys_days> mailDate(const std::vector<int32_t>& ymd) {
  if (ymd.size() < 3) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(ymd[0]),
                                   std::chrono::month(static_cast<unsigned>(ymd[1])),
                                   std::chrono::day(static_cast<unsigned>(ymd[2]))};
  // ok() refuses dates such as 30 February. The raw numbers are tested too, because a negative one
  // cast to unsigned could be narrowed to a valid month or day.
  if (ymd[1] < 1 || ymd[2] < 1 || !date.ok()) return std::nullopt;
  return std::chrono::sys_days(date);
}
}  // namespace

MailInfo::MailInfo(int32_t templateId, datamanager& data) {
  const SOTable::MailInfo* row = data.mails.GetMailInfo(templateId);
  if (!row) {
    engine::log::warning("mail template ", templateId, " not found");
    return;
  }
  title = row->title;
  content = row->content;
  for (int32_t kind : row->rewards) {
    if (auto type = ERewardTypeFrom(kind))
      rewardTypes.push_back(*type);
    else
      engine::log::warning("mail template ", templateId, ": reward kind ", kind, " is not a reward type");
  }
  rewardValues = row->values;
  auto sent = mailDate(row->sentDate);
  auto expires = mailDate(row->expirationDate);
  // Title, content and rewards are already filled in at this point; one bad date leaves both dates
  // and remainTime at their defaults.
  if (!sent || !expires) {
    engine::log::warning("mail template ", templateId, ": a date is not a year, month and day");
    return;
  }
  sentDate = *sent;
  expirationDate = *expires;
  // The whole span between the two table dates, not the time left from today.
  remainTime = expirationDate - sentDate;
}

// ---- PlayerInfo

PlayerInfo::PlayerInfo(gamemanager& gm)
    : Stage(static_cast<int32_t>(gm.data()->stages.GetStageInfoAll().size()), *gm.storedSettings()),
      gm_(gm),
      dnaInfo_(std::make_shared<const S_CheckDna>()) {
  // The lambda holds a reference, so the manager must outlive Stage and any copy of this function.
  Stage.localize = [&gm](std::string_view text) { return ExtensionMethod::Localize(gm, text); };
}

// Calling it again resets the two remaining counts to 3 but keeps recorded progress, because the
// maps are filled only while empty. Their keys start at 0.
void PlayerInfo::Init() {
  Energy.PurchaseRemainCount = 3;
  Energy.ADRemainCount = 3;
  if (challengeStatus.empty())
    for (int32_t key = 0; key < Stage.MaxStageLevel; ++key)
      challengeStatus.emplace(key, ChallengeStageStatus{});
  if (artifactsStatus.empty()) {
    auto rows = static_cast<int32_t>(gm_.data()->artifacts.GetArtifactInfoAll().size());
    for (int32_t key = 0; key < rows; ++key) artifactsStatus.emplace(key, ArtifactStatus{});
  }
}

void PlayerInfo::setLevel(int32_t level) {
  _level = level;
  // Without a lobby the level is just stored.
  if (ILobbyOperations* lobby = gm_.lobby()) lobby->SetTutorialLevel(level);
}

std::string PlayerInfo::uuid() { return gm_.storedSettings()->uuid(); }

void PlayerInfo::ResetUUID() { gm_.storedSettings()->ResetUUID(); }

void PlayerInfo::CompleteChallengeStage(int32_t stageLevel, EDifficulty difficulty) {
  if (stageLevel == INT32_MIN) return;  // no key below it; stageLevel - 1 would overflow
  auto it = challengeStatus.find(stageLevel - 1);
  if (it == challengeStatus.end()) return;
  ChallengeStageStatus& s = it->second;
  // Completing a difficulty also completes the easier ones through the fallthrough: Hard sets Hard
  // and Normal. The stage number here starts at 1 while IsStageCompleted takes the map key, so
  // stage 3 is queried as 2.
  switch (difficulty) {
    case EDifficulty::Challenge: s.bChallengeCompleted = true; [[fallthrough]];
    case EDifficulty::Hard: s.bHardCompleted = true; [[fallthrough]];
    case EDifficulty::Normal: s.bNormalCompleted = true; break;
    default: break;
  }
}

bool PlayerInfo::IsStageCompleted(int32_t stageIndex, EDifficulty difficulty) const {
  auto it = challengeStatus.find(stageIndex);
  if (it == challengeStatus.end()) return false;
  switch (difficulty) {
    case EDifficulty::Normal: return it->second.bNormalCompleted;
    case EDifficulty::Hard: return it->second.bHardCompleted;
    case EDifficulty::Challenge: return it->second.bChallengeCompleted;
    default: return false;
  }
}

void PlayerInfo::EvolveArtifact(int32_t artifactIndex, EArtifactType type) {
  auto it = artifactsStatus.find(artifactIndex);
  if (it == artifactsStatus.end()) return;
  ArtifactStatus& s = it->second;
  // Sets this one step and does not imply the earlier ones, unlike the challenge difficulties;
  // SetDnaStatus therefore sets each step itself.
  switch (type) {
    case EArtifactType::First: s.bIsFirstEvolved = true; break;
    case EArtifactType::Second: s.bIsSecondEvolved = true; break;
    case EArtifactType::Third: s.bIsThirdEvolved = true; break;
    case EArtifactType::Special: s.bIsSpecialEvolved = true; break;
    default: break;
  }
}

bool PlayerInfo::IsArtifactEvolved(int32_t artifactIndex, EArtifactType type) const {
  auto it = artifactsStatus.find(artifactIndex);
  if (it == artifactsStatus.end()) return false;
  const ArtifactStatus& s = it->second;
  switch (type) {
    case EArtifactType::First: return s.bIsFirstEvolved;
    case EArtifactType::Second: return s.bIsSecondEvolved;
    case EArtifactType::Third: return s.bIsThirdEvolved;
    case EArtifactType::Special: return s.bIsSpecialEvolved;
    default: return false;
  }
}

// normalIndex counts single steps, three to an artifact: 7 gives artifacts 0 and 1 all three steps
// and artifact 2 the first. Flags are only ever set here, so a smaller count later takes nothing
// back.
void PlayerInfo::SetDnaStatus(int32_t normalIndex, int32_t specialIndex) {
  static constexpr EArtifactType kSteps[] = {EArtifactType::First, EArtifactType::Second,
                                             EArtifactType::Third};
  // Keys absent from artifactsStatus are ignored by EvolveArtifact, so a huge count from
  // the server only walks the artifacts that exist.
  int32_t full = std::max(0, normalIndex) / 3;
  auto artifacts = static_cast<int32_t>(artifactsStatus.size());
  for (int32_t a = 0; a < std::min(full, artifacts); ++a)
    for (EArtifactType step : kSteps) EvolveArtifact(a, step);
  for (int32_t s = 0; s < std::max(0, normalIndex) % 3; ++s) EvolveArtifact(full, kSteps[s]);

  int32_t done = 0;
  // The first specialIndex entries, in the container's order, each mark artifact key - 1: with
  // keys 3 and 6 and a count of 2, artifacts 2 and 5 become special. A count of 0 or less marks
  // none.
  for (const auto& [key, before] : gm_.data()->specialDnaLevels) {
    if (done >= specialIndex) break;
    // The lowest key would overflow in key - 1; it is skipped but still uses up one of the count.
    if (key != INT32_MIN) EvolveArtifact(key - 1, EArtifactType::Special);
    ++done;
  }
}

void PlayerInfo::SetCurrency(const S_Currency& packet) {
  Energy.Amount = packet.energyAmount;
  gm_.StartEnergyRecoveryTimer(packet.RemainOneTime);
  Gem = packet.gem;
  Gold = packet.gold;
  Gene = packet.gene;
  BoxKeys = {packet.commonkey, packet.premiumkey, packet.platinumkey};
  RevivalCoin = packet.revivalcoin;
  if (gm_.OnCurrencyChanged.HasListeners()) gm_.OnCurrencyChanged.Fire();
}

// Sets the count of the matching stack or appends a new one, also for a count of 0. With
// matchGrade false, a stack of the same id is reused whatever its grade, and keeps that grade.
void PlayerInfo::setStack(int32_t id, ItemGrade grade, int32_t count, bool matchGrade) {
  // Id 0 is never matched, so each such call appends an entry; GetItemFromServer empties the
  // inventory first, which keeps them from piling up.
  if (id == 0) {
    // No row of that kind: the server's count is kept on a stack of its own.
    warnOnce("no item row for a stack of grade " + std::to_string(static_cast<int32_t>(grade)) +
             "; kept with item id 0");
  } else {
    // Only stacks are matched: an equipment item whose code equals a stack's keeps its count.
    for (auto& entry : Inventory) {
      if (entry->index == -1 && entry->id == id && (!matchGrade || entry->grade == grade)) {
        entry->count = count;
        return;
      }
    }
  }
  // Server index -1 is what marks an entry as a stack; the level is 1.
  Inventory.push_back(std::make_shared<ItemInfo>(id, grade, 1, -1, count));
}

void PlayerInfo::GetItemFromServer(const S_EquipList& packet) {
  // The packet is the complete list, so nothing is merged. Parts is left alone and keeps sharing
  // ownership of the worn entries.
  Inventory.clear();
  for (const auto& item : packet.equipitems) {
    if (!ItemGradeFrom(item.grade))
      warnOnce("equipment " + std::to_string(item.index) + " has grade " + std::to_string(item.grade) +
               ", not a grade of 0..11; its stats count as 0");
    if (!gm_.data()->items.GetItemInfo(item.itemcode))
      warnOnce("equipment " + std::to_string(item.index) + " names item " + std::to_string(item.itemcode) +
               ", which has no row; its stats count as 0");
    // An item with an unknown grade or row is still added, so it keeps its place in the list and
    // can be found by index.
    Inventory.push_back(std::make_shared<ItemInfo>(item.itemcode, static_cast<ItemGrade>(item.grade),
                                                   item.level, item.index, 1));
  }
  datamanager& data = *gm_.data();
  for (const PartCounts& p : kPartCounts)
    setStack(data.getItemId(SOTable::ItemInfo::eType::Design, RowPartOfSlot(p.part)), ItemGrade::Common,
             packet.*p.scroll, false);
  for (const PartCounts& p : kPartCounts) {
    // The three grades share one id, so the grade must match too; otherwise the Legend count would
    // overwrite the Epic stack, and Mythic would do so again.
    int32_t id = data.getItemId(SOTable::ItemInfo::eType::Material, RowPartOfSlot(p.part));
    setStack(id, ItemGrade::Epic, packet.*p.epic, true);
    setStack(id, ItemGrade::Legend, packet.*p.legend, true);
    setStack(id, ItemGrade::Mythic, packet.*p.mythic, true);
  }
  if (gm_.OnEquipmentChanged.HasListeners()) gm_.OnEquipmentChanged.Fire();
}

namespace {

// The inventory position of the entry with this server index; -1 when none has it.
int32_t inventoryPosition(const std::vector<std::shared_ptr<ItemInfo>>& inventory, int32_t serverIndex) {
  for (size_t i = 0; i < inventory.size(); ++i)
    if (inventory[i] && inventory[i]->index == serverIndex) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

// Tells the inventory grid at once (OnEquippedOneParam toggles a cell): the worn item's cell
// hides and the cell of the item it replaces shows, before the server answers.
void PlayerInfo::EquipItem(int32_t itemIndex) {
  // Stacks carry index -1, so refusing negatives keeps them from being found and worn.
  if (itemIndex < 0) return;
  auto fireEquipped = [this](int32_t position) {
    if (gm_.OnEquippedOneParam.HasListeners()) gm_.OnEquippedOneParam.Fire(position);
  };
  int32_t position = inventoryPosition(Inventory, itemIndex);
  if (position < 0) {
    // Listeners are told even when the item is unknown, with -1 as the position.
    fireEquipped(-1);
    return;
  }
  // A copy: a listener of the event may rebuild the inventory.
  std::shared_ptr<ItemInfo> entry = Inventory[static_cast<size_t>(position)];
  const SOTable::ItemInfo* row = gm_.data()->items.GetItemInfo(entry->id);
  if (!row) {
    warnOnce("cannot wear item " + std::to_string(entry->id) + ": it has no row");
    return;
  }
  std::optional<EParts> slot = SlotOfRowPart(row->parts);
  if (!slot) {
    warnOnce("cannot wear item " + std::to_string(entry->id) + ": its part " +
             std::to_string(static_cast<int32_t>(row->parts)) + " is not Weapon..Shoes");
    return;
  }
  fireEquipped(position);
  std::shared_ptr<ItemInfo> held = Parts[PartIndex(*slot)];
  // The position is looked up only now, because a listener of the first event may have rebuilt the
  // inventory. It is -1 when the replaced item is no longer listed.
  if (held && held->index > 0) fireEquipped(inventoryPosition(Inventory, held->index));
  // The slot is filled before the request goes out, and stays so even without a request path.
  Parts[PartIndex(*slot)] = entry;
  if (gm_.requests)
    gm_.requests->TakeOnEquip(entry->index, *slot);
  else
    engine::log::warning("TakeOnEquip: no request path");
}

void PlayerInfo::EquipItemUI(int32_t itemIndex, bool /*bFromServer*/, EParts /*parts*/) {
  // -1 stands for taking an item off: a fresh equipment list is requested, and no event fires
  // here.
  if (itemIndex == -1) {
    engine::log::info("unequip");
    if (gm_.requests)
      gm_.requests->GetEquipList();
    else
      engine::log::warning("GetEquipList: no request path");
    return;
  }
  if (gm_.OnEquipmentChanged.HasListeners()) gm_.OnEquipmentChanged.Fire();
}

void PlayerInfo::AddItem(ItemInfo item) {
  // Always a new entry: it is not merged with a stack or item of the same id.
  Inventory.push_back(std::make_shared<ItemInfo>(item));
  if (gm_.OnEquipmentChanged.HasListeners()) gm_.OnEquipmentChanged.Fire();
}

bool PlayerInfo::ContainItem(int32_t itemID) const {
  // The count is not looked at, so a stack holding 0 also qualifies.
  return std::any_of(Inventory.begin(), Inventory.end(), [&](const auto& e) { return e->id == itemID; });
}

int32_t PlayerInfo::getItemTypeFromInventory(SOTable::ItemInfo::eType type,
                                             SOTable::ItemInfo::eParts part) const {
  for (size_t i = 0; i < Inventory.size(); ++i) {
    const SOTable::ItemInfo* row = gm_.data()->items.GetItemInfo(Inventory[i]->id);
    // Returns the position of the first match in Inventory, not an item id or server index;
    // entries without a row are passed over.
    if (row && row->Type == type && row->parts == part) return static_cast<int32_t>(i);
  }
  return -1;
}

// Slots 0 to 2 raise force, the later ones hp; percentages are summed and applied once at the end.
// With base force 100, a weapon worth 50, statsUp 0.5, DNA atk 20 and a bonus of 0.25: (100 + 75 +
// 20) * 1.25 = 243.75, stored as 243.
void PlayerInfo::CalculateTotalStats() {
  datamanager& data = *gm_.data();
  // Dereferenced below without a null test, which relies on the constructor's default packet. The
  // local pointer keeps one packet in use for the whole calculation.
  std::shared_ptr<const S_CheckDna> dna = dnaInfo();
  float force = 0, hp = 0;
  if (const SOTable::CharacterInfo* hero = data.characters.GetCharacterInfo(1000)) {
    force = static_cast<float>(hero->force);
    hp = static_cast<float>(hero->Hp);
  } else {
    warnOnce("hero row 1000 not found: base force and hp count as 0");
  }

  float atkBonus = 0, hpBonus = 0;
  for (size_t slot = 0; slot < Parts.size(); ++slot) {
    const std::shared_ptr<ItemInfo>& item = Parts[slot];
    if (!item) continue;
    // statsUp scales the item's value alone; the hero's base is not multiplied by it.
    float v = static_cast<float>(item->GetValue(data)) * (1.0f + dna->statsUp);
    (slot <= 2 ? force : hp) += v;

    const SOTable::ItemInfo* row = data.items.GetItemInfo(item->id);
    if (!row) continue;
    int32_t grade = static_cast<int32_t>(item->grade);
    if (!ItemGradeFrom(grade)) continue;
    // Each item has two option grades. The second is 10 unless the slot or item id selects 6, and
    // the ids are tested only within their own group of slots.
    int32_t second = 10;
    if (slot == 0)
      second = 6;
    else if (slot <= 2 && (item->id == 26 || item->id == 46))
      second = 6;
    else if (slot >= 3 && (item->id == 66 || item->id == 86 || item->id == 106))
      second = 6;
    int32_t first = slot == 0 ? 1 : 2;
    for (int32_t j : {first, second}) {
      // An option counts once the item's grade reaches it: a weapon of grade 7 gets options 1 and
      // 6, while an item with options 2 and 10 gets just 2.
      if (j > grade) continue;
      std::optional<float> bonus = perGrade(row->optionvalue, j);
      if (!bonus) {
        warnOnce("item " + std::to_string(item->id) + " has no option value of grade " + std::to_string(j));
        continue;
      }
      (slot <= 2 ? atkBonus : hpBonus) += *bonus;
    }
  }
  // A DNA value beyond int32 counts as 0 rather than being cast past its range.
  auto whole = [](float v) { return std::isfinite(v) && std::fabs(v) < 2.1e9f ? std::trunc(v) : 0.0f; };
  // The DNA value is added before the percentage, so the bonus raises it too.
  Force = toInt32((force + whole(dna->atk)) * (1.0f + atkBonus));
  HP = toInt32((hp + whole(dna->hp)) * (1.0f + hpBonus));
}

void PlayerInfo::warnOnce(const std::string& message) {
  // insert reports true only for a new text, so the same message about another item or grade is
  // still logged.
  if (warned_.insert(message).second) engine::log::warning(message);
}
