/*
 * Loads the main and pause layouts, keeps handles to the widgets that change during play and wires
 * the buttons, then serves updates from the stage. Handles are tested before use, so a missing
 * node costs a warning or a skipped update. Pausing runs from the pause button through OnPauseUI,
 * which fills the skill rows from the info last given to Display, and ends in Resume or in
 * returnHome. SetIcons has to run before hudIcon can find a sprite. release destroys the layouts
 * once, whether it is called directly or by the destructor.
 */
#include "hud/IngameUI.h"

#include <cmath>
#include <cstdio>

#include "core/ESfxType.h"
#include "core/ExtensionMethod.h"
#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Mathf.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"
#include "stage/IngamePlayerInfo.h"
#include "stage/SessionAdapters.h"
#include "stage/ingamemanager.h"
#include "ui/AnimationPlayer.h"

using engine::GameObject;

namespace {

// Binds the reference member eng_ in the constructor's initialiser list, where there is no way to
// carry on without an engine, hence an assert and not a null result.
engine::Engine& engineOf(gamemanager& gm) {
  engine::Engine* eng = engine::Engine::of(gm.scene());
  ENGINE_ASSERT(eng != nullptr);
  return *eng;
}

// The data tables have to exist before the HUD is constructed, since data_ is bound from here.
datamanager& dataOf(gamemanager& gm) {
  ENGINE_ASSERT(gm.data() != nullptr);
  return *gm.data();
}

// A null or empty path means the root itself. A null root, a missing node and a missing component
// all give the same warning and a null result, so the caller has one thing to test.
template <class T>
T* componentAt(GameObject* root, const char* path) {
  GameObject* node = root ? (path && *path ? root->Find(path) : root) : nullptr;
  T* c = node ? node->GetComponent<T>() : nullptr;
  if (!c) engine::log::warning("HUD: no node \"", path ? path : "", "\" with its component under ", root ? root->name() : "nothing");
  return c;
}

}  // namespace

IngameUI::IngameUI(gamemanager& gm, HudLinks links)
    : gm_(gm), eng_(engineOf(gm)), data_(dataOf(gm)), links_(std::move(links)) {
  // The two layouts are handled independently: if one fails to load, its handles stay empty and
  // the other is still wired.
  GameObject* main = load("mainui");
  mainUI_ = main;
  if (main) {
    AnimationPlayer* player = main->AddComponent<AnimationPlayer>();
    player->Load("ui/Animations/mainuiintro");
    anim_ = player;
  }
  GameObject* pause = load("Pause");
  pauseUI_ = pause;
  if (main) {
    cover_ = componentAt<engine::ui::Image>(main, "Cover");
    // The fill image that SetBossHp() moves sits at skillSelectPath, whatever that name suggests.
    // The "BossHP" node that SetBossHpVisible() switches is looked up separately.
    bossHpBar_ = componentAt<engine::ui::Image>(main, skillSelectPath);
    // The flag is read at each press, so the button can be made to do nothing without touching its
    // listener.
    onPress(main, "Top/PauseButton", [this] {
      if (!pauseButtonLive_) return;
      playSfxButton();
      OnPauseUI();
    });
    expBar_ = componentAt<engine::ui::Image>(main, expBarPath);
    coinText_ = componentAt<engine::ui::Label>(main, coinTextPath);
    killText_ = componentAt<engine::ui::Label>(main, killTextPath);
    levelText_ = componentAt<engine::ui::Label>(main, levelTextPath);
    timeText_ = componentAt<engine::ui::Label>(main, timeTextPath);
  }
  if (pause) {
    // The window stays loaded and hidden between pauses. OnPauseUI() just switches it on, so
    // wiring it once is enough.
    pause->SetActive(false);
    wirePauseWindow();
  }
}

IngameUI::~IngameUI() { release(); }

// ---------------------------------------------------------------- helpers

GameObject* IngameUI::load(const std::string& path) { return gm_.uiutil().LoadPrefab(path); }

