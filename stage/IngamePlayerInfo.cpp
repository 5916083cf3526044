/*
 * Turns experience, gold and skill picks into stage state that the offers, drop rolls and bonus
 * lookups then read. setLevel has to run first, because it loads the experience threshold and
 * fills the gem table that getBolt draws from; addExp goes through it again for each level gained.
 * A picked id goes to EquipSkill, which changes equipSkills, the shared array from which skill
 * levels, later offers and skill-box lists are worked out. The gold and experience bonuses are
 * copied into addMoneyRate and addExpRate on equipping, while other passive numbers are looked up
 * on demand.
 */
#include "stage/IngamePlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

using SkillInfo = SOTable::SkillInfo;

// amount + trunc(amount x rate), held inside int32 whatever the data say.
int64_t withShare(int32_t amount, float rate) {
  // The share is truncated, not rounded: amount 25 at rate 0.5 gives 25 + 12 = 37.
  const double share = std::trunc(static_cast<double>(amount) * static_cast<double>(rate));
  // An infinite or NaN share counts as no bonus, since casting such a total to an integer would be
  // undefined.
  const double total = static_cast<double>(amount) + (std::isfinite(share) ? share : 0.0);
  return static_cast<int64_t>(std::clamp(total, -2147483648.0, 2147483647.0));
}

// Adding in 64 bits lets the sum pass the int32 limits before it is clamped, so counters stop at
// the limit instead of wrapping.
int32_t clampedSum(int64_t a, int64_t b) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// The tables and the four services are held by reference, so they must outlive this object.
IngamePlayerInfo::IngamePlayerInfo(ProgressionTables tables, engine::IRandom& random,
                                   IStagePlayerState& playerState, IStageActors& actors, IStageHud& hud)
    : tables_(tables), random_(random), playerState_(playerState), actors_(actors), hud_(hud) {
  // -1 means no gem. Without this the zero-initialised table would make getBolt return 0 before
  // the first setLevel.
  boltRate.fill(-1);
}

// Returns null for an unknown id, so callers test the result. It writes to log_ and is therefore
// not const; const methods ask the table directly.
const SkillInfo* IngamePlayerInfo::skillRow(int32_t id) {
  const SkillInfo* row = tables_.skills.GetSkillInfo(id);
  if (!row) log_.warn("skills: no row for skill " + std::to_string(id) + "; left out");
  return row;
}

// ---- level and experience ----

bool IngamePlayerInfo::setLevel(int32_t newLevel) {
  // A missing row returns false with nothing changed, which is how addExp recognises the last
  // level.
  const SOTable::BattleExp* row = tables_.battleexp.GetBattleExp(newLevel);
  if (!row) return false;
  level = newLevel;
  exp = 0;
  maxexp = row->Exp;
  genBoltRate();
  return true;
}

void IngamePlayerInfo::addExp(int32_t amount) {
  exp = clampedSum(exp, withShare(amount, addExpRate));
  int gained = 0;
  while (exp >= maxexp) {
    // setLevel zeroes exp and replaces maxexp, so both are saved first to carry the surplus over.
    // With exp 90, maxexp 100 and 25 gained, the total is 115 and the new level starts at 15.
    const int32_t total = exp;
    const int32_t oldMax = maxexp;
    if (!setLevel(level + 1)) break;  // the last level: experience keeps growing
    levelUpHealOnce();
    exp = clampedSum(total, -static_cast<int64_t>(oldMax));
    ++gained;
  }
  // The HUD is called once after the loop, with the number of levels gained, however many one
  // amount brought.
  if (gained > 0) {
    hud_.setLevelupCount(gained);
    hud_.OnSkillSelect(*this);
  }
}

void IngamePlayerInfo::levelUpHealOnce() {
  const float heal = playerState_.levelUpHeal();
  // Written as a negated comparison so that a NaN heal share is rejected too.
  if (!(heal > 0.0f) || !actors_.hasActor(kPlayerActor)) return;
  const float max = actors_.maxhp(kPlayerActor);
  actors_.setHp(kPlayerActor, std::min(actors_.hp(kPlayerActor) + max * heal, max));
}

float IngamePlayerInfo::getExpRate() const {
  // Avoids dividing by zero while no threshold is loaded. At the last level exp keeps growing, so
  // the ratio below can exceed 1.
  if (maxexp <= 0) return exp > 0 ? 1.0f : 0.0f;
  return static_cast<float>(exp) / static_cast<float>(maxexp);
}

