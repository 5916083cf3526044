/*
 * Gives a test a working stage HUD whose calls to the outside are recorded instead of carried out.
 * A test calls build() first, since the manager and the HUD don't exist before it; build()
 * prepares settings, tables, manager and texts, then ends in makeHud(), which connects the HUD to
 * the fakes. From there the test taps nodes, runs frames and reads labels, fills and sprites back
 * by path. What the HUD asks for lands in the message lists, the mode list and the pause counters,
 * while the fakes it reads from are members a test can change.
 */
#pragma once
// The stage HUD over the shipped content: an engine on the source tree's resources, stored
// settings in a temporary folder, the shipped tables, a game manager with its UI root and a
// UI system whose event system taps the HUD's buttons where they are drawn.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ExtensionMethod.h"
#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "hud/IngameUI.h"
#include "stage/IngamePlayerInfo.h"
#include "tests/stage/ProgressionFakes.h"

namespace hudtest {

// GAME_SOURCE_DIR names the source tree; when it is unset, the resources folder is looked for in
// the working directory.
inline std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

inline std::filesystem::path tempFolder() {
  // mkdtemp replaces the X's in place, so it needs a writable string. The returned path copies the
  // name before that string is gone.
  std::string pattern = (std::filesystem::temp_directory_path() / "hud-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// Fail messages and lobby pages as the return-home exit sends them.
struct SentMessages {
  std::vector<std::string> sent;
  std::vector<int32_t> pages;
};

class HudTest : public ::testing::Test {
 protected:
  // `stored` runs on the settings before the manager reads them.
  void build(const std::function<void(engine::SettingsStore&)>& stored = {}) {
    store_ = std::make_unique<engine::SettingsStore>(folder_ / "settings.json");
    if (stored) stored(*store_);
    settings_ = std::make_unique<StoredSettings>(*store_);
    engine::ui::registerUiComponents(eng_.scene.registry());
    engine::Animator::Register(eng_.scene.registry());
    ui_.setScreenSize(1080, 1920);
    {
      // Lives only for this block: it captures what loading the tables logs, and later messages go
      // their normal way.
      engine::LogCapture quiet;
      data_.load();
    }
    gm_ = eng_.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm_->Bind(data_, *settings_);
    gm_->MakePlayerInfo();
    engine::GameObject* root = eng_.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    gm_->uiroot = root;
    // The call through the arrow is IngameUI's own release(), not unique_ptr's: the HUD object
    // stays alive and owned after a mode change. The check covers mode changes made before
    // makeHud().
    gm_->setmode = [this](gamemanager::GameMode mode) {
      modes_.push_back(mode);
      if (hud_) hud_->release();  // the stage mode goes with its HUD
    };
    // The texts are in place before makeHud(), so the HUD's labels can be localized from the
    // start.
    texts_ = std::make_unique<ExtensionMethod>(eng_, gm_->LocalSettings, data_.i18n);
    uiUtil::UseGameTexts(ui_);
    makeHud();
  }

  void makeHud() {
    HudLinks links;
    links.failStage = [this](int32_t stage, int32_t sbg, int32_t gold, int32_t equip, int32_t scroll, int32_t kills,
                             int32_t bosses, float seconds) {
      // Fields are joined by single spaces in parameter order. std::to_string gives the seconds
      // six decimals, so 12.5 is recorded as "12.500000".
      sent_.sent.push_back("C_FailStage " + std::to_string(stage) + " " + std::to_string(sbg) + " " +
                           std::to_string(gold) + " " + std::to_string(equip) + " " + std::to_string(scroll) + " " +
                           std::to_string(kills) + " " + std::to_string(bosses) + " " + std::to_string(seconds));
    };
    links.failChallenge = [this](int32_t stage, int32_t difficulty, int32_t kills, int32_t bosses) {
      sent_.sent.push_back("C_FailChallenge " + std::to_string(stage) + " " + std::to_string(difficulty) + " " +
                           std::to_string(kills) + " " + std::to_string(bosses));
    };
    links.setLobbyPage = [this](int32_t page) { sent_.pages.push_back(page); };
    // These links look at the members each time they are called, so a test can change bonusGold_
    // or dna_ after the HUD is built.
    links.actors = [this]() -> IStageActors* { return &actors_; };
    links.skillGetGold = [this] { return &bonusGold_; };
    links.dna = [this] { return dna_; };
    links.random = &random_;
    hud_ = std::make_unique<IngameUI>(*gm_, links);
    hud_->SetIcons();
    // Stops and restarts scaled time as well as counting, so tests can check both the calls and
    // the clock.
    hud_->Pause = [this] {
      ++pauses_;
      eng_.clock.timeScale = 0.0f;
    };
    hud_->Resume = [this] {
      ++resumes_;
      eng_.clock.timeScale = 1.0f;
    };
    // Takes the HUD by reference, so it is made after it; the level is set before Display()
    // receives the info.
    info_ = std::make_unique<IngamePlayerInfo>(ProgressionTables{data_.battleexpTable, data_.skills, data_.items},
                                               eng_.random, playerState_, actors_, *hud_);
    info_->setLevel(1);
    hud_->Display(*info_);
  }

  ~HudTest() override {
    // The HUD goes first because sent_ and modes_ are declared after it and would otherwise be
    // destroyed before it, while its callbacks still point at them. The error code keeps a failed
    // folder removal from throwing out of the destructor.
    hud_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Lays the UI out and runs the frame's destroys.
  void frame() {
    // A step of zero seconds leaves game time where it is. The layout follows, so it no longer
    // counts nodes destroyed in this frame.
    eng_.runFrame(0.0f);
    ui_.updateLayout();
  }

  // A press and release at the middle of the node as it is drawn (or at a fraction of its
  // width and height from its lower-left corner).
  void tap(engine::GameObject* node, float fx = 0.5f, float fy = 0.5f) {
    ASSERT_NE(node, nullptr);
    ui_.updateLayout();
    auto* rt = dynamic_cast<engine::ui::RectTransform*>(node->transform());
    ASSERT_NE(rt, nullptr) << node->name();
    auto c = rt->GetWorldCorners();
    // Interpolates between opposite corners: for (100, 200) and (300, 260) the default fractions
    // give (200, 230). Only this point reaches the event system, so its hit test decides who gets
    // the tap, not the node passed in.
    engine::Vector2 at{c[0].x + (c[2].x - c[0].x) * fx, c[0].y + (c[2].y - c[0].y) * fy};  // overlay: pixels
    ui_.events().pointerDown(at);
    ui_.events().pointerUp(at);
  }
  void tap(engine::GameObject* root, const char* path) {
    ASSERT_NE(root, nullptr);
    engine::GameObject* node = root->Find(path);
    ASSERT_NE(node, nullptr) << path;
    tap(node);
  }

  std::string loc(const std::string& key) const { return ExtensionMethod::Localize(eng_.scene, key); }

  static std::string text(engine::GameObject* root, const std::string& path) {
    engine::GameObject* node = root ? root->Find(path) : nullptr;
    auto* l = node ? node->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text() : "<none>";
  }
  static float fillOf(engine::GameObject* root, const std::string& path) {
    engine::GameObject* node = root ? root->Find(path) : nullptr;
    auto* i = node ? node->GetComponent<engine::ui::Image>() : nullptr;
    // -1 lies outside the 0 to 1 range of a fill, so a missing image can't pass for an empty one.
    return i ? i->fillAmount() : -1.0f;
  }
  static std::string spriteOf(engine::GameObject* root, const std::string& path) {
    engine::GameObject* node = root ? root->Find(path) : nullptr;
    auto* i = node ? node->GetComponent<engine::ui::Image>() : nullptr;
    return i && i->sprite() ? i->sprite()->name : "<none>";
  }
  // A root layout under the UI root by its layout name, the last one placed.
  engine::GameObject* placed(const std::string& name) const {
    engine::GameObject* found = nullptr;
    // Matches by prefix, so "Popup" also finds "Popup(Clone)" and "PopupResult"; pass enough of
    // the name to be unique. Destroyed children are skipped because they can stay in the list
    // until the frame removes them.
    for (const auto& c : gm_->uiroot->children())
      if (!c->isDestroyed() && c->name().rfind(name, 0) == 0) found = c.get();
    return found;
  }

  std::filesystem::path folder_ = tempFolder();
  // The fixed seed makes runs repeatable. The engine is declared before what is built on its scene
  // and resources, so it outlives them.
  engine::Engine eng_{{.resourcesRoot = shippedResources(), .seed = 1}};
  engine::ui::UiSystem ui_{eng_.scene};
  std::unique_ptr<engine::SettingsStore> store_;
  std::unique_ptr<StoredSettings> settings_;
  datamanager data_{eng_.resources, nullptr};
  // Owned by its scene object, and null until build().
  gamemanager* gm_ = nullptr;
  std::unique_ptr<ExtensionMethod> texts_;
  FakeActors actors_;
  FakePlayerState playerState_;
  ScriptedRandom random_;
  std::optional<std::vector<int32_t>> bonusGold_;
  DnaStats dna_;
  std::unique_ptr<IngameUI> hud_;
  std::unique_ptr<IngamePlayerInfo> info_;
  SentMessages sent_;
  std::vector<gamemanager::GameMode> modes_;
  int pauses_ = 0;
  int resumes_ = 0;
};

}  // namespace hudtest