// The result is an original to copy from with copyUnder(), not an object to place in the HUD
// itself.
GameObject* IngameUI::templateOf(const std::string& path) {
  GameObject* t = gm_.uiutil().LoadPrefabOnly(path);
  if (!t) engine::log::warning("HUD: no layout \"", path, "\"");
  return t;
}

// A null original or parent gives null, so the result of templateOf() can be passed in unchecked.
// The copy is made active, with unit scale and no offset, whatever state the original was in.
GameObject* IngameUI::copyUnder(GameObject* original, GameObject* parent) {
  if (!original || !parent) return nullptr;
  GameObject* copy = engine::Instantiate(*original, parent, engine::InstantiateLocal::Reset);
  if (copy) {
    copy->SetActive(true);
    copy->transform()->localScale = engine::Vector3::one();
    copy->transform()->localPosition = engine::Vector3::zero();
  }
  return copy;
}

// The handle is emptied even if its object is already gone, so calling this twice does nothing
// more.
void IngameUI::destroy(engine::Handle<GameObject>& object) {
  if (GameObject* o = object.get()) o->scene().Destroy(o);
  object = {};
}

void IngameUI::onPress(GameObject* root, const char* path, std::function<void()> action) {
  auto* button = componentAt<engine::ui::Button>(root, path);
  if (!button) return;
  // Old listeners go first, so wiring the same button again replaces its action instead of running
  // both. Listeners added by other code are dropped too.
  button->onClick.RemoveAllListeners();
  // The actions capture this, and a button may still exist when the HUD does not, so the token is
  // tested before the action runs.
  button->onClick.AddListener([life = life_.token(), action = std::move(action)] {
    if (life.alive()) action();
  });
}

void IngameUI::setText(GameObject* root, const char* path, const std::string& text) {
  if (auto* l = componentAt<engine::ui::Label>(root, path)) l->setText(text);
}

void IngameUI::setSprite(GameObject* root, const char* path, std::shared_ptr<engine::ui::Sprite> sprite) {
  if (auto* i = componentAt<engine::ui::Image>(root, path)) i->setSprite(std::move(sprite));
}

void IngameUI::setFill(GameObject* root, const char* path, float amount) {
  if (auto* i = componentAt<engine::ui::Image>(root, path)) i->setFillAmount(amount);
}

// Needs a node but no component, so it searches directly and not through componentAt().
void IngameUI::show(GameObject* root, const char* path, bool shown) {
  GameObject* node = root ? root->Find(path) : nullptr;
  if (node)
    node->SetActive(shown);
  else
    engine::log::warning("HUD: no node \"", path, "\" to ", shown ? "show" : "hide");
}

std::string IngameUI::localize(const std::string& key) const { return ExtensionMethod::Localize(gm_.scene(), key); }

void IngameUI::playSfxButton() { gm_.PlaySfx(ESfxType::ButtonSelect); }
void IngameUI::playSfxPopup() { gm_.PlaySfx(ESfxType::PopUpOpen); }
void IngameUI::playSound(const std::string& name, engine::Vector3 at) { gm_.PlayOneShot(name, at, 1.0f); }

std::shared_ptr<engine::ui::Sprite> IngameUI::hudIcon(const std::string& name) const {
  // Reads the map that SetIcons() fills; until then each name misses, with a warning and a null
  // sprite.
  auto it = icons.find(name);
  if (it != icons.end()) return it->second;
  engine::log::warning("icon not found:", name);
  return nullptr;
}

std::shared_ptr<engine::ui::Sprite> IngameUI::gameIcon(const std::string& name) const {
  // Unlike hudIcon(), this asks the resources for the sheet on each call and needs no earlier
  // setup.
  std::shared_ptr<const engine::ui::SpriteAtlas> sheet = eng_.resources.load<engine::ui::SpriteAtlas>(datamanager::kIconSheet);
  std::shared_ptr<engine::ui::Sprite> s = sheet ? sheet->find(name) : nullptr;
  if (!s) engine::log::warning("icon not found:", name);
  return s;
}

