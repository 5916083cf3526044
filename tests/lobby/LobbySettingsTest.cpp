#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "core/AppVersion.h"
#include "core/ExtensionMethod.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Toggle.h"
#include "lobby/SettingsLanguageUI.h"
#include "lobby/SettingsUI.h"

namespace {

using lobbytest::LobbyTest;

// The lobby's music as a short silent-enough tone, so the music source really plays.
void writeLobbyMusic(const std::filesystem::path& root) {
  lobbytest::copyLobbyContent(root);
  const std::filesystem::path file = root / "Sounds/BGM/lobby.wav";
  std::filesystem::create_directories(file.parent_path());
  // Two seconds of 16-bit mono sound: 8000 frames a second make 16000 frames, and at 2 bytes each
  // 32000 bytes of samples.
  const uint32_t rate = 8000, frames = rate * 2, bytes = frames * 2;
  std::ofstream out(file, std::ios::binary);
  // Writes the bytes as they lie in memory. WAV wants the low byte first, so this fits a
  // little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // RIFF stores the size of what follows this field: the 44 header bytes less the first 8, plus
  // the samples, 32036 in all.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The format block is 16 bytes long and its order is fixed: plain PCM, one channel, frames per
  // second, bytes per second, bytes per frame and bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  const std::vector<int16_t> samples(frames, 1000);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class LobbySettingsTest : public LobbyTest {
 protected:
  // The music writer is handed to the base class, which prepares the content. The language rows
  // are filled in before ExtensionMethod is built on them; the English text also serves as the key
  // a label is looked up by.
  LobbySettingsTest() : LobbyTest(writeLobbyMusic) {
    using Row = SOTable::LanguageInfo;
    auto row = [](const char* en, const char* kr, const char* vn) {
      Row r;
      r.EN = en;
      r.KR = kr;
      r.VN = vn;
      return r;
    };
    data_->i18n.setItems({row("Setting", "설정", "Cài đặt"), row("Music", "음악", "Âm nhạc"),
                          row("Version:", "버전:", "Phiên bản:"), row("Player ID", "플레이어 ID", "ID người chơi")});
    texts_ = std::make_unique<ExtensionMethod>(eng_, manager().LocalSettings, data_->i18n);
    audio_ = std::make_unique<engine::AudioSystem>(eng_, engine::AudioSystem::Desc{.headless = true});
    // The services receive pointers to members of this fixture and do not own them, so the
    // destructor has to take them back.
    eng_.services.set(&vibration_);
    eng_.services.set(&clipboard_);
    auto* bgm = eng_.scene.CreateObject("BGM", manager().gameObject())->AddComponent<engine::AudioSource>();
    manager().bgmaudioSource = bgm;
    player().GeneratedID = 4021;
  }
  // The engine belongs to the base class and outlives the members declared here, so the two
  // pointers are cleared first. The audio system and the texts were built on the engine and are
  // released while it still exists.
  ~LobbySettingsTest() override {
    eng_.services.set<engine::Vibration>(nullptr);
    eng_.services.set<engine::Clipboard>(nullptr);
    audio_.reset();
    texts_.reset();
  }

  // The home page's settings button, then the popup's first frame.
  engine::GameObject* openSettings() {
    lobbymode& lobby = enter();
    // Set before the popup opens, so that pressing a document button records the address instead
    // of starting a browser. Returning true reports success to the caller.
    lobby.openUrl = [this](const std::string& url) {
      opened_.push_back(url);
      return true;
    };
    eng_.runFrames(1, 0.1f);
    press(home(), "contents/setting");
    eng_.runFrames(1, 0.05f);
    return uiNode("popup_settings");
  }
  engine::ui::Toggle* toggle(engine::GameObject* popup, const char* row) {
    engine::GameObject* n = popup->Find(std::string(row) + "/Toggle");
    return n ? n->GetComponent<engine::ui::Toggle>() : nullptr;
  }
  bool onLabelShown(engine::GameObject* popup, const char* row) {
    engine::GameObject* n = popup->Find(std::string(row) + "/Toggle/Background/Checkmark/Label");
    return n && n->activeSelf();
  }
  // The click sound has no clip in the test content, so an attempt to play it leaves this line in
  // the log, and counting the lines counts the clicks.
  static int clicks(const engine::LogCapture& log) { return log.count("Not Found Clip:buttonselect"); }
  // The fallback of -1 keeps a key that was not stored apart from a stored 0, which means off.
  int storedInt(const char* key) { return store_->GetInt(key, -1); }

  std::unique_ptr<ExtensionMethod> texts_;
  std::unique_ptr<engine::AudioSystem> audio_;
  engine::Vibration vibration_;
  engine::Clipboard clipboard_;
  std::vector<std::string> opened_;
};

// Putting a switch into its stored state must not act like a user's press, which would click and
// write. The store is emptied before opening, so a key found afterwards would have been written on
// the way to the open popup.
TEST_F(LobbySettingsTest, OpeningShowsTheStoredSwitchesAndStoresNothing) {
  struct Case {
    bool music, sound, vibration;
  };
  const Case cases[] = {{true, true, true}, {false, false, false}, {true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.music << c.sound << c.vibration);
    Settings& local = manager().LocalSettings;
    local.bIsBGMOn = c.music;
    local.bIsSFXOn = c.sound;
    local.bIsVibrationOn = c.vibration;
    store_->DeleteAll();
    engine::LogCapture log;
    engine::GameObject* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    const std::pair<const char*, bool> rows[] = {
        {SettingsUI::BgmPath, c.music}, {SettingsUI::SfxPath, c.sound}, {SettingsUI::VibrationPath, c.vibration}};
    for (const auto& [row, on] : rows) {
      SCOPED_TRACE(row);
      ASSERT_NE(toggle(popup, row), nullptr);
      EXPECT_EQ(toggle(popup, row)->isOn(), on);
      EXPECT_EQ(onLabelShown(popup, row), on);
    }
    for (const char* key : {StoredSettings::kBGMStatus, StoredSettings::kSFXStatus, StoredSettings::kVibrationStatus})
      EXPECT_FALSE(store_->HasKey(key)) << key;
    EXPECT_EQ(clicks(log), 1);  // the home button's own, none from setting the switches
    // Removed by hand before the next case, so that its lookup by name cannot return this popup.
    eng_.scene.Destroy(popup);
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(LobbySettingsTest, TheTextsAreTheKeysLocalisedWithTheVersionAndIdFilledIn) {
  engine::GameObject* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  // English texts are shown in capitals.
  EXPECT_EQ(text(popup, "panel/title/Label"), "SETTING");
  EXPECT_EQ(text(popup, "panel/content/Label"), std::string("VERSION:") + ApplicationVersion());
  // The separator is added after the lookup: "Player ID" is the key, and " : " follows the
  // localised text. "OFF" and "PRIVACY POLICY" below have no row in the table, so the key itself
  // is shown in capitals.
  EXPECT_EQ(text(popup, "panel/content/player_ID/bg/Label"), "PLAYER ID : ");
  EXPECT_EQ(text(popup, "panel/content/player_ID/bg/Label/Label"), "4021");
  EXPECT_EQ(text(popup, "panel/content/setting_list/bgm/Label"), "MUSIC");
  EXPECT_EQ(text(popup, "panel/content/setting_list/vibration/Toggle/Background/Label"), "OFF");
  EXPECT_EQ(text(popup, "panel/content/setting_list/language/Button/Label"), "English");
  EXPECT_EQ(text(popup, "panel/btn_bottom/btn_privacy_policy/Label"), "PRIVACY POLICY");
}

// The cases share one popup and run in order. Sound is switched off in the third and stays off,
// yet the two vibration cases still expect one click each, so the log counts attempts to play and
// not what can be heard.
TEST_F(LobbySettingsTest, EachSwitchPlaysOneClickStoresOneValueAndTakesEffect) {
  engine::GameObject* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  engine::AudioSource* music = manager().bgmaudioSource.get();
  ASSERT_TRUE(music->isPlaying());
  // Starts a long vibration, so that switching vibration off later has something to cancel.
  vibration_.Vibrate(1000);

  struct Case {
    const char* row;
    const char* key;
    bool on;
  };
  const Case cases[] = {
      {SettingsUI::BgmPath, StoredSettings::kBGMStatus, false},
      {SettingsUI::BgmPath, StoredSettings::kBGMStatus, true},
      {SettingsUI::SfxPath, StoredSettings::kSFXStatus, false},
      {SettingsUI::VibrationPath, StoredSettings::kVibrationStatus, false},
      {SettingsUI::VibrationPath, StoredSettings::kVibrationStatus, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.on);
    engine::LogCapture log;
    toggle(popup, c.row)->setIsOn(c.on);
    EXPECT_EQ(clicks(log), 1);
    EXPECT_EQ(storedInt(c.key), c.on ? 1 : 0);
    EXPECT_EQ(onLabelShown(popup, c.row), c.on);
    const Settings& local = manager().LocalSettings;
    // Compares addresses, not characters. This works because the key in the case and the one here
    // come from the same constant.
    if (c.key == StoredSettings::kBGMStatus) {
      EXPECT_EQ(local.bIsBGMOn, c.on);
      EXPECT_EQ(music->volume(), c.on ? 1.0f : 0.0f);
      EXPECT_TRUE(music->isPlaying());  // silent while off, never restarted
    } else if (c.key == StoredSettings::kSFXStatus) {
      EXPECT_EQ(local.bIsSFXOn, c.on);
    } else {
      EXPECT_EQ(local.bIsVibrationOn, c.on);
      EXPECT_EQ(vibration_.enabled(), c.on);
      EXPECT_FALSE(vibration_.vibrating());  // any running vibration is cancelled
    }
  }
}

// The capture begins after the popup is open, so the home button's click is left out. The three
// clicks expected at the end are the copy button and the two documents.
TEST_F(LobbySettingsTest, TheIdIsCopiedAndTheDocumentsOpenAfterAClick) {
  engine::GameObject* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  engine::LogCapture log;
  press(popup, SettingsUI::CopyPath);
  EXPECT_EQ(clipboard_.text(), "4021");
  struct Case {
    const char* button;
    const char* url;
    const char* logged;
  };
  const Case cases[] = {{SettingsUI::TermsPath, SettingsUI::TermsURL, "Terms of Service"},
                        {SettingsUI::PrivacyPath, SettingsUI::PrivacyURL, "Privacy Policy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    opened_.clear();
    press(popup, c.button);
    EXPECT_EQ(opened_, std::vector<std::string>{c.url});
    EXPECT_TRUE(log.contains(c.logged));
  }
  EXPECT_EQ(clicks(log), 3);
}

// The outro takes time: after 0.5 s the popup and its switch are still there with their listener,
// and after two more frames of 0.6 s it is gone. The switch's pointer must not be used after that.
TEST_F(LobbySettingsTest, ClosingPlaysTheOutroAndTheHandlersGoWithThePopup) {
  engine::GameObject* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  engine::ui::Toggle* music = toggle(popup, SettingsUI::BgmPath);
  press(popup, SettingsUI::ClosePath);
  eng_.runFrames(1, 0.5f);
  EXPECT_NE(uiNode("popup_settings"), nullptr);  // the outro still plays
  EXPECT_EQ(music->onValueChanged.listenerCount(), 1);
  eng_.runFrames(2, 0.6f);
  EXPECT_EQ(uiNode("popup_settings"), nullptr);
}

// The rows stand in the order of the language enum, so the enum's value is also the index of the
// row to press. No frame runs between the press and the checks, so storing and redrawing have to
// happen within the press. The popup's pointer is kept across the changes, as its labels are
// redrawn in place.
TEST_F(LobbySettingsTest, ChoosingALanguageStoresItAndRedrawsTheRunningLobby) {
  engine::GameObject* popup = openSettings();
  ASSERT_NE(popup, nullptr);
  press(popup, std::string(SettingsUI::LanguagePath) + "/Button");
  eng_.runFrames(1, 0.05f);
  engine::GameObject* languages = uiNode("popup_settings_language");
  ASSERT_NE(languages, nullptr);
  engine::GameObject* rows = languages->Find(SettingsLanguageUI::ContentPath);
  ASSERT_EQ(rows->childCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(rows->child(i), "Label"), SettingsUI::LanguageNames[static_cast<size_t>(i)]);

  struct Case {
    ELanguage language;
    const char* title;
    const char* music;
  };
  const Case cases[] = {{ELanguage::KR, "설정", "음악"},
                        {ELanguage::KR, "설정", "음악"},  // the same language again: rebuilt, unchanged
                        {ELanguage::VN, "Cài đặt", "Âm nhạc"},
                        {ELanguage::EN, "SETTING", "MUSIC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    rows->child(static_cast<int>(c.language))->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(storedInt(StoredSettings::kLanguage), static_cast<int>(c.language));
    EXPECT_EQ(manager().LocalSettings.Language, c.language);
    EXPECT_EQ(text(popup, "panel/title/Label"), c.title);
    EXPECT_EQ(text(popup, "panel/content/setting_list/bgm/Label"), c.music);
    EXPECT_EQ(text(popup, "panel/content/setting_list/language/Button/Label"),
              SettingsUI::LanguageName(c.language));
    // The expected text goes through the same lookup as the label, so it follows the current
    // language, and the version number is appended unchanged.
    EXPECT_EQ(text(popup, "panel/content/Label"),
              ExtensionMethod::Localize(eng_.scene, "Version:") + ApplicationVersion());
  }
  EXPECT_NE(uiNode("popup_settings_language"), nullptr);  // it stays open
  press(languages, SettingsLanguageUI::CloseButtonPath);
  eng_.runFrames(1, 0.05f);
  EXPECT_EQ(uiNode("popup_settings_language"), nullptr);
}

}  // namespace