// Fills the 1000 slots so that a uniform draw gives each kind its share: ExpRate {500, 200, 50}
// puts kind 1 in 500 slots, a chance of one half, and leaves 250 slots at -1.
void IngamePlayerInfo::genBoltRate() {
  boltRate.fill(-1);
  const SOTable::BattleExp* row = tables_.battleexp.GetBattleExp(level);
  if (!row) return;
  int filled = 0;
  for (int kind = 1; kind <= 3; ++kind) {
    if (static_cast<size_t>(kind - 1) >= row->ExpRate.size()) {
      log_.warn("battleexp: level " + std::to_string(level) + " has no ExpRate entry " +
                std::to_string(kind - 1) + "; no gems of kind " + std::to_string(kind));
      continue;
    }
    const int32_t copies = row->ExpRate[static_cast<size_t>(kind - 1)];
    // A full table drops every further copy; stop drawing once nothing can go in.
    for (int32_t c = 0; c < copies && filled < kBoltSlots; ++c) {
      // A taken slot sends the search on to the next free one, wrapping at the end. It ends
      // because filled < kBoltSlots guarantees a free slot. Kinds are placed in order, so when the
      // copies exceed the table the later kinds lose out.
      int slot = random_.Range(0, kBoltSlots);
      while (boltRate[static_cast<size_t>(slot)] != -1) slot = (slot + 1) % kBoltSlots;
      boltRate[static_cast<size_t>(slot)] = kind;
      ++filled;
    }
  }
}

int32_t IngamePlayerInfo::getBolt() {
  const int r = random_.Range(0, kBoltSlots);
  return boltRate[static_cast<size_t>(std::clamp(r, 0, kBoltSlots - 1))];
}

// ---- gold and drops ----

int32_t IngamePlayerInfo::addGold(int32_t amount) {
  // The returned figure includes the bonus and is not reduced when coin hits its limit. For
  // example, 10 at rate 0.25 adds and returns 12.
  const auto added = static_cast<int32_t>(withShare(amount, addMoneyRate));
  coin = clampedSum(coin, added);
  return added;
}

// Kept apart from coin, and addMoneyRate is not applied.
void IngamePlayerInfo::addSkillBoxGold(int32_t amount) { skillboxcoin = clampedSum(skillboxcoin, amount); }

int32_t IngamePlayerInfo::getDropGold() {
  if (!boxFormGold || boxFormGold->empty()) return 0;
  // The amount is drawn before the chance, and both draws happen even when nothing drops. Swapping
  // them would change the results of a seeded sequence.
  const size_t index = std::min(random_.Index(boxFormGold->size()), boxFormGold->size() - 1);
  const float u = random_.Value();
  return u <= dropGoldRate ? (*boxFormGold)[index] : 0;
}

// A reached cap returns before the draw and so uses no random number. Only successes are counted,
// and the default cap of 0 lets nothing drop.
bool IngamePlayerInfo::rollCapped(float rate, int32_t max, int32_t& count) {
  if (count >= max) return false;
  if (random_.Value() > rate) return false;
  ++count;
  return true;
}

bool IngamePlayerInfo::isDropEquip() { return rollCapped(dropEquipRate, dropEquipMax, dropEquipCount); }
bool IngamePlayerInfo::isDropScoll() { return rollCapped(dropScrollRate, dropScrollMax, dropScrollCount); }

// ---- skills ----

int32_t IngamePlayerInfo::getEquipmentSkill(int32_t id) const {
  // A result of 0 means not equipped; callers use it as a level without a separate test.
  for (const auto& slot : equipSkills)
    if (slot && slot->id == id) return slot->level;
  return 0;
}

bool IngamePlayerInfo::getEquipmentedIgnoreskill(int32_t id) const {
  for (const auto& slot : equipSkills) {
    if (!slot) continue;
    const SkillInfo* row = tables_.skills.GetSkillInfo(slot->id);
    if (row && contains(row->ignoreSkill, id)) return true;
  }
  return false;
}

void IngamePlayerInfo::EquipSkill(int32_t id) {
  // Offers use 0 for an empty card, so picking one does nothing.
  if (id == 0) return;
  const SkillInfo* row = skillRow(id);
  if (!row) return;
  if (row->skillType == SkillInfo::eType::Active)
    equipActive(id, *row);
  else
    equipPassive(id, *row);
  compactActiveSlots();
}