const SOTable::SkillInfo* IngameUI::skillRow(int32_t id) const {
  const SOTable::SkillInfo* row = data_.skills.GetSkillInfo(id);
  if (!row) engine::log::warning("HUD: no skill row ", id);
  return row;
}

// ---------------------------------------------------------------- top bar

void IngameUI::SetIcons() {
  std::shared_ptr<const engine::ui::SpriteAtlas> sheet = eng_.resources.load<engine::ui::SpriteAtlas>(kIconSheet);
  if (!sheet) {
    engine::log::error("HUD: no icon sheet \"", kIconSheet, "\"");
    return;
  }
  for (const auto& [name, sprite] : sheet->sprites()) icons.emplace(name, sprite);  // the first one stays
}

// The rate is clamped before it is compared with the gauge, so a rate of 1.2 counts as equal to a
// full gauge at 1.
void IngameUI::Display(const IngamePlayerInfo& info) {
  // Keeps a pointer, not a copy: fillPauseSlots() reads it later, so info must outlive its use
  // here, until the next Display() or release().
  info_ = &info;
  // Every frame: a gauge set again to the same amount would still rebuild its canvas.
  if (auto* bar = expBar_.get(); bar && bar->fillAmount() != engine::Mathf::Clamp01(info.getExpRate()))
    bar->setFillAmount(info.getExpRate());
  if (auto* l = coinText_.get()) l->setText(std::to_string(info.coin));
  if (auto* l = killText_.get()) l->setText(std::to_string(info.kill));
  if (auto* l = levelText_.get()) l->setText(std::to_string(info.level));
}

// Minutes are not carried into hours: 3725 seconds gives 62 minutes and 5 seconds, "62:05".
std::string IngameUI::clockText(float seconds) {
  // A clock from bad data (NaN, negative, beyond any stage) reads from 0 rather than overflowing.
  double t = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
  long long minutes = static_cast<long long>(std::floor(t / 60.0));
  // Rounding down keeps the seconds below 60: 59.9 reads "00:59", not "00:60".
  long long secs = static_cast<long long>(std::floor(std::fmod(t, 60.0)));
  // Two long long values take at most 20 characters each, so with the colon and the terminator 42
  // bytes are enough.
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, secs);
  return text;
}

void IngameUI::SetTime(float seconds) {
  if (auto* l = timeText_.get()) l->setText(clockText(seconds));
}

void IngameUI::playIntro() {
  if (AnimationPlayer* p = anim_.get()) p->Play("mainuiintro");
}

void IngameUI::setCoverColor(engine::Color c) {
  if (auto* i = cover_.get()) i->setColor(c);
}

void IngameUI::SetBossHp(float rate) {
  if (auto* bar = bossHpBar_.get()) bar->setFillAmount(rate);
}

// The node is searched for at each call, not cached, so a call after release() ends in a warning.
void IngameUI::SetBossHpVisible(bool visible) { show(mainUI_.get(), "BossHP", visible); }

void IngameUI::CalculateDamage(int32_t skillId, float damage) {
  // Damage without a positive skill id is left out of the totals. Two hits of 10 and 15 with id 3
  // add 25 to entry 3, while a hit with id 0 adds nothing.
  if (skillId <= 0) return;
  damages[skillId] += damage;
}

// ---------------------------------------------------------------- pause window

