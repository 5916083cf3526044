// The level-up card window and the skill box of the stage HUD.

#include <cmath>

#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "hud/IngameUI.h"
#include "stage/IngamePlayerInfo.h"
#include "stage/SessionAdapters.h"
#include "stage/ingamemanager.h"

using engine::GameObject;

namespace {

constexpr const char* kMeatIcon = "Meat250x250";
constexpr const char* kGoldIcon = "icon_gold_03";
// Used for the text as well as the payout of a gold filler, so the two cannot differ.
constexpr int32_t kGoldCard = 50;
constexpr float kCardSpacing = 300.0f;
// The highest level index with a description: 0 to 4 makes five levels, the same five that the
// level gauges divide by.
constexpr int32_t kMaxDescriptionLevel = 4;

// Inserted text is not searched again; what must not be empty.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A row counts as evolved from two Combine ids on; with none or one it is a normal skill.
bool evolved(const SOTable::SkillInfo& row) { return row.Combine.size() > 1; }

// Every child but the slot row's own icon goes.
void clearSlotRow(GameObject* row) {
  if (!row) return;
  // Walks backwards because detaching a child shifts the indices of those behind it. The child is
  // detached before Destroy, so the row is rid of it at once, whenever the destruction takes
  // effect.
  for (int i = row->childCount() - 1; i >= 0; --i) {
    GameObject* c = row->child(i);
    if (c->name() == "icon_activeskill") continue;
    c->SetParent(nullptr, false);
    c->scene().Destroy(c);
  }
}

// Gives the node its own sorting order, adding a Canvas if it has none; a higher order draws on
// top. A null node is ignored, so callers can pass a Find result directly.
void overrideSorting(GameObject* node, int order) {
  if (!node) return;
  auto* canvas = node->GetComponent<engine::ui::Canvas>();
  if (!canvas) canvas = node->AddComponent<engine::ui::Canvas>();
  canvas->overrideSorting = true;
  canvas->setSortingOrder(order);
}

}  // namespace

engine::IRandom& IngameUI::random() const { return links_.random ? *links_.random : eng_.random; }

// The link wins over the running session; with neither, default values apply.
DnaStats IngameUI::dna() const {
  if (links_.dna) return links_.dna();
  if (ingamemanager* s = ingamemanager::Instance()) return s->start().dna();
  return {};
}

// Null means there is no source at all, while an empty optional means a source without a list. The
// pointer leads into the owner's data, so it is read at once and not kept.
const std::optional<std::vector<int32_t>>* IngameUI::bonusGold() const {
  if (links_.skillGetGold) return links_.skillGetGold();
  if (ingamemanager* s = ingamemanager::Instance()) return &s->skillGetGold;
  return nullptr;
}

// Adds a fifth of the maximum and caps the result there: 90 of 100 becomes 110, stored as 100.
// Without a player actor nothing happens.
void IngameUI::heal() {
  auto healOn = [](IStageActors& actors) {
    if (!actors.hasActor(kPlayerActor)) return;
    float hp = actors.hp(kPlayerActor) + 0.2f * actors.maxhp(kPlayerActor);
    actors.setHp(kPlayerActor, std::min(hp, actors.maxhp(kPlayerActor)));
  };
  // A set link is final: if it returns null, the running session is not tried instead.
  if (links_.actors) {
    if (IStageActors* a = links_.actors()) healOn(*a);
  } else if (ingamemanager* s = ingamemanager::Instance()) {
    SessionActors a(*s);
    healOn(a);
  } else {
    engine::log::warning("HUD: no stage; the heal is lost");
  }
}

