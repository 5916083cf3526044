/*
 * Drives the network popups on their real layouts, with a translation table and recorders in place
 * of the mode switch, the sign-in and the opening of links. A show call loads a layout under the
 * UI root, fills in its texts and wires its button; a press closes the popup and then quits,
 * returns to sign-in, opens a link or does nothing more. The tests compare these effects with one
 * table of kinds. They also cover popups that are replaced, destroyed by others or left behind by
 * their owner, and layouts that are missing.
 */
#include "core/NetworkPopups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PlayerStateFixture.h"
#include "core/ExtensionMethod.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::GameObject;
using Kind = NetworkPopups::Kind;
using GameMode = gamemanager::GameMode;

// The shipped popup layouts (tests run from the source tree).
void copyLayouts(const std::filesystem::path& root) {
  // Copies just the two layouts that the five kinds share. The folders are made first because
  // copy_file does not create them.
  std::filesystem::path to = root / "ui/prefab/lobbyitem";
  std::filesystem::create_directories(to);
  for (const char* name : {"popup_OutGame_NetworkError.json", "popup_OutGame_Maintenance.json"})
    std::filesystem::copy_file(std::filesystem::path("resources/ui/prefab/lobbyitem") / name, to / name);
}

// Every game text translates to "kr:" + its key, so a text that skipped the localisation shows.
const char* const kTexts[] = {"OK",
                              "UPDATE LATEST VERSION",
                              "Press the button below to update the latest version of the app.",
                              "UPDATE",
                              "GUEST ACCOUNT",
                              "All game data may be deleted if you delete a game or change devices when you "
                              "sign in as a guest. To keep "
                              "your game data safe, we suggest you to sign in with your Play Games account.",
                              "Restart the app to synchronize to the latest version.",
                              "Restart"};

// A lobby whose initial data is complete, with the language set to Korean. The callbacks write
// into modes_, urls_ and signIns_, so a test can read off what a button set in motion.
class NetworkPopupsTest : public fixture::PlayerStateTest {
 protected:
  NetworkPopupsTest() : PlayerStateTest(copyLayouts), ui_(eng_.scene) {
    engine::ui::registerUiComponents(eng_.scene.registry());
    ui_.setScreenSize(1080, 1920);
    GameObject* root = eng_.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    manager().uiroot = root;
    std::vector<SOTable::LanguageInfo> rows;
    // The English text is the key, and its Korean row is the same text with the prefix. A label
    // that shows "kr:OK" was therefore looked up, while a plain "OK" came straight from the
    // layout.
    for (const char* key : kTexts) {
      SOTable::LanguageInfo row;
      row.EN = key;
      row.KR = std::string("kr:") + key;
      rows.push_back(row);
    }
    data_->i18n.setItems(rows);
    korean_.Language = ELanguage::KR;
    // Built once the table and the language are set. It is declared after korean_, so it is also
    // destroyed before it.
    texts_ = std::make_unique<ExtensionMethod>(eng_, korean_, data_->i18n);
    manager().isEndInitialize = manager().isEndInitialize2 = true;
    manager().currentmode = GameMode::LobbyMode;
    // Only records the request: currentmode stays as it is, and a test that needs another mode
    // sets it itself.
    manager().setmode = [this](GameMode mode) { modes_.push_back(mode); };
    popups_.startSignIn = [this] { ++signIns_; };
    popups_.openUrl = [this](const std::string& url) {
      urls_.push_back(url);
      return true;
    };
  }

  static std::string text(GameObject* popup, const char* path) {
    GameObject* node = popup->Find(path);
    return node ? node->GetComponent<engine::ui::Label>()->text() : "<none>";
  }
  // Calls the button directly, without pointer input or a frame. The popup must still be alive and
  // hold the shared button path.
  static void press(GameObject* popup) {
    popup->Find(NetworkUi::popupNetworkErrorButtonTransformPath)->GetComponent<engine::ui::Button>()->Press();
  }
  int underRoot() { return static_cast<int>(manager().uiroot->children().size()); }

