#pragma once
// The stage HUD: the top bar (experience gauge, level, coins, kills, clock), the boss bar,
// the bomb flash cover, the pause window with its sound switch, return-home exit and damage
// statistics, the level-up card window, the skill box, the shortage popup of a refused
// revive and the reward icons of the result screens. Made by the stage session, released
// with it; the stage mode fills Pause and Resume and the reward callbacks.
//
//   parts.makeHud = [&gm, links] { return std::make_unique<IngameUI>(gm, links); };
//   ...
//   ui->Display(info);  ui->SetTime(elapsed);  ui->CalculateDamage(skillId, damage);
//
// Every layout is loaded under the UI root by name; a missing layout or node is logged and
// that piece skipped, never dereferenced. Main thread only: its windows run on button
// events, which arrive while the stage is paused.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/skills.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Vector3.h"
#include "hud/RewardIcons.h"
#include "stage/StageParts.h"

class gamemanager;
class datamanager;
class AnimationPlayer;
struct Reward;
struct S_ClearChallenge;
struct S_DoRevival;
namespace engine {
class Animator;
class Engine;
class GameObject;
class IRandom;
namespace ui {
class Image;
class Label;
struct Sprite;
}  // namespace ui
}  // namespace engine

// What the HUD asks of the program beyond the game manager.
struct HudLinks {
  // The fail messages of the return-home exit.
  std::function<void(int32_t stage, int32_t skillBoxGold, int32_t gold, int32_t equip, int32_t scroll,
                     int32_t kills, int32_t bosses, float seconds)>
      failStage;
  std::function<void(int32_t stage, int32_t difficulty, int32_t kills, int32_t bosses)> failChallenge;
  // The page the lobby made by the mode change opens on (3: the challenge page).
  std::function<void(int32_t page)> setLobbyPage;
  // The running stage's actors (the heal) and its skill-box bonus list; empty: the running
  // session's.
  std::function<IStageActors*()> actors;
  std::function<const std::optional<std::vector<int32_t>>*()> skillGetGold;
  // The DNA values in force (the card refreshes); empty: the running session's start.
  std::function<DnaStats()> dna;
  // The draws of the cards and boxes; nullptr: the engine's.
  engine::IRandom* random = nullptr;
};

class IngameUI final : public IStageScreen {
 public:
  enum class SkillInfoType { Skill = 0, Meat = 1, Gold = 2 };
  static constexpr int32_t kChallengePage = 3;
  static constexpr const char* kIconSheet = "ui/icons/icon_outgame";