std::string IngameUI::skillDescription(const SOTable::SkillInfo& row, int32_t levelIndex) {
  // Checked before descriptId is indexed, since a row may hold fewer than five descriptions.
  const bool inRange = levelIndex >= 0 && levelIndex <= kMaxDescriptionLevel &&
                       levelIndex < static_cast<int32_t>(row.descriptId.size());
  const SOTable::skillstringinfo* text = inRange ? data_.skillstrings.Getskillstringinfo(row.descriptId[levelIndex]) : nullptr;
  if (!text) {
    engine::log::warning("skillstringinfo is null Skill", row.id, ",Level", levelIndex);
    return {};
  }
  // A value list shorter than the level yields 0 instead of a read past its end.
  auto at = [levelIndex](const std::vector<float>& values) {
    return levelIndex < static_cast<int32_t>(values.size()) ? values[levelIndex] : 0.0f;
  };
  std::string d = localize(text->descript);
  // passivevalue is a fraction shown in percent: 0.25 puts "25" in place of <0>. <1> takes the
  // cooltime as a whole number.
  d = replaced(d, "<0>", std::to_string(engine::Mathf::RoundToInt(at(row.passivevalue) * 100.0f)));
  d = replaced(d, "<1>", std::to_string(engine::Mathf::ToIntClamped(at(row.cooltime))));
  return d;
}

const std::vector<int32_t>& IngameUI::findCombine(int32_t skillID) {
  // The one list is reused, so the result of an earlier call is overwritten here; a caller that
  // needs it longer must copy it.
  combineLst_.clear();
  for (const auto& [key, row] : data_.skills.GetSkillInfoAll()) {
    bool holds = false;
    // With rows combining {1, 2} and {1, 3}, skill 1 gives {2, 3}.
    for (int32_t id : row->Combine) holds = holds || id == skillID;
    if (!holds) continue;
    for (int32_t id : row->Combine)
      if (id != skillID) combineLst_.push_back(id);
  }
  return combineLst_;
}

// ---------------------------------------------------------------- level-up cards

void IngameUI::OnSkillSelect(IngamePlayerInfo& info) {
  playSound("lvlup", engine::Vector3::zero());
  // The window is loaded once and refilled for further level-ups and refreshes, until countChoice
  // destroys it.
  if (!skillSelect_) skillSelect_ = load("SkillSelection");
  invoke(Pause);
  GameObject* window = skillSelect_.get();
  if (!window) return;

  // With an allowance of 2 the button is offered at counts 0 and 1 and no longer at 2.
  if (dna().skillEefresh > static_cast<float>(info.refreshSkillCount)) {
    setText(window, (std::string(skillRefreshButtonPath) + "/Label").c_str(), localize("REFRESH"));
    GameObject* button = window->Find(skillRefreshButtonPath);
    if (button && button->parent()) button->parent()->SetActive(true);
    engine::Handle<GameObject> holder(button ? button->parent() : nullptr);
    // The action keeps info by reference, so info must outlive the window. It hides the button
    // before running OnSkillSelect again, which shows it only if some allowance is left.
    onPress(window, skillRefreshButtonPath, [this, &info, holder] {
      info.refreshSkillCount += 1;
      if (GameObject* h = holder.get()) h->SetActive(false);
      OnSkillSelect(info);
    });
  }

  const std::array<int32_t, 3> offers = info.getVisibleSkills();
  fillSkillSlots(info);
  for (int i = 0; i < 3; ++i) placeCard(info, i, offers[i]);
}

// Rebuilds both slot rows and empties the card list. The window must exist, as it is not checked
// here; OnSkillSelect returns earlier without one.
void IngameUI::fillSkillSlots(IngamePlayerInfo& info) {
  GameObject* window = skillSelect_.get();
  GameObject* active = window->Find(skillActiveSlotPath);
  GameObject* passive = window->Find(skillPassiveSlotPath);
  clearSlotRow(active);
  clearSlotRow(passive);
  // Removes the cards of the previous round, which would otherwise stay beneath the new ones.
  DestroyAllChild(window->Find(skillListPath));
  GameObject* filled = templateOf(fillSkillPath);
  GameObject* empty = templateOf(emptySkillPath);
  for (int slot = 0; slot < IngamePlayerInfo::kSlots; ++slot) {
    // equipSkills holds the active slots first and the passive ones after them; an unused slot
    // still gets an empty placeholder in its row.
    GameObject* row = slot < IngamePlayerInfo::kActiveSlots ? active : passive;
    const std::optional<equipmentskill>& skill = info.equipSkills[slot];
    if (!skill) {
      copyUnder(empty, row);
      continue;
    }
    GameObject* e = copyUnder(filled, row);
    if (!e) continue;
    if (const SOTable::SkillInfo* r = skillRow(skill->id)) setSprite(e, "icon", gameIcon(r->icon));
    setText(e, "level/Label", std::to_string(skill->level));
  }
}

