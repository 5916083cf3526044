#pragma once
// The player's choices read once at start-up, and every key the game keeps in the store.
//
//   engine::SettingsStore store(path);
//   StoredSettings stored(store);
//   Settings LocalSettings = stored.readLocalSettings(engine::detectSystemLanguage());
//   stored.SetBGM(LocalSettings, false);     // writers keep the record and the store equal
//   std::string guest = stored.uuid();      // made and saved on first read; never log it
//
// Only the writers here change a choice, so the record and the store cannot drift apart.

#include <cstdint>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {
class Vibration;
}

enum class ELanguage : int32_t { EN = 0, KR = 1, CN_T = 2, CN_S = 3, VN = 4, Total = 5 };

// "EN", "KR", "CN_T", "CN_S", "VN"; "Total" for anything else.
const char* ELanguageName(ELanguage language);

// LocalSettings of the application: the live choices.
struct Settings {
  bool bIsBGMOn = true;
  bool bIsSFXOn = true;
  bool bIsVibrationOn = true;
  ELanguage Language = ELanguage::EN;

  // The language of a first run, before the player has chosen one.
  static ELanguage languageFromSystem(engine::SystemLanguage system);
  // A stored value that names a language with texts; EN for any other (5, Total, has none).
  static ELanguage languageFromStored(int32_t value);
};

class StoredSettings {
 public:
  static constexpr const char* kBGMStatus = "BGMStatus";
  static constexpr const char* kSFXStatus = "SFXStatus";
  static constexpr const char* kVibrationStatus = "VibrationStatus";
  static constexpr const char* kLanguage = "Language";
  static constexpr const char* kCurrentStage = "CurrentStage";
  static constexpr const char* kUuid = "uuid";
  static constexpr const char* kSortInventoryIndex = "SortInventoryIndex";
  static constexpr const char* kLastExecutedDate = "LastExecutedDate";
  static constexpr const char* kAdUnitID = "AdUnitID";
  static constexpr const char* kAdSdkKey = "AdSdkKey";

  explicit StoredSettings(engine::SettingsStore& store) : store_(store) {}

  // The four choices; a switch is on only for a stored 1. The system language is used, and
  // not stored, while "Language" is absent.
  Settings readLocalSettings(engine::SystemLanguage system) const;

  // Settings popup.
  void SetBGM(Settings& local, bool on);
  void SetSFX(Settings& local, bool on);
  // Also switches the device service and cancels a running vibration.
  void SetVibration(Settings& local, bool on, engine::Vibration& vibration);
  // Pause window: music and effects together.
  void SetSound(Settings& local, bool on);
  // Language popup.
  void SetLanguage(Settings& local, ELanguage language);

  int32_t CurrentStage() const { return store_.GetInt(kCurrentStage, 1); }
  bool HasCurrentStage() const { return store_.HasKey(kCurrentStage); }
  void SetCurrentStage(int32_t stage) { store_.SetInt(kCurrentStage, stage); }
  int32_t SortInventoryIndex() const { return store_.GetInt(kSortInventoryIndex, 0); }
  void SetSortInventoryIndex(int32_t index) { store_.SetInt(kSortInventoryIndex, index); }
  // "yyyyMMdd" of the last daily reset; empty before the first. Saved at once.
  std::string LastExecutedDate() const { return store_.GetString(kLastExecutedDate, ""); }
  void SetLastExecutedDate(const std::string& date);

  // The rewarded-ad unit and the ad service's key; empty when not configured.
  std::string AdUnitID() const { return store_.GetString(kAdUnitID, ""); }
  std::string AdSdkKey() const { return store_.GetString(kAdSdkKey, ""); }

  // The guest id. Made on first read and saved at once, so a crash before the next save
  // cannot lose the account it names.
  std::string uuid();
  // Forgets the guest id (saved at once); the next read makes a new one.
  void ResetUUID();
  // Replaces the guest id with one made elsewhere (saved at once).
  void setUUID(const std::string& id);

  // A fresh lowercase 8-4-4-4-12 random (version 4) GUID.
  static std::string NewGuid();

 private:
  void setSwitch(const char* key, bool on) { store_.SetInt(key, on ? 1 : 0); }

  engine::SettingsStore& store_;
};

// Makes the device service follow the player's vibration switch (start-up).
void applyVibrationSwitch(const Settings& local, engine::Vibration& vibration);