  engine::ui::UiSystem ui_;
  Settings korean_;
  std::unique_ptr<ExtensionMethod> texts_;
  NetworkPopups popups_{PlayerStateTest::manager()};
  std::vector<GameMode> modes_;
  std::vector<std::string> urls_;
  int signIns_ = 0;
};

// What one kind of popup must show and what its button must do. An empty "opens" means that no
// link may be opened.
struct Shown {
  const char* name;
  std::function<void(NetworkPopups&)> show;
  Kind kind;
  const char* layout;  // the root's name
  const char* title;   // "<hidden>": the title's object is inactive
  std::string detail;
  const char* button;
  // What the button does once the popup is gone.
  bool quits, returnsToSignIn;
  const char* opens;
  int sfx;  // interface sounds played by show then press
};

// Expected without the "kr:" prefix, because the network error keeps the texts of its layout and
// only its button is translated.
const char* const kLayoutDetail =
    "Unable to connect to the Internet. Please check your connection status and try again.";

// Two layouts serve five kinds, so the texts tell them apart. kTexts[5] is the long guest text,
// whose string pieces the compiler joins into one entry.
const Shown kShown[] = {
    {"network error", [](NetworkPopups& p) { p.ShowNetworkError(); }, Kind::NetworkError,
     "popup_OutGame_NetworkError", "NETWORK ERROR", kLayoutDetail, "kr:OK", false, true, "", 0},
    {"update", [](NetworkPopups& p) { p.ShowUpdate("https://store.example/app"); }, Kind::Update,
     "popup_OutGame_Maintenance", "kr:UPDATE LATEST VERSION",
     "kr:Press the button below to update the latest version of the app.", "kr:UPDATE", false, false,
     "https://store.example/app", 0},
    {"guest warning", [](NetworkPopups& p) { p.ShowGuestWarning(); }, Kind::GuestWarning,
     "popup_OutGame_NetworkError", "kr:GUEST ACCOUNT", std::string("kr:") + kTexts[5], "kr:OK", false, false,
     "", 2},
    {"restart", [](NetworkPopups& p) { p.ShowRestart(); }, Kind::Restart, "popup_OutGame_NetworkError",
     "<hidden>", "kr:Restart the app to synchronize to the latest version.", "kr:Restart", false, true, "",
     0},
    // Last: a quit is not taken back.
    {"maintenance", [](NetworkPopups& p) { p.ShowMaintenance(); }, Kind::Maintenance,
     "popup_OutGame_Maintenance", "MAINTENANCE", "The server is under maintenance. Please try again later.",
     "OK", true, false, "", 0},
};