void IngamePlayerInfo::equipActive(int32_t id, const SkillInfo& row) {
  if (row.ignoreSkill.empty()) {
    // Entry 0 decides whether anything is replaced: a negative first entry switches the whole list
    // off.
    log_.warn("skills: skill " + std::to_string(id) + " has no ignoreSkill entry 0; replaces nothing");
  } else if (row.ignoreSkill[0] >= 0) {
    // Listed skills are removed before the search below, so the new skill can take a slot they
    // free even when all six active slots were full.
    for (auto& slot : equipSkills)
      if (slot && contains(row.ignoreSkill, slot->id)) slot.reset();
  }
  // Any other owner leaves -1: the skill can still take a slot at level 1, but no actor is told
  // and picking it again does not raise it.
  int actor = -1;
  if (row.owner == SkillInfo::eOwnerType::Player) actor = kPlayerActor;
  if (row.owner == SkillInfo::eOwnerType::Pet) actor = kPetActor;
  for (int i = 0; i < kActiveSlots; ++i) {
    auto& slot = equipSkills[static_cast<size_t>(i)];
    if (slot && slot->id == id) {
      if (actor < 0) return;  // no actor to raise it on: the level stays
      ++slot->level;
      actors_.EquipmentSkill(actor, id, slot->level);
      return;
    }
    if (!slot) {
      slot = equipmentskill{id, 1};
      if (actor >= 0) actors_.EquipmentSkill(actor, id, 1);
      return;
    }
  }
  engine::log::info("EquipSkill: no free active slot for skill ", id);
}

void IngamePlayerInfo::equipPassive(int32_t id, const SkillInfo& row) {
  for (int i = kActiveSlots; i < kSlots; ++i) {
    auto& slot = equipSkills[static_cast<size_t>(i)];
    if (slot && slot->id == id) {
      ++slot->level;
    } else if (!slot) {
      slot = equipmentskill{id, 1};
    } else {
      continue;
    }
    // Must follow the level change, because the bonus is read at slot->level.
    SetEquipMentPassiveSkill(i, row);
    return;
  }
  engine::log::info("EquipSkill: no free passive slot for skill ", id);
}

void IngamePlayerInfo::compactActiveSlots() {
  // One pass from the front moves each skill down by at most one slot: A, empty, B, C becomes A,
  // B, C, empty.
  for (int i = 0; i + 1 < kActiveSlots; ++i) {
    auto& here = equipSkills[static_cast<size_t>(i)];
    auto& next = equipSkills[static_cast<size_t>(i + 1)];
    if (!here && next) {
      here = next;
      next.reset();
    }
  }
}

void IngamePlayerInfo::SetEquipMentPassiveSkill(int slotIndex, const SkillInfo& row) {
  if (slotIndex < 0 || slotIndex >= kSlots) return;
  const auto& slot = equipSkills[static_cast<size_t>(slotIndex)];
  if (!slot) return;
  // Only the gold and experience passives have a stored rate; for others this method changes
  // nothing. The number replaces the old rate instead of adding to it, so level 2 uses
  // passivevalue[1] alone.
  float* target = nullptr;
  if (slot->id == PassiveSkill::GoldBonus) target = &addMoneyRate;
  if (slot->id == PassiveSkill::ExpBonus) target = &addExpRate;
  if (!target) return;
  const int32_t index = slot->level - 1;
  if (index < 0 || static_cast<size_t>(index) >= row.passivevalue.size()) {
    log_.warn("skills: skill " + std::to_string(slot->id) + " has no passivevalue entry " +
              std::to_string(index) + "; bonus unchanged");
    return;
  }
  *target = row.passivevalue[static_cast<size_t>(index)];
}

void IngamePlayerInfo::ResetEquipSkill(int32_t id) {
  for (auto& slot : equipSkills)
    if (slot && slot->id == id) {
      slot.reset();
      return;
    }
}

void IngamePlayerInfo::SetEquipmentSkillSetLevel(int32_t id, int32_t newLevel) {
  for (auto& slot : equipSkills)
    if (slot && slot->id == id) {
      // The level is stored as given, with no clamp and no call to the actor.
      slot->level = newLevel;
      return;
    }
}

void IngamePlayerInfo::ReleasePlayerEquipSkills() {
  for (int actor : {kPlayerActor, kPetActor})
    if (actors_.hasActor(actor)) actors_.ReleaseAllSkill(actor);
  for (auto& slot : equipSkills) slot.reset();
}