// Builds one card and wires its choice. An id of 0, or an id without a row, becomes a meat or gold
// filler, so the player still has something to pick.
void IngameUI::placeCard(IngamePlayerInfo& info, int index, int32_t id) {
  GameObject* list = skillSelect_->Find(skillListPath);
  if (!list) {
    engine::log::warning("HUD: the card window has no \"", skillListPath, "\"");
    return;
  }
  const SOTable::SkillInfo* row = id != 0 ? skillRow(id) : nullptr;
  GameObject* card = copyUnder(templateOf(row && evolved(*row) ? evolutionSkillPath : normalSkillPath), list);
  if (!card) return;
  // Centres the three cards: index 0, 1 and 2 land at x = -300, 0 and 300.
  card->transform()->localPosition = engine::Vector3(kCardSpacing * static_cast<float>(index) - kCardSpacing, 0, 0);

  if (row) {
    if (!evolved(*row)) {
      // Copied on purpose of safety of content: findCombine returns a shared list that its next
      // call clears.
      const std::vector<int32_t> partners = findCombine(row->id);
      if (!partners.empty()) {
        show(card, "Combine", true);
        setText(card, "Combine/Label", localize("EVO\nCOMBO"));
        GameObject* group = card->Find("Combine/Group");
        GameObject* partnerItem = templateOf(combineSkillPath);
        for (size_t k = 0; k < partners.size(); ++k) {
          GameObject* p = copyUnder(partnerItem, group);
          if (!p) break;
          p->transform()->localPosition = engine::Vector3(60.0f * static_cast<float>(k), 0, 0);
          if (const SOTable::SkillInfo* pr = skillRow(partners[k])) setSprite(p, "icon_image", gameIcon(pr->icon));
        }
      }
    }
    // The one value serves as description index and, plus one, as gauge level: 2 picks the third
    // description and fills 3 of 5, or 0.6.
    const int32_t d = info.getEquipmentSkill(id);
    setText(card, "Name", localize(row->name));
    setSprite(card, "box/Icon", gameIcon(row->icon));
    setText(card, "Descript", skillDescription(*row, d));
    setFill(card, "level", static_cast<float>(d + 1) / 5.0f);
    // The skill is equipped before countChoice, which may refill the window from info straight
    // away. id is captured by value because the card outlives this call.
    onPress(card, "", [this, &info, id] {
      info.EquipSkill(id);
      countChoice(info);
    });
    return;
  }
  if (id != 0) {  // an offer without its row: shown as a filler rather than an empty card
    engine::log::warning("HUD: skill ", id, " offered without a row; a filler card shows");
  }
  // One draw decides the filler, with even odds for meat and gold. The effect is applied only when
  // the card is pressed.
  if (random().Range(0.0f, 1.0f) < 0.5f) {
    setText(card, "Name", localize("Meat"));
    setSprite(card, "box/Icon", gameIcon(kMeatIcon));
    setText(card, "Descript", localize("Recovers HP"));
    onPress(card, "", [this, &info] {
      heal();
      countChoice(info);
    });
  } else {
    setText(card, "Name", localize("GOLD"));
    setSprite(card, "box/Icon", gameIcon(kGoldIcon));
    setText(card, "Descript", replaced(localize("Acquire <0> Gold"), "<0>", std::to_string(kGoldCard)));
    onPress(card, "", [this, &info] {
      info.addGold(kGoldCard);
      countChoice(info);
    });
  }
}

