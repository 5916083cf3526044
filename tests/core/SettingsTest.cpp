/*
 * Checks how player settings and the guest id travel between a settings file, the SettingsStore
 * that reads and writes it, and the Settings struct the game uses. StoredSettings sits between
 * them: reading fills the struct from stored keys or defaults, and a setter changes the struct and
 * the store together. A restart is played by opening a second store on the same path. Table tests
 * make a fresh store for each row, so no row sees keys from another.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Vibration.h"

namespace {

using engine::SettingsStore;
using engine::SystemLanguage;

// Gives each test its own temporary folder, so files and ids from one test cannot leak into the
// next.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "core-settings-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    // The game folder does not exist yet; a store that saves here has to create it.
    file_ = folder_ / "game" / "settings.json";
  }
  ~SettingsTest() override {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    std::filesystem::remove_all(folder_, ec);
  }
  // Reads the bytes on disk without going through a store. A missing file gives an empty text.
  std::string fileText() const {
    std::ifstream in(file_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

TEST_F(SettingsTest, EveryKeyHasItsDefaultAndSurvivesARestart) {
  {
    // This store is destroyed at the end of the block, before the second one opens the file.
    // Nothing here asks for a save, so the values must have reached the disk by then.
    SettingsStore store(file_);
    StoredSettings stored(store);
    Settings local = stored.readLocalSettings(SystemLanguage::English);
    EXPECT_TRUE(local.bIsBGMOn);
    EXPECT_TRUE(local.bIsSFXOn);
    EXPECT_TRUE(local.bIsVibrationOn);
    EXPECT_EQ(local.Language, ELanguage::EN);
    EXPECT_EQ(stored.CurrentStage(), 1);
    EXPECT_EQ(stored.SortInventoryIndex(), 0);
    EXPECT_EQ(stored.LastExecutedDate(), "");
    // Reading the defaults must not write them: a stored language would stop later runs from
    // following the device.
    EXPECT_FALSE(store.HasKey("Language"));

    engine::Vibration vibration;
    stored.SetBGM(local, false);
    stored.SetSFX(local, false);
    stored.SetVibration(local, false, vibration);
    stored.SetLanguage(local, ELanguage::CN_T);
    stored.SetCurrentStage(7);
    stored.SetSortInventoryIndex(2);
    stored.SetLastExecutedDate("20261226");
  }
  SettingsStore store(file_);
  StoredSettings stored(store);
  Settings local = stored.readLocalSettings(SystemLanguage::Korean);
  EXPECT_FALSE(local.bIsBGMOn);
  EXPECT_FALSE(local.bIsSFXOn);
  EXPECT_FALSE(local.bIsVibrationOn);
  EXPECT_EQ(local.Language, ELanguage::CN_T);  // the stored choice beats the system language
  EXPECT_EQ(stored.CurrentStage(), 7);
  EXPECT_EQ(stored.SortInventoryIndex(), 2);
  EXPECT_EQ(stored.LastExecutedDate(), "20261226");
}

// A switch is on only when its stored value is exactly 1, so 2 and -1 mean off just as 0 does. A
// stored language outside the usable range gives EN and not the device's VN, because the device
// language counts only while the key is absent.
TEST(SettingsRead, StoredValuesAreReadStrictly) {
  // One stored key each, on a device set to Vietnamese.
  struct Case {
    // The other keys stay unset, so their columns show the defaults: switches on, language VN.
    const char* key;
    int32_t value;
    bool bgm, sfx, vibration;
    ELanguage language;
  };
  const Case cases[] = {
      {"BGMStatus", 2, false, true, true, ELanguage::VN},
      {"BGMStatus", 0, false, true, true, ELanguage::VN},
      {"SFXStatus", -1, true, false, true, ELanguage::VN},
      {"VibrationStatus", 1, true, true, true, ELanguage::VN},
      {"VibrationStatus", 0, true, true, false, ELanguage::VN},
      {"Language", 1, true, true, true, ELanguage::KR},
      {"Language", 4, true, true, true, ELanguage::VN},
      {"Language", 0, true, true, true, ELanguage::EN},
      {"Language", 5, true, true, true, ELanguage::EN},  // Total has no texts
      {"Language", 7, true, true, true, ELanguage::EN},
      {"Language", -1, true, true, true, ELanguage::EN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    SettingsStore store("");
    store.SetInt(c.key, c.value);
    Settings s = StoredSettings(store).readLocalSettings(SystemLanguage::Vietnamese);
    EXPECT_EQ(s.bIsBGMOn, c.bgm);
    EXPECT_EQ(s.bIsSFXOn, c.sfx);
    EXPECT_EQ(s.bIsVibrationOn, c.vibration);
    EXPECT_EQ(s.Language, c.language);
  }
}

// Chinese without a script maps to EN like other languages without texts, since it does not say
// which of the two Chinese versions to use. As nothing is stored, the next run asks the device
// again.
TEST(SettingsLanguage, AFirstRunTakesTheSystemLanguageWithoutStoringIt) {
  struct Case {
    SystemLanguage system;
    ELanguage expected;
  };
  const Case cases[] = {
      {SystemLanguage::Korean, ELanguage::KR},
      {SystemLanguage::ChineseSimplified, ELanguage::CN_S},
      {SystemLanguage::ChineseTraditional, ELanguage::CN_T},
      {SystemLanguage::Vietnamese, ELanguage::VN},
      {SystemLanguage::Chinese, ELanguage::EN},
      {SystemLanguage::English, ELanguage::EN},
      {SystemLanguage::Other, ELanguage::EN},
  };
  for (const Case& c : cases) {
    SettingsStore store("");
    EXPECT_EQ(StoredSettings(store).readLocalSettings(c.system).Language, c.expected)
        << engine::systemLanguageName(c.system);
    EXPECT_FALSE(store.HasKey("Language"));
  }
}

// The first call to uuid() makes and saves an id and later calls return the stored one, until
// ResetUUID deletes it and the following call makes another.
TEST_F(SettingsTest, TheGuestIdIsStableSavedAtOnceAndNeverLogged) {
  engine::LogCapture log;
  SettingsStore store(file_);
  StoredSettings stored(store);
  std::string id = stored.uuid();
  // The shape of a random UUID: the third group starts with version digit 4 and the fourth with a
  // variant digit from 8 to b.
  EXPECT_TRUE(
      std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  EXPECT_EQ(stored.uuid(), id);

  // Already on disk, owner-only, before any explicit save: a crash now keeps the account.
  EXPECT_NE(fileText().find(id), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  // The mask drops the file type bits, leaving only permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A second store on the same path knows only what is on disk, so this proves the save while the
  // first store is still open.
  EXPECT_EQ(SettingsStore(file_).GetString("uuid"), id);

  stored.ResetUUID();
  EXPECT_EQ(fileText().find(id), std::string::npos);  // the deletion is saved at once too
  std::string next = stored.uuid();
  EXPECT_NE(next, id);
  EXPECT_EQ(SettingsStore(file_).GetString("uuid"), next);

  // The capture began before the first id was made, so these lines cover making, deleting and
  // replacing it.
  for (const engine::LogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(next), std::string::npos) << line.text;
  }
}

TEST_F(SettingsTest, ADamagedFileKeepsTheOldGuestIdAndTheNewOneSurvivesARestart) {
  const std::string oldId = "0f4c2a9e-1b7d-4e3a-9c51-7a2d8e6b3f10";
  const std::string damaged = "{\"uuid\": \"" + oldId + "\", \"BGMSta";  // cut short mid-save
  // An ofstream does not create missing folders, so without this the damaged file would not be
  // written.
  std::filesystem::create_directories(file_.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // store opens the file.
  std::ofstream(file_) << damaged;

  std::string newId;
  {
    engine::LogCapture log;
    SettingsStore store(file_);
    StoredSettings stored(store);
    newId = stored.uuid();  // the store started empty, so this makes and saves a new id
    EXPECT_NE(newId, oldId);
  }
  // The account the old id names can still be recovered from the copy.
  std::ifstream kept(file_.string() + ".bad");
  std::stringstream keptText;
  keptText << kept.rdbuf();
  // The copy must match byte for byte, cut end included, because the old id can be recovered only
  // from there.
  EXPECT_EQ(keptText.str(), damaged);

  // The new id was saved over the damaged file, so this store finds readable content and has no
  // reason to start empty again.
  SettingsStore restarted(file_);
  StoredSettings again(restarted);
  EXPECT_EQ(again.uuid(), newId);
  EXPECT_FALSE(std::filesystem::exists(file_.string() + ".bad.1"));  // a good file is not copied
}

TEST(SettingsVibration, TheSwitchGovernsTheDeviceAndCancelsWhatRuns) {
  SettingsStore store("");
  StoredSettings stored(store);
  Settings local = stored.readLocalSettings(SystemLanguage::English);
  engine::Vibration vibration;
  // Passes the setting just read on to the device, before the first vibration is asked for.
  applyVibrationSwitch(local, vibration);
  vibration.Vibrate(100);
  ASSERT_TRUE(vibration.vibrating());

  // One call has three effects, checked below: the running vibration ends, later requests are
  // ignored, and 0 is stored.
  stored.SetVibration(local, false, vibration);
  EXPECT_FALSE(vibration.vibrating());
  vibration.Vibrate(100);
  EXPECT_FALSE(vibration.vibrating());
  // The fallback of 1 differs from the expected 0, so a key that was never written cannot pass as
  // switched off.
  EXPECT_EQ(store.GetInt("VibrationStatus", 1), 0);

  stored.SetVibration(local, true, vibration);
  vibration.Vibrate(100);
  EXPECT_TRUE(vibration.vibrating());
}

TEST(SettingsSound, ThePauseWindowSwitchesBothTogether) {
  SettingsStore store("");
  StoredSettings stored(store);
  Settings local;
  // A single call has to change two fields and two keys; the fallbacks of 1 below would reveal a
  // key it left out.
  stored.SetSound(local, false);
  EXPECT_FALSE(local.bIsBGMOn);
  EXPECT_FALSE(local.bIsSFXOn);
  EXPECT_EQ(store.GetInt("BGMStatus", 1), 0);
  EXPECT_EQ(store.GetInt("SFXStatus", 1), 0);
}

}  // namespace
