/*
 * Converts languages between their enum, system and stored forms, and keeps the player's choices
 * in the settings store. readLocalSettings builds the record once; after that each setter writes
 * the store and the caller's record in the same call. The switches and the language are set here
 * without a Save, while the guest id and the last executed date are saved at once.
 */
#include "core/Settings.h"

#include <cstdio>
#include <random>

#include "engine/platform/Vibration.h"

// There is no default label, so compilers can warn when a new language lacks a case.
const char* ELanguageName(ELanguage language) {
  switch (language) {
    case ELanguage::EN: return "EN";
    case ELanguage::KR: return "KR";
    case ELanguage::CN_T: return "CN_T";
    case ELanguage::CN_S: return "CN_S";
    case ELanguage::VN: return "VN";
    case ELanguage::Total: break;
  }
  return "Total";
}

ELanguage Settings::languageFromSystem(engine::SystemLanguage system) {
  switch (system) {
    case engine::SystemLanguage::Korean: return ELanguage::KR;
    case engine::SystemLanguage::ChineseSimplified: return ELanguage::CN_S;
    case engine::SystemLanguage::ChineseTraditional: return ELanguage::CN_T;
    case engine::SystemLanguage::Vietnamese: return ELanguage::VN;
    default: return ELanguage::EN;  // plain Chinese too: we cannot tell the script
  }
}

ELanguage Settings::languageFromStored(int32_t value) {
  // The range is checked before the cast: 4 gives VN, while 5 and -1 give EN.
  if (value < static_cast<int32_t>(ELanguage::EN) || value >= static_cast<int32_t>(ELanguage::Total)) {
    return ELanguage::EN;
  }
  return static_cast<ELanguage>(value);
}

Settings StoredSettings::readLocalSettings(engine::SystemLanguage system) const {
  Settings s;
  // A missing key reads as 1, so the switches start on; a stored 2 reads as off.
  s.bIsBGMOn = store_.GetInt(kBGMStatus, 1) == 1;
  s.bIsSFXOn = store_.GetInt(kSFXStatus, 1) == 1;
  s.bIsVibrationOn = store_.GetInt(kVibrationStatus, 1) == 1;
  // HasKey tells an absent choice from a stored 0, so a player who chose EN keeps it on a Korean
  // system.
  s.Language = store_.HasKey(kLanguage) ? Settings::languageFromStored(store_.GetInt(kLanguage))
                                        : Settings::languageFromSystem(system);
  return s;
}

void StoredSettings::SetBGM(Settings& local, bool on) {
  setSwitch(kBGMStatus, on);
  local.bIsBGMOn = on;
}

void StoredSettings::SetSFX(Settings& local, bool on) {
  setSwitch(kSFXStatus, on);
  local.bIsSFXOn = on;
}

void StoredSettings::SetVibration(Settings& local, bool on, engine::Vibration& vibration) {
  setSwitch(kVibrationStatus, on);
  local.bIsVibrationOn = on;
  vibration.Cancel();
  // Reads the record, so local must already hold the new value.
  applyVibrationSwitch(local, vibration);
}

void StoredSettings::SetSound(Settings& local, bool on) {
  SetBGM(local, on);
  SetSFX(local, on);
}

void StoredSettings::SetLanguage(Settings& local, ELanguage language) {
  store_.SetInt(kLanguage, static_cast<int32_t>(language));
  local.Language = language;
}

void StoredSettings::SetLastExecutedDate(const std::string& date) {
  store_.SetString(kLastExecutedDate, date);
  store_.Save();
}

std::string StoredSettings::uuid() {
  if (store_.HasKey(kUuid)) {
    std::string stored = store_.GetString(kUuid);
    // An empty stored id counts as absent and is replaced below.
    if (!stored.empty()) return stored;
  }
  std::string id = NewGuid();
  store_.SetString(kUuid, id);
  store_.Save();
  return id;
}

void StoredSettings::setUUID(const std::string& id) {
  store_.SetString(kUuid, id);
  store_.Save();
}

void StoredSettings::ResetUUID() {
  store_.DeleteKey(kUuid);
  store_.Save();
}

std::string StoredSettings::NewGuid() {
  std::random_device device;  // the system's entropy source: the id is a credential
  unsigned char b[16];
  for (int i = 0; i < 16; i += 4) {
    // Each draw fills four bytes, lowest byte first, so four draws fill all sixteen.
    uint32_t r = device();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  // Keeps the low four bits and sets the high four to 4: 0xab becomes 0x4b.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  // Keeps the low six bits and sets the top two to binary 10: 0xff becomes 0xbf.
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  // 32 digits, 4 hyphens and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

void applyVibrationSwitch(const Settings& local, engine::Vibration& vibration) {
  vibration.setEnabled(local.bIsVibrationOn);
}