void IngameUI::wirePauseWindow() {
  GameObject* pause = pauseUI_.get();
  auto* active = componentAt<engine::ui::Label>(pause, "ActiveWindow/ActiveWindowframe/ActiveSkill/Label");
  // The active heading alone is tested, but both headings get the smaller size, so the pair keeps
  // matching.
  if (active && ExtensionMethod::hasVietnam(active->text())) {
    active->setFontSize(25);
    if (auto* passive = componentAt<engine::ui::Label>(pause, "PassiveWindow/PassiveWindowframe/PassiveSkill/Label"))
      passive->setFontSize(25);
  }
  onPress(pause, "LeftBottom/ranking", [this] {
    playSfxButton();
    SetTotalDamageUI();
  });
  // No click sound here, because openReturnHome() plays it itself.
  onPress(pause, "LeftBottom/home", [this] { openReturnHome(); });

  // The marker shows while both are off; the toggle brings back what the player had wanted.
  if (StoredSettings* stored = gm_.storedSettings()) {
    Settings wanted = stored->readLocalSettings(engine::SystemLanguage::Other);
    musicWanted_ = wanted.bIsBGMOn;
    effectsWanted_ = wanted.bIsSFXOn;
  }
  // With just one of the two switched off the marker stays hidden, and the next press of the
  // button mutes the other as well.
  show(pause, "RightBottom/bgm/off", !gm_.LocalSettings.bIsBGMOn && !gm_.LocalSettings.bIsSFXOn);
  onPress(pause, "RightBottom/bgm", [this] { toggleSound(); });
  onPress(pause, "PassiveWindow/ButtonFrame/Button", [this] {
    playSfxButton();
    // The window is hidden before Resume is invoked, so whatever that starts finds the pause
    // screen gone.
    if (GameObject* p = pauseUI_.get()) p->SetActive(false);
    invoke(Resume);
  });
}

void IngameUI::toggleSound() {
  playSfxButton();
  GameObject* marker = pauseUI_ ? pauseUI_->Find("RightBottom/bgm/off") : nullptr;
  Settings& live = gm_.LocalSettings;
  // The marker's state decides the direction, not the settings. While it shows, a press turns on
  // just the wanted channels: with music wanted and effects not, music comes on and effects keep
  // their value. Without a marker node each press mutes.
  const bool muted = marker && marker->activeSelf();
  if (muted) {
    if (musicWanted_) live.bIsBGMOn = true;
    if (effectsWanted_) live.bIsSFXOn = true;
  } else {
    live.bIsBGMOn = false;
    live.bIsSFXOn = false;
  }
  if (marker) marker->SetActive(!muted);
  // The music source is silenced by volume and not stopped, so it is heard again as soon as the
  // volume returns to 1.
  if (engine::AudioSource* music = gm_.bgmaudioSource.get()) music->setVolume(live.bIsBGMOn ? 1.0f : 0.0f);
  if (StoredSettings* stored = gm_.storedSettings()) {
    stored->SetBGM(live, live.bIsBGMOn);
    stored->SetSFX(live, live.bIsSFXOn);
  }
}

void IngameUI::DestroyAllChild(GameObject* node) {
  if (!node) return;
  while (node->childCount() > 0) {
    GameObject* last = node->child(node->childCount() - 1);
    // Detaching is what lowers childCount(), and the loop depends on that to end, whenever Destroy
    // takes effect. It also keeps old entries out of the row when new ones are added right after.
    last->SetParent(nullptr, false);
    last->scene().Destroy(last);
  }
}

void IngameUI::OnPauseUI() {
  playSfxPopup();
  invoke(Pause);
  GameObject* pause = pauseUI_.get();
  if (!pause) return;
  pause->SetActive(true);
  // Filled at each opening, because the equipped skills may have changed since the last pause.
  fillPauseSlots();
}

void IngameUI::fillPauseSlots() {
  // The window must exist here; OnPauseUI() has tested it before calling.
  GameObject* pause = pauseUI_.get();
  GameObject* filled = templateOf("PauseItem/skillslotitem");
  GameObject* empty = templateOf("PauseItem/skillslotitemempty");
  GameObject* active = pause->Find(pauseActiveSlotPath);
  GameObject* passive = pause->Find(pausePassiveSlotPath);
  if (!active || !passive) {
    engine::log::warning("HUD: the pause window has no slot rows");
    return;
  }
  DestroyAllChild(active);
  DestroyAllChild(passive);
  auto entry = [&](int slot, GameObject* row) {
    // info_ is null until the first Display(), and then each slot is drawn as empty.
    const std::optional<equipmentskill>* skill = info_ ? &info_->equipSkills[slot] : nullptr;
    if (!skill || !skill->has_value()) {
      copyUnder(empty, row);
      return;
    }
    GameObject* e = copyUnder(filled, row);
    if (!e) return;
    // A skill without a table row loses just its icon; the level below is still written.
    if (const SOTable::SkillInfo* r = skillRow((*skill)->id)) setSprite(e, iconPath, gameIcon(r->icon));
    setText(e, levelPath, levelPrefix + std::to_string((*skill)->level));
  };
  // equipSkills holds the active skills first and the passive ones after them, so slot i of the
  // passive row is entry i + kActiveSlots, and the array needs twice kActiveSlots entries.
  for (int i = 0; i < IngamePlayerInfo::kActiveSlots; ++i) {
    entry(i, active);
    entry(i + IngamePlayerInfo::kActiveSlots, passive);
  }
}

