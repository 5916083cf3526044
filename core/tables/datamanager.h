#pragma once
// The registry of all read-only game data: tables, curve and colour assets, sprite
// dictionaries, the special-DNA chain and the compiled skill scripts.
//
//   datamanager data(resources, &compiler);   // compiler may be nullptr: no scripts compiled
//   data.load();                              // once, at start-up
//   const SOTable::CharacterInfo* hero = data.characters.GetCharacterInfo(1000);
//   int32_t scroll = data.getItemId(SOTable::ItemInfo::eType::Design, SOTable::ItemInfo::eParts::Weapon);
//
// After load nothing writes to it. A table or asset that is missing or unreadable stays
// empty (lookups find nothing, curves evaluate to 0), is logged by name and is listed in
// loadProblems(); the content checker makes shipping such a pack impossible.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/ChallengeOptionString.h"
#include "core/tables/ContentProblem.h"
#include "core/tables/DataAssets.h"
#include "core/tables/ISkillScriptCompiler.h"
#include "core/tables/SpriteSheet.h"
#include "core/tables/artifact.h"
#include "core/tables/artifactstring.h"
#include "core/tables/battleexp.h"
#include "core/tables/characters.h"
#include "core/tables/equipmentlevel.h"
#include "core/tables/equipmentmaterials.h"
#include "core/tables/exppoint.h"
#include "core/tables/i18n.h"
#include "core/tables/item.h"
#include "core/tables/itemoptionstring.h"
#include "core/tables/level.h"
#include "core/tables/mail.h"
#include "core/tables/player.h"
#include "core/tables/queststring.h"
#include "core/tables/skills.h"
#include "core/tables/skillstring.h"
#include "core/tables/stage.h"

namespace engine {
class Resources;
}

class datamanager {
 public:
  datamanager(engine::Resources& resources, ISkillScriptCompiler* compiler);

  // Fills the registry in the fixed load order; call once.
  void load();
  // Compiles one script file ("skills/" + filename) unless it was compiled already.
  // A missing or empty file is skipped without an entry and without a message.
  void compileSkillScripts(const std::string& filename);
  // The key of the first item row, in table order, of this type and slot; 0 when none.
  int32_t getItemId(SOTable::ItemInfo::eType type, SOTable::ItemInfo::eParts parts);

  // What load found missing or malformed, one entry per fault.
  const std::vector<ContentProblem>& loadProblems() const { return problems_; }

  // Resource paths, in load order.
  static constexpr const char* kMissileDataPath = "Tables/MissileDatas";
  static constexpr const char* kKnockBackPath = "Tables/KnockBack";
  static constexpr const char* kAxeDataPath = "Tables/AxeData";
  static constexpr const char* kBombCurvePath = "Tables/BombCurve";
  static constexpr const char* kCanPath = "Tables/can";
  static constexpr const char* kDeadPath = "Tables/dead";
  static constexpr const char* kHitPath = "Tables/hit";
  static constexpr const char* kVenomBottlePath = "Tables/venombottle";
  static constexpr const char* kGradeColorsPath = "Tables/GradeColors";
  static constexpr const char* kTweenCurvePath = "Tables/TweenCurve";
  static constexpr const char* kWeaponSheet = "weapon/weapons";
  static constexpr const char* kIconSheet = "ui/icons/icons";
  static constexpr const char* kStageIconSheet = "ui/icons/icon_stage";

  SOTable::characters characters;
  SOTable::skills skills;
  SOTable::skillstring skillstrings;
  SOTable::player player;
  SOTable::mail mails;
  SOTable::stage stages;
  SOTable::ChallengeOptionString challengeOptionString;
  SOTable::item items;
  SOTable::itemoptionstring itemoptionstring;
  SOTable::equipmentlevel equipmentlevel;
  SOTable::equipmentmaterials equipmentmaterials;
  SOTable::artifact artifacts;
  SOTable::artifactstring artifactstring;
  SOTable::queststring queststring;
  SOTable::battleexp battleexpTable;
  SOTable::exppoint exppointTable;
  SOTable::i18n i18n;
  SOTable::level levels;  // never loaded

  MissileData missileData;
  CurveData knockbackData;
  CurveData axeData;
  CurveData bombCurveData;
  CurveData canData;
  TransformAnimationData deadAnimation;
  TransformAnimationData hitAnimation;
  CurveData venombottleCurveData;
  ColorData gradeColorData;
  // How colour overlays (hit flashes and the like) ease from their start to their end colour.
  CurveData tweenCurveData;

  SpriteDictionary weaponSprites;
  SpriteDictionary icons;
  SpriteDictionary stageicons;

  // Special DNA levels in artifact table order, each mapped to the special level before it (0 first).
  SOTable::OrderedMap<int32_t, int32_t> specialDnaLevels;
  // Compiled skill scripts by file name.
  std::map<std::string, std::shared_ptr<compiledskills>> skillscripts;

 private:
  template <class TableT>
  void loadTable(TableT& table);
  template <class Asset>
  void loadAsset(const char* path, Asset& asset);
  void loadSprites(const char* path, SpriteDictionary& dictionary);
  void buildSpecialDnaLevels();
  void compileAllSkillScripts(const SOTable::skills::Dic& skillRows);
  void report(const std::string& file, const std::string& row, const std::string& message);
  // The document of a path, or nullptr (already reported) when it is missing or unreadable.
  std::shared_ptr<const engine::Json> document(const char* path);

  engine::Resources& resources_;
  ISkillScriptCompiler* compiler_;
  std::vector<ContentProblem> problems_;
};
