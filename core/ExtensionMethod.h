#pragma once
// Visible texts and numbers: translation, number abbreviation, Vietnamese detection.
//
//   ExtensionMethod texts(eng, LocalSettings, data.i18n);    // one per engine
//   label = ExtensionMethod::Localize(*this, "Stage <0>");  // in a component; then fill <0>, <1>, <2>
//   label = ExtensionMethod::Format(int64_t{2500000});      // "2500K"
//   texts.clearLocalizeDic();                               // each time the lobby starts
//
// Localize turns an English key into the current language (LocalSettings.Language). A text
// it produced earlier, in any language, finds its key again through the reverse cache, so
// labels already on screen re-translate after a language change. In English the key comes
// back upper-cased and is also recorded in the cache.
// It registers on its engine's services, so a component localises with the texts of its own
// engine; the engine may end before or after it. It keeps references to the settings record
// and the table: both must outlive it. Format, FormatInternal and hasVietnam keep no state.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Settings.h"
#include "engine/core/Lifetime.h"

namespace SOTable {
class i18n;
}

namespace engine {
class Component;
class Engine;
class Scene;
}  // namespace engine

class ExtensionMethod {
 public:
  ExtensionMethod(engine::Engine& engine, const Settings& localSettings, SOTable::i18n& table);
  ~ExtensionMethod();
  ExtensionMethod(const ExtensionMethod&) = delete;
  ExtensionMethod& operator=(const ExtensionMethod&) = delete;

  // The texts of that scene's engine; nullptr when there are none.
  static ExtensionMethod* of(const engine::Scene& scene);

  // Through the texts of the scene's (or the component's) engine; the text unchanged when
  // there are none.
  static std::string Localize(const engine::Scene& scene, std::string_view str);
  static std::string Localize(const engine::Component& from, std::string_view str);
  std::string localize(std::string_view str);
  void clearLocalizeDic() { _localizeDic.clear(); }

  // With the device's decimal separator (engine::detectDecimalSeparator): "10.0K", or
  // "10,0K" on a device set to a language that writes a decimal comma.
  static std::string Format(int64_t num);
  static std::string Format(int32_t num);
  static std::string FormatInternal(double num);
  static std::string FormatInternal(double num, std::string_view decimalSeparator);
  // True when a character lies in U+1E00..U+1EFF (the Vietnamese letters with two marks).
  static bool hasVietnam(std::string_view str);

  // Upper-case by Unicode's simple case mapping; text that is not UTF-8 is kept as it is.
  static std::string ToUpper(std::string_view str);

  // The reverse cache: a produced text -> the key it came from (the first key wins).
  std::unordered_map<std::string, std::string> _localizeDic;

 private:
  engine::Engine& engine_;
  engine::LifeToken engineLife_;  // the engine may go first
  const Settings& settings_;
  SOTable::i18n& table_;
};