void IngameUI::openReturnHome() {
  playSfxButton();
  GameObject* popup = load(PopUpHomePrefabPath);
  if (!popup) return;
  playSfxPopup();
  setText(popup, "window/content/Label",
          localize("THIS GAME WILL\nYIELD NO REWARDS.\n\nDO YOU WANT TO\nGO BACK TO HOME?"));
  // The buttons capture a handle and not the pointer, so a press after the popup is gone finds
  // null and destroys nothing.
  engine::Handle<GameObject> self(popup);
  onPress(popup, "window/btn/btn_continue/button", [this, self] {
    playSfxButton();
    if (GameObject* p = self.get()) p->scene().Destroy(p);
  });
  onPress(popup, "window/btn/btn_exit/button", [this, self] {
    playSfxButton();
    if (GameObject* p = self.get()) p->scene().Destroy(p);
    // Comes last because it can release this HUD; nothing of this object is used after it.
    returnHome();
  });
}

void IngameUI::returnHome() {
  // The mode change releases this HUD: everything the exit needs afterwards is copied first.
  gamemanager& gm = gm_;
  HudLinks links = links_;
  // Without player info the exit still runs, as difficulty Easy and stage 0.
  const EDifficulty difficulty = gm.playerinfo ? gm.playerinfo->Stage.CurrenfDifficulty : EDifficulty::Easy;
  const int32_t stage = gm.playerinfo ? gm.playerinfo->Stage.CurrentStageLevel() : 0;
  // A missing mode switch does not end the exit: the lobby page and the fail message below are
  // still handled.
  if (gm.setmode)
    gm.setmode(gamemanager::GameMode::LobbyMode);
  else
    engine::log::warning("HUD: no mode switch; the stage stays");
  // A difficulty above 0 is reported as a failed challenge, anything else as a failed stage, so
  // one exit sends one message at most.
  if (static_cast<int32_t>(difficulty) > 0) {
    if (links.setLobbyPage)
      links.setLobbyPage(kChallengePage);
    else
      engine::log::warning("HUD: no lobby pager; the lobby opens on its first page");
    // The message counts difficulties from 0, one lower than the enum: 1 is sent as 0 and 3 as 2.
    // The value passes through 16 bits before it is widened again.
    const int32_t sent = static_cast<int16_t>(static_cast<int32_t>(difficulty) - 1);
    if (links.failChallenge)
      links.failChallenge(stage, sent, 0, 0);
    else
      engine::log::warning("HUD: no network; C_FailChallenge is not sent");
  } else if (links.failStage) {
    links.failStage(-1, 0, 0, 0, 0, 0, 0, 0.0f);  // the server reads stage -1 as a left stage
  } else {
    engine::log::warning("HUD: no network; C_FailStage is not sent");
  }
}

// ---------------------------------------------------------------- release

void IngameUI::release() {
  if (released_) return;
  // Set before anything is destroyed, so a second call, such as the destructor's after an explicit
  // release, returns at once.
  released_ = true;
  destroy(mainUI_);
  destroy(pauseUI_);
  destroy(skillSelect_);
  destroy(skillGet_);
  // These two handles are just emptied; no separate Destroy is issued for them.
  skillGetAnimation_ = {};
  skillGetWindow_ = {};
  // The info belongs to the caller of Display() and may go away once the HUD is released, so the
  // pointer is dropped and not deleted.
  info_ = nullptr;
}
