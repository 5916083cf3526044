#pragma once
// Proves that a loaded content pack holds together: every id, file, sprite, sound, effect
// template and text that a row or a script names exists and reads, every script compiles,
// and every array has the length its readers index. Files are read with the game's own
// readers (skill compiler, texture and clip loaders, templates), never a second parser.
//
//   datamanager data(resources, nullptr);
//   data.load();
//   std::vector<ContentProblem> problems = ContentChecker(data, resources).run();
//   for (const ContentProblem& p : problems) std::cerr << p.text() << "\n";
//
// run() also returns what load itself found missing or malformed.

#include <set>
#include <string>
#include <vector>

#include "core/tables/ContentProblem.h"
#include "stage/WaveGenerator.h"

class datamanager;
namespace SOTable {
struct SkillInfo;
struct StageInfo;
struct ItemInfo;
}  // namespace SOTable
namespace engine {
class Resources;
}

class ContentChecker {
 public:
  ContentChecker(datamanager& data, engine::Resources& resources) : data_(data), resources_(resources) {}

  // Checks everything once; call it on a fresh checker.
  std::vector<ContentProblem> run();

  // Levels 1 to 5: per-level arrays hold one entry each.
  static constexpr std::size_t kSkillLevels = 5;
  // Common 0 to Mythic1 11: per-grade arrays hold one entry each.
  static constexpr std::size_t kItemGrades = 12;

 private:
  void checkCharacters();
  void checkActorAssets();
  void checkRigAssets();
  void checkSkills();
  void checkSkillRow(const std::string& file, const std::string& row, const SOTable::SkillInfo& skill);
  void checkSkillScript(const std::string& name, const std::string& skillFile, const std::string& skillRow);
  void checkTextTables();
  void checkStages();
  void checkStageRow(const std::string& file, const std::string& row, const SOTable::StageInfo& stage);
  void checkWaveScript(const std::string& name, const std::string& stageFile, const std::string& stageRow);
  void checkItems();
  void checkItemRow(const std::string& file, const std::string& row, const SOTable::ItemInfo& item);
  void checkEquipmentTables();
  void checkArtifacts();
  void checkLevelTables();
  void checkI18n();
  void checkAssets();
  void checkSheetImage(const char* sheetPath);
  // The mesh models the stage session caches, and one map piece ("map/" + name) once: it
  // decodes, and every material, decoration template it names resolves.
  void checkMeshModels();
  void checkMapPiece(const std::string& file, const std::string& row, const std::string& name);
  // A ground clip ("map/Animations/" + name) that is missing or does not read.
  void needMapClip(const std::string& file, const std::string& row, const std::string& name);

  // Reports a clip ("Sounds/sfx/" or "Sounds/BGM/" + name) that is missing or does not decode.
  void needSound(const std::string& file, const std::string& row, const std::string& folder,
                 const std::string& name);
  // Reports an effect template ("fx/" + name) that is missing or does not read.
  void needEffect(const std::string& file, const std::string& row, const std::string& name);
  // An effect a skill plays for its particles' length: it must also hold a particle system
  // that plays, or it vanishes at once.
  void needSkillEffect(const std::string& file, const std::string& row, const std::string& name);
  // Every name of a script effect command: with a random suffix each name in [from, to).
  void needSkillEffects(const std::string& file, const std::string& row, const std::string& name, int32_t from,
                        int32_t to);
  // Every interface sound of the game must exist and decode.
  void checkInterfaceSounds();
  // The layouts and sounds the stage mode loads by name.
  void checkStageModeContent();
  // Every node the stage HUD looks up in its layouts, its sounds and its icons.
  void checkHudContent();
  // The lobby's layouts with every node its code looks up, its clips, sounds and icons.
  void checkLobbyContent();
  // The tutorial scripts and their globals (tools/content/TutorialScriptCheck).
  void checkTutorialScripts();

  // Reports a text that should be an i18n key and is not.
  void needText(const std::string& file, const std::string& row, const char* field, const std::string& key);
  void needIcon(const std::string& file, const std::string& row, const char* field, const std::string& name);
  void needLength(const std::string& file, const std::string& row, const char* field, std::size_t actual,
                  std::size_t wanted);
  void problem(const std::string& file, const std::string& row, const std::string& message);

  datamanager& data_;
  engine::Resources& resources_;
  std::vector<ContentProblem> problems_;
  std::set<std::string> checkedScripts_;
  std::set<std::string> checkedClips_;
  std::set<std::string> checkedPieces_;
  std::set<std::string> checkedWaves_;
};

// Where the game looks for sound effects, music and effect templates.
inline constexpr const char* kSoundEffectFolder = "Sounds/sfx/";
inline constexpr const char* kMusicFolder = "Sounds/BGM/";
inline constexpr const char* kEffectFolder = "fx/";
// What wave lines name: the bomb's sound and the alert mark's effect.
inline constexpr const char* kBombSound = WaveGenerator::kBombSound;
inline constexpr const char* kAlertEffect = WaveGenerator::kAlertEffect;