  static constexpr const char* expBarPath = "Top/expBar/levelBG/gauge";
  static constexpr const char* coinTextPath = "Top/Coin/Label";
  static constexpr const char* killTextPath = "Top/Kill/Label";
  static constexpr const char* timeTextPath = "Top/TimeBar/Label";
  static constexpr const char* levelTextPath = "Top/expBar/levelBG/level/Label";
  static constexpr const char* skillSelectPath = "BossHP/Top/expBar/levelBG/gauge";  // the boss gauge
  static constexpr const char* PopUpHomePrefabPath = "ReturnHome";
  static constexpr const char* PopUpTotalDamagePrefabPath = "TotalDamage";
  static constexpr const char* TotalDamageItemPrefabPath = "TotalDamage_item";
  static constexpr const char* pauseActiveSlotPath = "ActiveWindow/ActiveWindowframe/layout";
  static constexpr const char* pausePassiveSlotPath = "PassiveWindow/PassiveWindowframe/layout";
  static constexpr const char* iconPath = "skill_icon";
  static constexpr const char* levelPath = "skill_level/bg/LV_Text (TMP)";
  static constexpr const char* levelPrefix = "Lv.";
  static constexpr const char* emptySkillPath = "SkillSelectionItem/skillempty";
  static constexpr const char* fillSkillPath = "SkillSelectionItem/skillitem";
  static constexpr const char* normalSkillPath = "SkillSelectionItem/normalskill";
  static constexpr const char* evolutionSkillPath = "SkillSelectionItem/evolutionskill";
  static constexpr const char* combineSkillPath = "SkillSelectionItem/combineskillitem";
  static constexpr const char* skillListPath = "window/skillLst";
  static constexpr const char* skillActiveSlotPath = "window/active/slot";
  static constexpr const char* skillPassiveSlotPath = "window/passive/slot";
  static constexpr const char* skillRefreshButtonPath = "Bottom/Refreshbutton/button";
  static constexpr std::array<const char*, 3> skillGetPrefabName = {"SkillGet1", "SkillGet3", "SkillGet5"};
  static constexpr const char* normalItemPath = "SkillGetItem/item";
  static constexpr const char* evolutionItemPath = "SkillGetItem/evolution_item";
  static constexpr const char* rewardItemPath = "lobbyitem/equipment_item/item_reward";
  static constexpr const char* shortagePath = "lobbyitem/popup_shop_shortage";
  // The revive offer and the result screens, and the nodes the stage fills in them.
  static constexpr const char* reviveLayout = "Revive";
  static constexpr const char* stageFailLayout = "StageFail";
  static constexpr const char* stageClearLayout = "StageClear";
  static constexpr const char* reviveAdPath = "window/windowBottom/ADbutton";
  static constexpr const char* reviveAdButtonPath = "window/windowBottom/ADbutton/button";
  static constexpr const char* reviveOkButtonPath = "window/windowBottom/OKbutton/button";
  static constexpr const char* reviveNoButtonPath = "window/windowBottom/NObutton/button";
  static constexpr const char* reviveCoinPath = "window/windowBottom/OKbutton/button/Label/ImageCoin";
  static constexpr const char* reviveGemPath = "window/windowBottom/OKbutton/button/Label/ImageGem";
  static constexpr const char* reviveCoinLabelPath = "window/windowBottom/OKbutton/button/Label/ImageCoin/Label";
  static constexpr const char* reviveGemLabelPath = "window/windowBottom/OKbutton/button/Label/ImageGem/Label";
  static constexpr const char* reviveCountPath = "window/Monster_Williy/label";
  static constexpr const char* failTimePath = "window/contents/top/failed/Time";
  static constexpr const char* failBestPath = "window/contents/top/failed/Best";
  static constexpr const char* failKillPath = "window/contents/top/failed/Kill";
  static constexpr const char* clearStagePath = "window/contents/top/cogratulations/Image/Label";
  static constexpr const char* clearKillPath = "window/contents/top/cogratulations/Label";
  static constexpr const char* resultRewardsPath = "window/contents/box/layout";
  static constexpr const char* resultLobbyButtonPath = "Bottom/ButtonFrame/Button";
  static constexpr const char* resultDamageButtonPath = "LeftBottom/Image";

  IngameUI(gamemanager& gm, HudLinks links = {});
  ~IngameUI() override;
  IngameUI(const IngameUI&) = delete;
  IngameUI& operator=(const IngameUI&) = delete;

  // IStageScreen.
  void setLevelupCount(int count) override { levelupCount = count; }
  void OnSkillSelect(IngamePlayerInfo& info) override;
  void SetIcons() override;
  void Display(const IngamePlayerInfo& info) override;
  void SetTime(float seconds) override;
  void playIntro() override;
  void setPauseButtonLive(bool live) override { pauseButtonLive_ = live; }
  void setCoverColor(engine::Color c) override;
  void OnSkillGet(IngamePlayerInfo& info) override;
  bool skillGetAnimationShowing() const override;
  std::string skillGetAnimationState() const override;
  double skillGetAnimationTime() const override { return skillGetAnimationTime_; }
  int skillGetCount() const override { return skillGetCount_; }
  void endSkillGetAnimation() override;
  void SetReward(const S_ClearStage& packet) override;
  void SetReward(const S_FailStage& packet) override;
  void SetReward(const S_ClearChallenge& packet) override;
  void CalculateDamage(int32_t skillId, float damage) override;
  void SetBossHp(float rate) override;
  void SetBossHpVisible(bool visible) override;
  void SetTotalDamageUI() override;
  void ViewInsufficient(const S_DoRevival& packet) override;
  engine::Handle<engine::GameObject> openRevive(const ReviveOfferView& view, ReviveOfferButtons buttons) override;
  void setReviveCount(engine::GameObject* offer, int32_t count) override;
  engine::Handle<engine::GameObject> openStageFail(const StageResultView& view, std::function<void()> toLobby) override;
  engine::Handle<engine::GameObject> openStageClear(const StageResultView& view,
                                                    std::function<void()> toLobby) override;
  void release() override;

  // The pause button's work.
  void OnPauseUI();
  // Detaches and destroys every child, last first.
  static void DestroyAllChild(engine::GameObject* node);
  // The ids that evolve together with the skill (each row whose Combine holds it, less the
  // skill itself; duplicates stay). The same list object each call.
  const std::vector<int32_t>& findCombine(int32_t skillID);
  // Fills one skill-box entry.
  void SetSkillInfo(engine::GameObject* entry, const SOTable::SkillInfo* row, IngamePlayerInfo& info, int32_t id,
                    engine::Vector3 position, SkillInfoType type, int32_t gold);
  // "mm:ss" with the minutes as many digits as they need.
  static std::string clockText(float seconds);