float IngamePlayerInfo::getPassiveSkillMultiply(int32_t id) const {
  const auto& first = equipSkills[kActiveSlots];
  // The first-slot bonus is tested first and returns, so a passive that is both first and last
  // gets option 21 only, never the two together.
  if (auto v = options.getOptionValue(ItemOption::FirstPassiveBonus); v && first && first->id == id)
    return (*v)[0];
  if (auto v = options.getOptionValue(ItemOption::LastPassiveBonus)) {
    // Searching from the end, the first filled slot settles the answer: with passives in slots 6
    // to 8, only the one in slot 8 gets option 22.
    for (int i = kSlots - 1; i >= kActiveSlots; --i) {
      const auto& slot = equipSkills[static_cast<size_t>(i)];
      if (!slot) continue;
      return slot->id == id ? (*v)[0] : 0.0f;
    }
  }
  return 0.0f;
}

float IngamePlayerInfo::getPassiveValue(int32_t id) {
  const int32_t equipped = getEquipmentSkill(id);
  if (equipped < 1) return 0.0f;
  const SkillInfo* row = skillRow(id);
  if (!row) return 0.0f;
  const auto index = static_cast<size_t>(equipped - 1);
  if (index >= row->passivevalue.size()) {
    log_.warn("skills: skill " + std::to_string(id) + " has no passivevalue entry " + std::to_string(index) +
              "; counts as 0");
    return 0.0f;
  }
  float value = row->passivevalue[index];
  // SetEquipMentPassiveSkill stores these two numbers without option 28 as well. For another
  // passive at level 3 with passivevalue[2] = 0.3 and an option value of 0.05, the result is 0.35.
  if (id != PassiveSkill::GoldBonus && id != PassiveSkill::ExpBonus)
    if (auto bonus = options.getOptionValue(ItemOption::PassiveBonus)) value += (*bonus)[0];
  return value;
}

// ---- offers and skill boxes ----

int IngamePlayerInfo::filledSlots(int first, int last) const {
  int n = 0;
  for (int i = first; i < last; ++i)
    if (equipSkills[static_cast<size_t>(i)]) ++n;
  return n;
}

// A passive partner counts at any level, while other partners must have reached level 5.
bool IngamePlayerInfo::partnerQualifies(int32_t partner) {
  const SkillInfo* row = skillRow(partner);
  if (!row) return false;
  const int32_t have = getEquipmentSkill(partner);
  if (row->skillType == SkillInfo::eType::Passive) return have > 0;
  return have >= kHighestSkillLevel;
}

std::array<int32_t, 3> IngamePlayerInfo::getVisibleSkills() {
  std::array<int32_t, 3> offers{0, 0, 0};
  const SOTable::skills::Dic& rows = tables_.skills.GetSkillInfoAll();
  // The array being filled is passed along, so each pick excludes the earlier ones. An entry stays
  // 0 when no skill qualifies.
  for (auto& offer : offers) offer = getEquipmentVisibleSkill(offers, rows);
  return offers;
}

int32_t IngamePlayerInfo::getEquipmentVisibleSkill(const std::array<int32_t, 3>& offers,
                                                   const SOTable::skills::Dic& rows) {
  std::vector<int32_t> ids;
  ids.reserve(rows.size());
  for (const auto& [id, row] : rows) ids.push_back(id);
  if (ids.empty()) return 0;
  // A random start and one wrapping walk test each id at most once, so the search ends even if
  // none qualifies. With 5 ids and start 3 the order is 3, 4, 0, 1, 2.
  const size_t start = std::min(random_.Index(ids.size()), ids.size() - 1);
  for (size_t k = 0; k < ids.size(); ++k) {
    const int32_t id = ids[(start + k) % ids.size()];
    const SkillInfo* row = tables_.skills.GetSkillInfo(id);
    if (row && row->visible && isVisibleSkill(offers, id)) return id;
  }
  return 0;
}