TEST_F(NetworkPopupsTest, EachCallShowsItsLayoutWithItsTextsAndItsButtonDoesItsPart) {
  for (const Shown& c : kShown) {
    SCOPED_TRACE(c.name);
    modes_.clear();
    urls_.clear();
    signIns_ = 0;
    // Kinds that return to sign-in clear these flags, so they are set again for each case;
    // otherwise the check for "unchanged" would see the previous case's result.
    manager().isEndInitialize = manager().isEndInitialize2 = true;
    // Starts before the show call, so the sounds of opening and pressing are both counted.
    engine::LogCapture log;

    c.show(popups_);
    GameObject* popup = popups_.open(c.kind);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), manager().uiroot.get());
    EXPECT_EQ(popup->name(), c.layout);
    GameObject* title = popup->Find(NetworkUi::popupNetworkErrorTitleTransformPath);
    ASSERT_NE(title, nullptr);
    // An inactive title may still hold the layout's text, so its state is checked before its text.
    EXPECT_EQ(title->activeSelf() ? text(popup, NetworkUi::popupNetworkErrorTitleTransformPath) : "<hidden>",
              c.title);
    EXPECT_EQ(text(popup, NetworkUi::popupNetworkErrorDetailTransformPath), c.detail);
    EXPECT_EQ(text(popup, "panel/btn_bottom/btn_yes/Label"), c.button);
    EXPECT_EQ(popups_.GuestWarningOpen(), c.kind == Kind::GuestWarning);

    press(popup);
    // Checked without running a frame: the popup has to count as closed as soon as the press
    // returns.
    EXPECT_EQ(popups_.open(c.kind), nullptr);
    EXPECT_FALSE(popups_.GuestWarningOpen());
    EXPECT_EQ(eng_.quitRequested(), c.quits);
    EXPECT_EQ(signIns_, c.returnsToSignIn ? 1 : 0);
    EXPECT_EQ(modes_, c.returnsToSignIn ? std::vector{GameMode::CIMode} : std::vector<GameMode>{});
    // Returning to sign-in drops the initial data, so both flags must fall with it. The other
    // kinds leave them set.
    EXPECT_EQ(manager().isEndInitialize, !c.returnsToSignIn);
    EXPECT_EQ(manager().isEndInitialize2, !c.returnsToSignIn);
    EXPECT_EQ(urls_, *c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{});
    // Each attempt to play a sound logs one missing clip. The guest warning gives two, one on
    // opening and one on the press; the other kinds stay silent.
    EXPECT_EQ(log.count("Not Found Clip:"), c.sfx);  // the test world has no clips
    EXPECT_EQ(c.sfx > 0,
              log.contains("Not Found Clip:popupopen") && log.contains("Not Found Clip:buttonselect"));
  }
}

TEST_F(NetworkPopupsTest, ASecondCallOfAKindReplacesTheOpenOneAndOtherKindsStayBeside) {
  popups_.ShowMaintenance();
  GameObject* maintenance = popups_.open(Kind::Maintenance);
  popups_.ShowNetworkError();
  GameObject* first = popups_.open(Kind::NetworkError);
  ASSERT_NE(first, nullptr);
  // The raw pointer is good only for comparing addresses once the popup is replaced. The handle
  // can still tell that the object is gone.
  engine::Handle<GameObject> firstHandle(first);
  popups_.ShowNetworkError();
  GameObject* second = popups_.open(Kind::NetworkError);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(firstHandle.gone());
  EXPECT_EQ(popups_.open(Kind::Maintenance), maintenance);  // the guest flow runs under it
  eng_.runFrame(0.0f);
  // The maintenance popup and the second network error are left; the replaced one must no longer
  // hang under the root.
  EXPECT_EQ(underRoot(), 2);

  press(second);
  // One sign-in, although two network errors were shown: the replaced popup must not add its own.
  // The maintenance popup stays open and its quit is not triggered.
  EXPECT_EQ(signIns_, 1);
  EXPECT_EQ(popups_.open(Kind::Maintenance), maintenance);
  EXPECT_FALSE(eng_.quitRequested());
}