// Each choice uses up one level-up. From 2, the first choice leaves 1 and refills the window; the
// second reaches 0, destroys it and resumes the stage.
void IngameUI::countChoice(IngamePlayerInfo& info) {
  levelupCount -= 1;
  if (levelupCount > 0) {
    OnSkillSelect(info);
    return;
  }
  destroy(skillSelect_);
  invoke(Resume);
}

// ---------------------------------------------------------------- skill box

void IngameUI::OnSkillGet(IngamePlayerInfo& info) {
  invoke(Pause);
  if (skillGet_) {
    // A second box while one is open waits for the claim: drawing it now would overwrite the
    // shown box's count and lose its skills.
    info.tempGetSkill += 1;
    return;
  }
  // The draw is 0, 1 or 2: it indexes the three box layouts and gives 1, 3 or 5 entries.
  skillGetCount_ = random().Range(0, 3);
  const int count = 2 * skillGetCount_ + 1;
  const std::vector<int32_t> skills = info.getSkills(count);

  GameObject* box = load(skillGetPrefabName[skillGetCount_]);
  skillGet_ = box;
  engine::Vector3 at = engine::Vector3::zero();
  // The sound plays at the camera, or at the origin when there is none.
  if (GameObject* cam = gm_.mainCamera.get()) at = cam->transform()->position();
  playSound("skillbox" + std::to_string(count), at);
  if (!box) return;
  GameObject* creating = box->Find("CreatingSkills");
  skillGetAnimation_ = creating ? creating->GetComponent<engine::Animator>() : nullptr;
  if (!skillGetAnimation_) engine::log::warning("HUD: the skill box has no animator on \"CreatingSkills\"");
  skillGetAnimationTime_ = eng_.clock.realtimeSinceStartup();
  skillGetWindow_ = box->Find("back");

  const std::optional<std::vector<int32_t>>* gold = bonusGold();
  // Three checks in order: a source, a list in it, and at least one amount, since an empty list
  // has nothing to draw from. Otherwise the gold label is hidden.
  if (gold && *gold && !(*gold)->empty()) {
    const std::vector<int32_t>& amounts = **gold;
    // The label and the skill-box total both use what addGold returned, not the amount drawn.
    const int32_t paid = info.addGold(amounts[random().Index(amounts.size())]);
    setText(box, "CreatingSkills/window/Label", std::to_string(paid));
    info.addSkillBoxGold(paid);
  } else {
    show(box, "CreatingSkills/window/Label", false);
  }

  GameObject* itemTemplate = templateOf(normalItemPath);
  GameObject* evolvedTemplate = templateOf(evolutionItemPath);
  for (int i = 0; i < count; ++i) {
    // The layout counts its windows from 1, so entry 0 goes to "window1".
    const std::string windowPath = "back/window/window" + std::to_string(i + 1);
    GameObject* window = box->Find(windowPath);
    if (!window) {
      engine::log::warning("HUD: the skill box has no \"", windowPath, "\"");
      continue;
    }
    // getSkills may return fewer ids than the box has entries; the remainder get id 0 and become
    // fillers.
    const int32_t id = i < static_cast<int>(skills.size()) ? skills[i] : 0;
    const SOTable::SkillInfo* row = id != 0 ? skillRow(id) : nullptr;
    if (row && evolved(*row)) {
      GameObject* entry = copyUnder(evolvedTemplate, window);
      // The first window itself is raised to 2, above its entry at 1. In the others the window
      // takes 1 and only its frame is raised to 2.
      if (i == 0) {
        overrideSorting(entry, 1);
        overrideSorting(box->Find("back/window/window1"), 2);
      } else {
        overrideSorting(window->Find("windowFrame"), 2);
        overrideSorting(window, 1);
      }
      // The entry is filled before EquipSkill, so its text and gauge are read from info as it
      // stood before this gain.
      SetSkillInfo(entry, row, info, id, engine::Vector3::zero(), SkillInfoType::Skill, 0);
      info.EquipSkill(id);
    } else if (row) {
      SetSkillInfo(copyUnder(itemTemplate, window), row, info, id, engine::Vector3::zero(), SkillInfoType::Skill, 0);
      info.EquipSkill(id);
    } else if (random().Range(0.0f, 1.0f) < 0.5f) {
      SetSkillInfo(copyUnder(itemTemplate, window), nullptr, info, 0, engine::Vector3::zero(), SkillInfoType::Meat, 0);
      heal();
    } else {
      SetSkillInfo(copyUnder(itemTemplate, window), nullptr, info, 0, engine::Vector3::zero(), SkillInfoType::Gold,
                   kGoldCard);
      info.addGold(kGoldCard);
    }
  }

  setText(box, "back/Bottom/Getbutton/button/Label", localize("CLAIM"));
  // Everything in the box has been granted by now, so claiming only closes it and resumes.
  // Destroying skillGet_ is what lets the next OnSkillGet open a box instead of counting it in
  // tempGetSkill.
  onPress(box, "back/Bottom/Getbutton/button", [this] {
    destroy(skillGet_);
    skillGetAnimation_ = {};
    skillGetWindow_ = {};
    invoke(Resume);
  });
}