  // Sprites of the HUD icon table and the game icon sheet; nullptr (logged) when missing.
  std::shared_ptr<engine::ui::Sprite> hudIcon(const std::string& name) const;
  std::shared_ptr<engine::ui::Sprite> gameIcon(const std::string& name) const;
  std::shared_ptr<engine::ui::Sprite> getRewardIcon(int32_t type, int32_t itemcode) const;
  std::shared_ptr<engine::ui::Sprite> getRewardBgIcon(int32_t type, int32_t itemcode, int32_t grade) const;
  std::shared_ptr<engine::ui::Sprite> getItemBgSprite(SOTable::ItemInfo::eType type, int32_t grade) const;
  // One "item_reward" entry per reward of count above 0 under the screen's
  // "window/contents/box/layout"; the number placed.
  int placeRewards(engine::GameObject* screen, const std::vector<Reward>& rewards) override;

  // The skill's description at the level index; empty (logged "skillstringinfo is null")
  // without a row or for an index outside 0..4.
  std::string skillDescription(const SOTable::SkillInfo& row, int32_t levelIndex);

  std::map<int32_t, float> damages;
  int levelupCount = 0;
  std::map<std::string, std::shared_ptr<engine::ui::Sprite>> icons;

  engine::GameObject* mainUI() const { return mainUI_.get(); }
  engine::GameObject* pauseUI() const { return pauseUI_.get(); }
  engine::GameObject* skillSelect() const { return skillSelect_.get(); }
  engine::GameObject* skillGet() const { return skillGet_.get(); }
  engine::GameObject* skillGetWindow() const { return skillGetWindow_.get(); }

 private:
  engine::GameObject* load(const std::string& path);
  engine::GameObject* templateOf(const std::string& path);
  engine::GameObject* copyUnder(engine::GameObject* original, engine::GameObject* parent);
  void destroy(engine::Handle<engine::GameObject>& object);
  void onPress(engine::GameObject* root, const char* path, std::function<void()> action);
  void setText(engine::GameObject* root, const char* path, const std::string& text);
  void setSprite(engine::GameObject* root, const char* path, std::shared_ptr<engine::ui::Sprite> sprite);
  void setFill(engine::GameObject* root, const char* path, float amount);
  void show(engine::GameObject* root, const char* path, bool shown);
  std::string localize(const std::string& key) const;
  void playSfxButton();
  void playSfxPopup();
  void playSound(const std::string& name, engine::Vector3 at);
  void invoke(const std::function<void()>& action) const {
    if (action) action();
  }

  void wirePauseWindow();
  void fillPauseSlots();
  void openReturnHome();
  void returnHome();
  void toggleSound();

  void fillSkillSlots(IngamePlayerInfo& info);
  void placeCard(IngamePlayerInfo& info, int index, int32_t id);
  void countChoice(IngamePlayerInfo& info);
  void heal();
  const std::optional<std::vector<int32_t>>* bonusGold() const;
  DnaStats dna() const;
  engine::IRandom& random() const;
  const SOTable::SkillInfo* skillRow(int32_t id) const;

  gamemanager& gm_;
  engine::Engine& eng_;
  datamanager& data_;
  HudLinks links_;

  engine::Handle<engine::GameObject> mainUI_;
  engine::Handle<engine::GameObject> pauseUI_;
  bool pauseButtonLive_ = true;
  engine::Handle<engine::GameObject> skillSelect_;
  engine::Handle<engine::GameObject> skillGet_;
  engine::Handle<engine::GameObject> skillGetWindow_;
  engine::Handle<engine::Animator> skillGetAnimation_;
  engine::Handle<AnimationPlayer> anim_;
  engine::Handle<engine::ui::Image> expBar_, bossHpBar_, cover_;
  engine::Handle<engine::ui::Label> coinText_, killText_, levelText_, timeText_;
  const IngamePlayerInfo* info_ = nullptr;  // as last displayed; the session outlives this
  double skillGetAnimationTime_ = 0.0;
  int skillGetCount_ = 0;
  std::vector<int32_t> combineLst_;
  bool musicWanted_ = true;
  bool effectsWanted_ = true;
  bool released_ = false;
  engine::Lifetime life_;
};
