#pragma once
// The challenge start popup: one variant of a stage (Normal, Hard or Challenge) with its
// extra conditions and rewards, a start button, and while the variant cools down after a
// failure the remaining time with a rewarded ad that removes it.
//
//   auto* ui = popup->AddComponent<StartChallengeUI>();
//   ui->gm = &manager;  ui->requests = &lobbyRequests;  ui->icons = &lobby.icons;
//   ui->SetInfo(stage, EDifficulty::Hard);            // at once; the cool-down is asked on its first frame
//
// While it exists it shows the cool-down ticks of gamemanager for its own variant; when it
// goes it stops the cool-down timer. Main thread only.

#include <cstdint>
#include <string>

#include "core/GameEvent.h"
#include "core/PlayerInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"

namespace engine::ui {
class Button;
}

class gamemanager;
class ILobbyRequests;
class LobbyIcons;

class StartChallengeUI : public engine::Component {
 public:
  // Keys of the challenge option texts and names of the condition icons.
  enum class EChallengeInfoType : int32_t { Madness = 1, Devastation = 2, Rage = 3, Fear = 4, Disaster = 5, Total = 6 };

  static constexpr const char* PrefabPath = "lobbyitem/popup_challenge_start";
  static constexpr const char* ChallengeStartItemPrefabPath = "lobbyitem/challenge_chapter_item";
  static constexpr const char* TitlePath = "panel/title";
  static constexpr const char* ContentPath = "panel/content/Scroll View/Viewport/Content";
  static constexpr const char* RewardPath = "panel/content/item_rewards/Scroll View/Viewport/Content";
  static constexpr const char* InfoIconPath = "challenge_info/icon";
  static constexpr const char* CloseButtonPath = "panel/btn_x";
  static constexpr const char* StartButtonPath = "panel/content/btn_start";
  static constexpr const char* AdButtonPath = "panel/content/btn_Ad_skip";

  gamemanager* gm = nullptr;            // not owned
  ILobbyRequests* requests = nullptr;   // not owned; nullptr: requests are logged and dropped
  const LobbyIcons* icons = nullptr;    // the lobby's dictionary; not owned

  engine::Handle<engine::ui::Button> CloseButton, StartButton, AdButton;
  bool bIsTimerOn = false;
  int32_t currentStageLevel = 0;
  EDifficulty currentDifficulty = EDifficulty::Normal;

  void Start() override;
  void OnDestroy() override;

  void SetInfo(int32_t stageLevel, EDifficulty difficulty);
  void Initialize();
  void SetUI();
  // A cool-down tick: `time` seconds left for (stageLevel, difficulty).
  void SetTimer(int32_t stageLevel, EDifficulty difficulty, int64_t time);
  void SetIcons(const LobbyIcons* dictionary) { icons = dictionary; }

  // "mm:ss" of a cool-down: minutes within the hour, the hours dropped.
  static std::string CoolDownText(int64_t seconds);
  // The upper-case name of a variant ("NORMAL", "HARD", "CHALLENGE"); "" for others.
  static const char* VariantName(EDifficulty difficulty);
  // How many conditions a variant lists: Normal 1, Hard 3, Challenge 5.
  static int32_t ConditionCount(EDifficulty difficulty);

 private:
  void fillConditions();
  void fillRewards();
  void startChallenge();
  void watchAd();
  void close();
  std::string localize(const std::string& key) const;
  void setText(const std::string& path, const std::string& text);
  void sound() const;

  GameEvent<int32_t, EDifficulty, int64_t>* ticks_ = nullptr;
  EventToken tickToken_;
  engine::LifeToken events_;
  engine::Handle<gamemanager> manager_;  // gone first when the scene ends
  engine::Lifetime life_;
};