void IngameUI::SetSkillInfo(GameObject* entry, const SOTable::SkillInfo* row, IngamePlayerInfo& info, int32_t id,
                            engine::Vector3 position, SkillInfoType type, int32_t gold) {
  // A failed copy arrives here as null and only its display is skipped; the caller still grants
  // the content.
  if (!entry) return;
  entry->transform()->localScale = engine::Vector3::one();
  entry->transform()->localPosition = position;
  // Read for each type but used by Skill alone; the fillers pass id 0 and show a full gauge.
  const int32_t a = info.getEquipmentSkill(id);
  switch (type) {
    case SkillInfoType::Meat:
      setText(entry, "Name", localize("Meat"));
      setSprite(entry, "icon", gameIcon(kMeatIcon));
      setFill(entry, "level", 1.0f);
      setText(entry, "Descript", localize("Recovers HP"));
      break;
    case SkillInfoType::Gold:
      setText(entry, "Name", localize("GOLD"));
      setSprite(entry, "icon", gameIcon(kGoldIcon));
      setFill(entry, "level", 1.0f);
      setText(entry, "Descript", replaced(localize("Acquire <0> Gold"), "<0>", std::to_string(gold)));
      break;
    case SkillInfoType::Skill:
      if (!row) return;
      setText(entry, "Name", localize(row->name));
      // The evolved layout keeps its icon under "box/Icon" and gets no level gauge. A normal entry
      // at value 0 fills 1 of 5, or 0.2.
      if (evolved(*row)) {
        setSprite(entry, "box/Icon", gameIcon(row->icon));
      } else {
        setSprite(entry, "icon", gameIcon(row->icon));
        setFill(entry, "level", static_cast<float>(a + 1) / 5.0f);
      }
      setText(entry, "Descript", skillDescription(*row, a));
      break;
  }
}

// False without an animator, and again once endSkillGetAnimation or the claim has cleared the
// handle.
bool IngameUI::skillGetAnimationShowing() const {
  engine::Animator* a = skillGetAnimation_.get();
  return a && a->gameObject()->activeInHierarchy();
}

std::string IngameUI::skillGetAnimationState() const {
  engine::Animator* a = skillGetAnimation_.get();
  return a ? a->currentStateName() : std::string();
}

// Switches from the opening animation to the "back" window, which holds the entries and the claim
// button. A repeated call finds the animator handle empty and merely activates the window again.
void IngameUI::endSkillGetAnimation() {
  if (engine::Animator* a = skillGetAnimation_.get()) a->gameObject()->SetActive(false);
  skillGetAnimation_ = {};
  if (GameObject* w = skillGetWindow_.get()) w->SetActive(true);
}