bool IngamePlayerInfo::isVisibleSkill(const std::array<int32_t, 3>& offers, int32_t id) {
  const SkillInfo* row = skillRow(id);
  if (!row || !row->visible) return false;
  if (row->OwnerWeapon >= 0) {
    const std::optional<WornItem> weapon = playerState_.wornItem(kWeaponPart);
    if (!weapon || weapon->id != row->OwnerWeapon) return false;
  }
  if (std::find(offers.begin(), offers.end(), id) != offers.end()) return false;
  const int32_t have = getEquipmentSkill(id);
  if (have >= kHighestSkillLevel || getEquipmentedIgnoreskill(id)) return false;
  // An evolved skill is judged by its ingredients alone and returns here, without the free-slot
  // test. Combine[0] must be at level 5, and Combine[1] must be an equipped passive or an active
  // at level 5.
  if (isEvolved(*row)) {
    const int32_t a = getEquipmentSkill(row->Combine[0]);
    const SkillInfo* partner = skillRow(row->Combine[1]);
    if (!partner) return false;
    const int32_t b = getEquipmentSkill(row->Combine[1]);
    if (partner->skillType == SkillInfo::eType::Passive) return a >= kHighestSkillLevel && b > 0;
    return a >= kHighestSkillLevel && b >= kHighestSkillLevel &&
           partner->skillType == SkillInfo::eType::Active;
  }
  if (have > 0) return true;  // below the highest level, tested above
  // A new skill needs a free slot in its own half; once the six active slots are full, only
  // upgrades and evolutions remain on offer.
  if (row->skillType == SkillInfo::eType::Active) return filledSlots(0, kActiveSlots) < kActiveSlots;
  if (row->skillType == SkillInfo::eType::Passive)
    return filledSlots(kActiveSlots, kSlots) < kSlots - kActiveSlots;
  return true;
}

// Matches the first ingredient only and returns the first hit in table order. The caller still has
// to check visibility and the partner.
int32_t IngamePlayerInfo::getEvolutionSkill(int32_t id) {
  for (const auto& [key, row] : tables_.skills.GetSkillInfoAll())
    if (isEvolved(*row) && row->Combine[0] == id) return key;
  return -1;
}

std::vector<int32_t> IngamePlayerInfo::getSkills(int n) {
  // Both lists are rebuilt on each call; disableSkills has to be complete before the random
  // filling, because getRandEquipSkill reads it.
  visibleSkills.clear();
  disableSkills.clear();
  for (int i = 0; i < kActiveSlots; ++i) {
    const auto& slot = equipSkills[static_cast<size_t>(i)];
    if (!slot) continue;
    const SkillInfo* row = skillRow(slot->id);
    if (row && isEvolved(*row)) disableSkills.push_back(slot->id);
    if (slot->level < kHighestSkillLevel) continue;
    const int32_t evolution = getEvolutionSkill(slot->id);
    if (evolution == -1) continue;
    const SkillInfo* evolved = skillRow(evolution);
    if (!evolved || !evolved->visible || !partnerQualifies(evolved->Combine[1])) continue;
    visibleSkills.push_back(evolution);
    // The base skill is withheld from the random picks because its evolution is offered instead.
    disableSkills.push_back(slot->id);
  }
  std::vector<int32_t> list(static_cast<size_t>(std::max(n, 0)), 0);
  size_t k = 0;
  // Evolutions come first, and those beyond n are dropped. With n = 3 and one evolution, two
  // entries are left for random upgrades of equipped skills.
  for (; k < list.size() && k < visibleSkills.size(); ++k) list[k] = visibleSkills[k];
  for (; k < list.size(); ++k) list[k] = getRandEquipSkill(list, static_cast<int>(k));
  return list;
}

int32_t IngamePlayerInfo::getRandEquipSkill(const std::vector<int32_t>& list, int index) {
  const int start = std::clamp(random_.Range(0, kSlots), 0, kSlots - 1);
  for (int k = 0; k < kSlots; ++k) {
    const auto& slot = equipSkills[static_cast<size_t>((start + k) % kSlots)];
    if (!slot || contains(disableSkills, slot->id)) continue;
    // Levels already promised by this list count too: a skill at level 4 that is listed once
    // stands at 5 and is not picked again.
    if (gettempLevel(list, index, slot->id) < kHighestSkillLevel) return slot->id;
  }
  return 0;
}

int32_t IngamePlayerInfo::gettempLevel(const std::vector<int32_t>& list, int index, int32_t id) const {
  int32_t result = getEquipmentSkill(id);
  // Only entries before index are counted, and an index outside the list is clamped to its bounds.
  const auto end = static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(list.size())));
  for (size_t i = 0; i < end; ++i)
    if (list[i] == id) ++result;
  return result;
}