// The loading screen waits while this warning is open, so the answer must follow the popup object
// itself. A flag cleared only by the button would stay set in the last two cases.
TEST_F(NetworkPopupsTest, AGuestWarningIsOpenUntilItsButtonOrAnyoneElseClosesIt) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> close;
  } cases[] = {
      {"its button", [](GameObject* popup) { press(popup); }},
      {"destroyed elsewhere", [](GameObject* popup) { popup->scene().Destroy(popup); }},
      {"the UI root destroyed", [](GameObject* popup) { popup->scene().Destroy(popup->parent()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!manager().uiroot) {
      GameObject* root = eng_.scene.CreateObject("uiroot");
      root->AddComponent<engine::ui::Canvas>();
      manager().uiroot = root;
    }
    EXPECT_FALSE(popups_.GuestWarningOpen());
    popups_.ShowGuestWarning();
    EXPECT_TRUE(popups_.GuestWarningOpen());
    c.close(popups_.open(Kind::GuestWarning));
    EXPECT_FALSE(popups_.GuestWarningOpen());
    EXPECT_EQ(popups_.open(Kind::GuestWarning), nullptr);
    eng_.runFrame(0.0f);
  }
}

TEST_F(NetworkPopupsTest, APopupDestroyedElsewhereIsNeverTouchedAgain) {
  for (const Shown& c : kShown) {
    SCOPED_TRACE(c.name);
    c.show(popups_);
    GameObject* popup = popups_.open(c.kind);
    ASSERT_NE(popup, nullptr);
    // Fetched before the destroy, since the popup can no longer be reached through open()
    // afterwards.
    auto* button =
        popup->Find(NetworkUi::popupNetworkErrorButtonTransformPath)->GetComponent<engine::ui::Button>();
    eng_.scene.Destroy(popup);
    EXPECT_EQ(popups_.open(c.kind), nullptr);
    button->Press();  // a click queued before the destroy: nothing happens
    c.show(popups_);  // a later call loads afresh
    ASSERT_NE(popups_.open(c.kind), nullptr);
    // No frame has run since the destroy, and the new popup must be another object, not the old
    // one handed out again.
    EXPECT_NE(popups_.open(c.kind), popup);
    eng_.scene.Destroy(popups_.open(c.kind));
    eng_.runFrame(0.0f);
  }
  // Checked after all the kinds: none of the late presses may have signed in, switched the mode,
  // opened a link or quit.
  EXPECT_EQ(signIns_, 0);
  EXPECT_TRUE(modes_.empty());
  EXPECT_TRUE(urls_.empty());
  EXPECT_FALSE(eng_.quitRequested());
  EXPECT_EQ(underRoot(), 0);
}

// Uses its own NetworkPopups so that it can be destroyed while its popup is still in the scene.
// The button's callback then outlives its owner: it may close the popup but must not reach the
// owner's callbacks.
TEST_F(NetworkPopupsTest, AButtonPressedAfterThePopupsAreGoneOnlyClosesItsPopup) {
  auto popups = std::make_unique<NetworkPopups>(manager());
  popups->startSignIn = [this] { ++signIns_; };
  popups->ShowNetworkError();
  engine::Handle<GameObject> popup(popups->open(Kind::NetworkError));
  popups.reset();
  ASSERT_NE(popup.get(), nullptr);
  press(popup.get());
  EXPECT_TRUE(popup.gone());
  EXPECT_EQ(signIns_, 0);
  EXPECT_TRUE(modes_.empty());
}

TEST_F(NetworkPopupsTest, AMissingLayoutIsLoggedAndLeavesNothingOpen) {
  // Removes the copies in this test's own folder; the shipped layouts are not touched.
  std::filesystem::remove_all(folder_ / "ui/prefab/lobbyitem");
  for (const Shown& c : kShown) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    c.show(popups_);
    EXPECT_EQ(popups_.open(c.kind), nullptr);
    // Both layouts live in this folder, so the common start of the message fits each kind.
    EXPECT_TRUE(log.contains(std::string("LoadPrefab null : lobbyitem/")));
    EXPECT_FALSE(popups_.GuestWarningOpen());
  }
  EXPECT_EQ(underRoot(), 0);
}

TEST_F(NetworkPopupsTest, TheModeCallsClearTheInitialisationAndTellTheLobby) {
  EXPECT_TRUE(popups_.InLobby());
  popups_.LeaveForSignIn();
  EXPECT_FALSE(manager().isEndInitialize);
  EXPECT_FALSE(manager().isEndInitialize2);
  EXPECT_EQ(modes_, std::vector{GameMode::CIMode});
  // Set by hand, because the recorder above does not switch the mode.
  manager().currentmode = GameMode::CIMode;
  EXPECT_FALSE(popups_.InLobby());
  // Calling an empty std::function would throw, so a missing mode switch has to be noticed first
  // and logged.
  manager().setmode = nullptr;
  engine::LogCapture log;
  popups_.LeaveForSignIn();
  EXPECT_TRUE(log.contains("no mode switch"));
}

}  // namespace
