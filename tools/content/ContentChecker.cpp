/*
 * Checks that the loaded tables, the files they name and the assets named in code fit together,
 * and gathers what does not as a list of problems. A run starts from the problems of the table
 * load, then goes through the groups in a fixed order, each appending to the shared list. Small
 * helpers test one reference and report it under the file and row of the caller. Rows lead on into
 * scripts, waves and map pieces, and sets of visited names keep a shared file from being examined
 * twice. Those sets are not emptied here, so a checker serves one run.
 */
#include "tools/content/ContentChecker.h"
#include "tools/content/ActorRendererCheck.h"
#include "tools/content/ClipContentCheck.h"
#include "tools/content/TutorialScriptCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "core/Common.h"
#include "core/ESfxType.h"
#include "core/LzmaAlone.h"
#include "actors/ActorClasses.h"
#include "actors/DamageHud.h"
#include "actors/skill.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/anim/TransformClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "hud/HudContent.h"
#include "hud/IngameUI.h"
#include "lobby/LobbyContent.h"
#include "lobby/LobbyIcons.h"
#include "skills/ProjectileFactory.h"
#include "skills/compiledskills.h"
#include "stage/CameraParent.h"
#include "stage/IngameInputcontrol.h"
#include "stage/MapPieceFile.h"
#include "stage/MeshModelFile.h"
#include "stage/WaveScript.h"
#include "stage/gamemode.h"
#include "ui/AnimationSoContainer.h"

namespace {

// Table paths carry no extension; adding it in one place makes the checks of a table report under
// the same file name.
template <class TableT>
std::string fileOf() {
  return std::string(TableT::kPath) + ".json";
}

// Walks the stored rows with their labels and reports a key that a row before already had.
template <class TableT, class Check>
void eachRow(TableT& table, std::vector<ContentProblem>& problems, Check check) {
  using Key = typename TableT::Key;
  // The set lives for one call, so keys are compared within a single table. With keys 1, 2, 2 the
  // third row is reported, since the second row already put 2 in the set.
  std::set<Key> seen;
  const std::string file = fileOf<TableT>();
  const auto& rows = table.items();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string label = rowLabel(i, rows[i]);
    if (!seen.insert(rows[i].key()).second)
      problems.push_back({file, label, "key used by an earlier row; this row is never found"});
    // A row with a used key is still checked, so its other problems appear in the same run.
    check(file, label, rows[i]);
  }
}

// Keys 1 to the number of rows, in stored order, without gaps.
template <class TableT>
void needNumberedRows(TableT& table, std::vector<ContentProblem>& problems) {
  // The stored position decides. Keys 1, 3, 4 fail at the second row, which expects 2, and again
  // at the third, which expects 3, so one gap marks the rows after it too. An empty table passes,
  // which is why checkStages and checkLevelTables test for that themselves.
  const auto& rows = table.items();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].key() != static_cast<int32_t>(i + 1))
      problems.push_back({fileOf<TableT>(), rowLabel(i, rows[i]),
                          "rows must be numbered 1 to the row count; expected " + std::to_string(i + 1)});
  }
}

}  // namespace

void ContentChecker::problem(const std::string& file, const std::string& row, const std::string& message) {
  problems_.push_back({.file = file, .row = row, .message = message});
}

void ContentChecker::needText(const std::string& file, const std::string& row, const char* field,
                              const std::string& key) {
  // Returning here gives an empty key one message instead of a second one about a missing i18n
  // row.
  if (key.empty()) return problem(file, row, std::string(field) + " is empty");
  if (!data_.i18n.GetLanguageInfo(key))
    problem(file, row, std::string(field) + " \"" + key + "\" has no i18n row");
}

void ContentChecker::needIcon(const std::string& file, const std::string& row, const char* field,
                              const std::string& name) {
  if (!data_.icons.find(name))
    problem(file, row, std::string(field) + " \"" + name + "\" is not in " + datamanager::kIconSheet);
}

void ContentChecker::needLength(const std::string& file, const std::string& row, const char* field,
                                std::size_t actual, std::size_t wanted) {
  // The match is exact: a list that is too long is reported just like one that is too short.
  if (actual != wanted)
    problem(
        file, row,
        std::string(field) + " has " + std::to_string(actual) + " entries, needs " + std::to_string(wanted));
}

std::vector<ContentProblem> ContentChecker::run() {
  // This assignment replaces the list, so it has to come before the checks that append to it.
  problems_ = data_.loadProblems();
  checkCharacters();
  checkActorAssets();
  checkRigAssets();
  checkSkills();
  checkTextTables();
  checkStages();
  checkItems();
  checkEquipmentTables();
  checkArtifacts();
  checkLevelTables();
  checkI18n();
  checkAssets();
  checkMeshModels();
  checkInterfaceSounds();
  checkStageModeContent();
  checkHudContent();
  checkLobbyContent();
  // The returned list is a temporary that lives until the loop ends, so its problems can be moved
  // out instead of copied.
  for (ContentProblem& p : CheckUiClips(resources_)) problems_.push_back(std::move(p));
  for (ContentProblem& p : CheckActorRenderers(data_.characters, resources_)) problems_.push_back(std::move(p));
  checkTutorialScripts();
  return problems_;
}

void ContentChecker::checkCharacters() {
  const std::string file = fileOf<SOTable::characters>();
  // These two ids are required whatever the other rows name. The row label stays empty because
  // there is no row to point at.
  for (int32_t fixed : {1000, 1100})
    if (!data_.characters.GetCharacterInfo(fixed)) problem(file, "", "no row " + std::to_string(fixed));
  eachRow(data_.characters, problems_, [&](const std::string& f, const std::string& r, const auto& row) {
    // Entries of 0 or below count as no skill and are not looked up.
    for (int32_t skill : row.skills)
      if (skill > 0 && !data_.skills.GetSkillInfo(skill))
        problem(f, r, "_Skills names skill " + std::to_string(skill) + ", which has no row");
    // Here a negative value means no next phase, so 0 is looked up like any other id, unlike in
    // the skill list above.
    if (row.phase >= 0 && !data_.characters.GetCharacterInfo(row.phase))
      problem(f, r, "_Phase names character " + std::to_string(row.phase) + ", which has no row");
    // The fight ends only at a boss without a next phase; a chain that comes back never gets there.
    std::set<int32_t> chain = {row.id};
    // The set starts with the row's own id, so a row that names itself is caught on the first
    // step. For a chain 5, 6, 7, 6 the walk from 5 adds 6 and 7, and the second 6 is refused. A
    // next phase without a row gives null and ends the walk; it was reported above or belongs to
    // the row that names it.
    for (const SOTable::CharacterInfo* next = data_.characters.GetCharacterInfo(row.phase);
         row.phase >= 0 && next;
         next = next->phase >= 0 ? data_.characters.GetCharacterInfo(next->phase) : nullptr) {
      if (!chain.insert(next->id).second) {
        problem(f, r,
                "_Phase chain of " + std::to_string(row.id) + " comes back to " + std::to_string(next->id));
        // Without this break the walk would go round the loop forever.
        break;
      }
    }
    // The condition is tested just for rows with a next phase, and both 0 and 1 pass.
    if (row.phase >= 0 && (row.phasecondition < 0.0f || row.phasecondition > 1.0f))
      problem(f, r, "_Phasecondition is outside 0 to 1");
    // Longer colours are accepted here, in contrast to the exact lengths that needLength asks for.
    if (row.basecolor.size() < 3) problem(f, r, "_Basecolor needs at least 3 entries");
    if (row.Pattern.empty())
      problem(f, r, "_Pattern is empty");
    else if (!ActorClasses::isClassName(row.Pattern))
      problem(f, r, "_Pattern \"" + row.Pattern + "\" names no actor class");
    // A next phase is made by its class name like any spawned monster; a name that is no
    // class at all is its own row's problem.
    if (const SOTable::CharacterInfo* next =
            row.phase >= 0 ? data_.characters.GetCharacterInfo(row.phase) : nullptr;
        next && ActorClasses::isClassName(next->Pattern) && !ActorClasses::isSpawnedClass(next->Pattern))
      problem(f, r,
              "_Phase names character " + std::to_string(row.phase) + ", whose _Pattern \"" + next->Pattern +
                  "\" is not a class a boss phase can make");
    // An empty sound name means the row has none. Music and effects lie in different folders, so
    // the folder goes along with the name.
    if (!row.bossbgm.empty()) needSound(f, r, kMusicFolder, row.bossbgm);
    if (!row.bossdyingsound.empty()) needSound(f, r, kSoundEffectFolder, row.bossdyingsound);
    if (!row.bossmovingsound.empty()) needSound(f, r, kSoundEffectFolder, row.bossmovingsound);
    // Both an empty name and the word "none" stand for no effect.
    if (!row.appearprefab.empty() && row.appearprefab != "none") needEffect(f, r, row.appearprefab);
    // Just the presence of a name is tested here; CheckActorRenderers opens the file behind it
    // later in the run.
    if (row.FileName.empty()) problem(f, r, "_FileName is empty");
  });
}

namespace {
// The node at a "/"-path below a template document's root, or nullptr.
const engine::Json* layoutNode(const engine::Json& root, std::string_view path) {
  // Each round cuts the path at its first slash: "00/Label" looks for "00" below the root and then
  // for "Label" below that. An empty path skips the loop and gives the root. The result points
  // into the document passed in, so the caller must hold the template for as long as it uses the
  // node.
  const engine::Json* node = &root;
  while (!path.empty()) {
    const size_t cut = path.find('/');
    const std::string_view name = path.substr(0, cut);
    // The last name has no slash after it; the path then becomes empty, which ends the loop.
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    const engine::Json* next = nullptr;
    if (auto it = node->find("children"); it != node->end() && it->is_array()) {
      for (const engine::Json& child : *it) {
        if (child.is_object() && child.value("name", std::string()) == name) {
          // Among children of the same name the first one is followed, without a return to the
          // others.
          next = &child;
          break;
        }
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return node;
}
}  // namespace

// What every actor plays or shows whatever its row: the hit and death effects, and the
// damage-number layout with the children and labels the number switches between.
void ContentChecker::checkActorAssets() {
  // These names are written in code and not in a row, so a group name takes the place of the file
  // in the report.
  for (const char* effect : {"hit", "mon_dead"}) needEffect("actor effects", effect, effect);
  // Bosses and sequence bosses mark where they land; walls and item boxes sound by name.
  needEffect("boss effects", "crosshair", "crosshair");
  for (const char* sound : {"barrigatedrop", "baseitem"}) needSound("stage objects", sound, kSoundEffectFolder, sound);
  // A projectile's hit names one of these by index; a missing one is a log line on every hit.
  for (std::string_view effect : skill::commonFx)
    needSkillEffect("shared hit effects", std::string(effect), std::string(effect));
  const std::string layout(DamageHudPool::kLayout);
  auto doc = resources_.load<engine::Template>(layout);
  // Going on without the document would add a problem for each node below, all with this one
  // cause.
  if (!doc) return problem(layout, "", "the damage-number layout is missing or does not read");
  for (const char* node : {"00", "01", "02", "03"}) {
    if (!layoutNode(doc->document(), node))
      problem(layout, node, "the damage-number layout needs a child " + std::string(node));
  }
  // Child "03" needs no label, so it is missing from this list. A node that does not exist leaves
  // the flag false, so a layout without "01" is reported twice: for the child, and for its label.
  for (const char* node : {"00/Label", "01/Label", "02/Label"}) {
    const engine::Json* n = layoutNode(doc->document(), node);
    bool label = false;
    if (n) {
      if (auto it = n->find("components"); it != n->end() && it->is_array())
        for (const engine::Json& c : *it)
          label = label || (c.is_object() && c.value("type", std::string()) == "Label");
    }
    if (!label) problem(layout, node, "the damage-number layout needs a Label at " + std::string(node));
  }
}

// What the joystick and the camera rig load whatever the stage: the pad layout with its
// ring and knob (each an image the pad fades), and the fog ring's material.
void ContentChecker::checkRigAssets() {
  const std::string layout(IngameInputcontrol::kLayoutPath);
  // The load result wraps the node tests instead of leaving the method, because the fog material
  // below must be checked even when the layout fails.
  if (auto doc = resources_.load<engine::Template>(layout)) {
    for (const char* node : {"padbase", "padstick"}) {
      const engine::Json* n = layoutNode(doc->document(), node);
      bool image = false;
      if (n) {
        if (auto it = n->find("components"); it != n->end() && it->is_array())
          for (const engine::Json& c : *it)
            image = image || (c.is_object() && c.value("type", std::string()) == "Image");
      }
      // One message covers both an absent child and a child without an Image component.
      if (!image) problem(layout, node, "the pad layout needs a child " + std::string(node) + " with an Image");
    }
  } else {
    problem(layout, "", "the pad layout is missing or does not read");
  }
  if (!engine::LoadMaterial(resources_, CameraParent::kFogMaterial))
    problem(CameraParent::kFogMaterial, "", "the fog ring's material is missing or does not read");
}

void ContentChecker::checkSkills() {
  eachRow(data_.skills, problems_,
          [&](const std::string& f, const std::string& r, const SOTable::SkillInfo& row) {
            checkSkillRow(f, r, row);
          });
}

void ContentChecker::checkSkillRow(const std::string& f, const std::string& r,
                                   const SOTable::SkillInfo& row) {
  needText(f, r, "_Name", row.name);
  // These lists need exactly one entry per skill level, so a change of the level count touches
  // each of them in the table.
  needLength(f, r, "_Cooltime", row.cooltime.size(), kSkillLevels);
  needLength(f, r, "_Atkvalue", row.atkvalue.size(), kSkillLevels);
  needLength(f, r, "_Knockback", row.knockback.size(), kSkillLevels);
  needLength(f, r, "_Passivevalue", row.passivevalue.size(), kSkillLevels);
  needLength(f, r, "_Bulletspd", row.bulletspd.size(), kSkillLevels);
  needLength(f, r, "_Lifetime", row.lifetime.size(), kSkillLevels);
  needLength(f, r, "_Impactsize", row.impactsize.size(), kSkillLevels);
  needLength(f, r, "_RotationAngle", row.rotationAngle.size(), kSkillLevels);
  needLength(f, r, "_DescriptId", row.descriptId.size(), kSkillLevels);
  // Whole blocks pass: 5 or 10 entries are fine and 7 are reported. Zero also divides evenly, so
  // the next test has to catch an active skill without scripts.
  if (row.scriptfilename.size() % kSkillLevels != 0)
    problem(f, r,
            "_Scriptfilename needs blocks of 5 entries, has " + std::to_string(row.scriptfilename.size()));
  if (row.skillType == SOTable::SkillInfo::eType::Active && row.scriptfilename.empty())
    problem(f, r, "an active skill needs _Scriptfilename entries");
  // A missing file is reported here for each entry that names it, while the contents of an
  // existing one are examined once for all rows in checkSkillScript.
  for (const std::string& script : row.scriptfilename) {
    if (resources_.exists("skills/" + script))
      checkSkillScript(script, f, r);
    else
      problem(f, r, "_Scriptfilename names missing file skills/" + script);
  }
  for (int32_t text : row.descriptId)
    if (!data_.skillstrings.Getskillstringinfo(text))
      problem(f, r, "_DescriptId names skillstring " + std::to_string(text) + ", which has no row");
  needIcon(f, r, "_Icon", row.icon);
  // The list may not be empty even when the skill ignores nothing; such a row holds -1, which the
  // loop below does not look up.
  if (row.ignoreSkill.empty()) problem(f, r, "_IgnoreSkill needs at least one entry (-1 for none)");
  for (int32_t other : row.ignoreSkill)
    if (other >= 0 && !data_.skills.GetSkillInfo(other))
      problem(f, r, "_IgnoreSkill names skill " + std::to_string(other) + ", which has no row");
  // Fewer than two entries count as no combination, and what they hold is not looked up.
  if (row.Combine.size() >= 2) {
    for (int32_t part : row.Combine)
      if (!data_.skills.GetSkillInfo(part))
        problem(f, r, "_Combine names skill " + std::to_string(part) + ", which has no row");
    // An evolved skill grows out of the active skill in entry 0.
    const SOTable::SkillInfo* base = data_.skills.GetSkillInfo(row.Combine[0]);
    // A base without a row was reported by the loop above, so null is passed over here.
    if (base && base->skillType != SOTable::SkillInfo::eType::Active)
      problem(f, r, "_Combine entry 0 (" + std::to_string(row.Combine[0]) + ") is not an active skill");
  }
  // A level-up card or a skill box fills the slot of such a skill but gives it to no actor.
  if (row.visible && row.skillType == SOTable::SkillInfo::eType::Active &&
      (row.owner == SOTable::SkillInfo::eOwnerType::Both ||
       row.owner == SOTable::SkillInfo::eOwnerType::Default))
    problem(f, r,
            "an offered active skill needs _Owner Player or Pet, not " +
                std::string(row.owner == SOTable::SkillInfo::eOwnerType::Both ? "Both" : "Default"));
  // A negative value ties the skill to no weapon. An id without an item and an id of some other
  // kind of item share one message.
  if (row.OwnerWeapon >= 0) {
    const SOTable::ItemInfo* weapon = data_.items.GetItemInfo(row.OwnerWeapon);
    if (!weapon || weapon->parts != SOTable::ItemInfo::eParts::Weapon)
      problem(f, r, "_OwnerWeapon " + std::to_string(row.OwnerWeapon) + " is not a weapon item");
  }
}

void ContentChecker::checkSkillScript(const std::string& name, const std::string& skillFile,
                                      const std::string& skillRow) {
  // The name is entered before the file is read, so a script that cannot be read is also reported
  // once, under the first row that named it.
  if (!checkedScripts_.insert(name).second) return;
  std::optional<std::string> text = resources_.loadText("skills/" + name);
  // The loader skips an unreadable or empty script without a word: the skill would run nothing.
  if (!text || text->empty())
    return problem(skillFile, skillRow,
                   "_Scriptfilename names skills/" + name + ", which is empty or unreadable");
  std::string file = "skills/" + name;
  // The name may stand for a file with or without ".txt". The report uses the file that was found,
  // relative to the resource root, and keeps the plain name if the search finds nothing.
  if (std::optional<std::filesystem::path> found = resources_.find(file, {".txt", ""}))
    file = std::filesystem::relative(*found, resources_.root()).generic_string();
  auto at = [](int line) { return "line " + std::to_string(line); };
  compiledskills script;
  // Compiling fills the command list that the next loop reads, so it must run first. Faults do not
  // end the check: the commands that were kept are still tested.
  for (const ScriptFault& fault : script.compile(*text, file)) problem(file, at(fault.line), fault.what);
  for (const std::unique_ptr<CompiledCommand>& cmd : script.commands) {
    // The type tag alone decides the static_cast in each case, and that cast checks nothing at run
    // time. A new case must cast to the class that carries its tag.
    switch (cmd->type) {
      case SkillCommand::ChangeWeponSlot: {
        // The weapon a script puts in the hero's hand is drawn from the weapon sheet.
        const std::string& weapon = static_cast<const CommandChangeWeapon&>(*cmd).weaponName;
        if (!data_.weaponSprites.find(weapon))
          problem(file, at(cmd->line), "weapon \"" + weapon + "\" is not in " + datamanager::kWeaponSheet);
        break;
      }
      case SkillCommand::PlaySound:
        needSound(file, at(cmd->line), kSoundEffectFolder, static_cast<const CommandSound&>(*cmd).actionName);
        break;
      case SkillCommand::CreateFx: {
        const auto& fx = static_cast<const CommandCreateFx&>(*cmd);
        needSkillEffects(file, at(cmd->line), fx.fxName, fx.from, fx.to);
        break;
      }
      case SkillCommand::CreateFxChild: {
        const auto& fx = static_cast<const CommandCreateFxChild&>(*cmd);
        needSkillEffects(file, at(cmd->line), fx.fxName, fx.from, fx.to);
        break;
      }
      case SkillCommand::CreateIndicator:
        // An indicator only has to load as a template; it needs no particle system, unlike the
        // effects in the two cases above.
        needEffect(file, at(cmd->line), static_cast<const CommandCreateIndicator&>(*cmd).indicatorName);
        break;
      case SkillCommand::CreateProjectile:
      case SkillCommand::RemoveAllProjectileType: {
        // A name of no class makes nothing, and in a removal releases every projectile.
        const std::string& cls = cmd->type == SkillCommand::CreateProjectile
                                     ? static_cast<const CommandCreateProjectile&>(*cmd).projectileName
                                     : static_cast<const CommandRemoveAllProjectileType&>(*cmd).projectileName;
        const auto& names = ProjectileFactory::classNames();
        // The comparison is exact, so a difference in upper or lower case makes the name unknown.
        if (std::find(names.begin(), names.end(), cls) == names.end())
          problem(file, at(cmd->line), "names projectile class \"" + cls + "\", which no class is named");
        break;
      }
      // Other commands name nothing that is looked up here.
      default: break;
    }
  }
}

void ContentChecker::needSound(const std::string& file, const std::string& row, const std::string& folder,
                               const std::string& name) {
  // Folder and name are joined as they are, so the folder constant must bring its own closing
  // slash.
  const std::string path = folder + name;
  if (!resources_.find(path, engine::AudioClip::extensions()))
    return problem(file, row, "names sound " + path + ", which is missing");
  // The set is consulted after the test for the file: a missing sound is reported for each row
  // that names it, but a sound that exists is decoded once, and a damaged one is reported for the
  // first row alone.
  if (!checkedClips_.insert(path).second) return;
  if (!resources_.load<engine::AudioClip>(path))
    problem(file, row, "names sound " + path + ", which does not decode");
}

void ContentChecker::needEffect(const std::string& file, const std::string& row, const std::string& name) {
  // No visited set is kept for templates, so an unreadable one is reported again for each row that
  // names it.
  const std::string path = kEffectFolder + name;
  if (!resources_.find(path, engine::Template::extensions()))
    return problem(file, row, "names effect template " + path + ", which is missing");
  if (!resources_.load<engine::Template>(path))
    problem(file, row, "names effect template " + path + ", which does not read");
}

namespace {
// Whether a template document (or a node below it) holds a particle system that plays.
bool playsParticles(const engine::Json& node) {
  // Searches the node's own components first and then goes down into its children, stopping at the
  // first system that plays.
  if (!node.is_object()) return false;
  if (auto cs = node.find("components"); cs != node.end() && cs->is_array()) {
    for (const engine::Json& c : *cs) {
      if (!c.is_object() || c.value("type", std::string()) != "ParticleSystem") continue;
      auto d = c.find("duration");
      // A duration that is absent or not a number falls back to that of a newly made particle
      // system. Reading the default from the class keeps this check in step when the default
      // changes.
      float duration = d != c.end() && d->is_number() ? d->get<float>() : engine::ParticleSystem().duration;
      // A system with a duration of 0 does not count, but the search goes on, since another
      // component or child may still play.
      if (duration > 0.0f) return true;
    }
  }
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (const engine::Json& child : *ch)
      if (playsParticles(child)) return true;
  return false;
}
}  // namespace

void ContentChecker::needSkillEffect(const std::string& file, const std::string& row, const std::string& name) {
  const std::string path = kEffectFolder + name;
  // The three tests build on each other, and each failure returns, so one name gives at most one
  // message per call.
  if (!resources_.find(path, engine::Template::extensions()))
    return problem(file, row, "names effect template " + path + ", which is missing");
  auto doc = resources_.load<engine::Template>(path);
  if (!doc) return problem(file, row, "names effect template " + path + ", which does not read");
  if (!playsParticles(doc->document()))
    problem(file, row, "names effect template " + path + ", which has no particle system that plays");
}

void ContentChecker::needSkillEffects(const std::string& file, const std::string& row, const std::string& name,
                                      int32_t from, int32_t to) {
  // A negative bound on either side means that the name is used as it stands, without a number.
  if (from < 0 || to < 0) return needSkillEffect(file, row, name);
  if (to <= from) return problem(file, row, "effect " + name + " has an empty suffix range");
  // The upper bound is left out: from 1 to 4 asks for the name with 1, 2 and 3 added.
  for (int32_t n = from; n < to; ++n) needSkillEffect(file, row, name + std::to_string(n));
}

void ContentChecker::checkTextTables() {
  eachRow(data_.skillstrings, problems_, [&](const std::string& f, const std::string& r, const auto& row) {
    needText(f, r, "_Descript", row.descript);
  });
  eachRow(data_.itemoptionstring, problems_,
          [&](const std::string& f, const std::string& r, const auto& row) {
            needText(f, r, "_Descript", row.descript);
          });
  eachRow(data_.challengeOptionString, problems_,
          [&](const std::string& f, const std::string& r, const auto& row) {
            needText(f, r, "_Descript", row.descript);
          });
  // The row walk above sees only rows that exist, so the five required ids are asked for
  // separately.
  for (int32_t id = 1; id <= 5; ++id)
    if (!data_.challengeOptionString.GetChallengOptionStringInfo(id))
      problem(fileOf<SOTable::ChallengeOptionString>(), "", "no row " + std::to_string(id));
  eachRow(data_.queststring, problems_, [&](const std::string& f, const std::string& r, const auto& row) {
    needText(f, r, "_Descript", row.descript);
  });
  eachRow(data_.artifactstring, problems_, [&](const std::string& f, const std::string& r, const auto& row) {
    needText(f, r, "_Name", row.name);
    needText(f, r, "_Descript", row.descript);
    needIcon(f, r, "_Icon", row.icon);
  });
  eachRow(data_.mails, problems_, [&](const std::string& f, const std::string& r, const auto& row) {
    needText(f, r, "_Title", row.title);
    needText(f, r, "_Content", row.content);
    // The wanted length is that of the rewards in the same row, so two rewards need two values and
    // none need none.
    needLength(f, r, "_Values", row.values.size(), row.rewards.size());
  });
}

void ContentChecker::checkStages() {
  needNumberedRows(data_.stages, problems_);
  // The numbering test and the row walk both pass an empty table, so this case needs its own line.
  if (data_.stages.items().empty()) problem(fileOf<SOTable::stage>(), "", "no stages");
  eachRow(data_.stages, problems_,
          [&](const std::string& f, const std::string& r, const SOTable::StageInfo& row) {
            checkStageRow(f, r, row);
          });
}

void ContentChecker::checkStageRow(const std::string& f, const std::string& r,
                                   const SOTable::StageInfo& row) {
  needText(f, r, "_Name", row.name);
  needText(f, r, "_Descript", row.descript);
  // The existence test runs for each stage, so every stage with a missing map is named, while
  // checkMapPiece opens a shared piece once.
  if (!resources_.exists("map/" + row.FileName))
    problem(f, r, "_FileName names missing map file map/" + row.FileName);
  else
    checkMapPiece(f, r, row.FileName);
  // Both fields name scripts in the same folder and format, so they take the same path through
  // checkWaveScript. A missing one does not keep the other from being checked.
  for (const std::string* wave : {&row.WaveName, &row.disaster}) {
    if (!resources_.exists("waves/" + *wave)) {
      problem(f, r, "names missing wave file waves/" + *wave);
      continue;
    }
    checkWaveScript(*wave, f, r);
  }
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    // One icon name stands for three pictures: "field" asks for "field_1", "field_2" and
    // "field_3".
    std::string picture = row.icon + "_" + std::to_string(difficulty);
    if (!data_.stageicons.find(picture))
      problem(f, r, "_Icon picture \"" + picture + "\" is not in " + datamanager::kStageIconSheet);
  }
  needLength(f, r, "_Challenge", row.challenge.size(), 6);
  needLength(f, r, "_Stagepack_color", row.stagepack_color.size(), 3);
  // Both ends of the range pass: 0 and 10 are reward types, -1 and 11 are reported.
  for (int32_t reward : row.rewards)
    if (reward < 0 || reward > 10)
      problem(f, r, "_Rewards holds " + std::to_string(reward) + ", not a reward type");
  if (row.bgm.empty())
    problem(f, r, "_Bgm is empty");
  else
    needSound(f, r, kMusicFolder, row.bgm);
}

void ContentChecker::checkTutorialScripts() {
  // The script check gets its view of the texts and sounds through these callbacks. They capture
  // this checker and are used during the call below.
  TutorialCheckNeeds needs;
  needs.hasText = [this](const std::string& key) { return data_.i18n.GetLanguageInfo(key) != nullptr; };
  needs.soundReads = [this](const std::string& name) {
    const std::string path = kSoundEffectFolder + name;
    // The callback answers yes or no and reports nothing itself, so the script check can word the
    // problem for its own line. It tells a missing sound from a damaged one no further.
    return resources_.find(path, engine::AudioClip::extensions()) && resources_.load<engine::AudioClip>(path);
  };
  for (ContentProblem& p : CheckTutorialScripts(resources_, needs)) problems_.push_back(std::move(p));
}

void ContentChecker::checkInterfaceSounds() {
  for (const char* name : kSfxClipNames) needSound("interface sounds", name, kSoundEffectFolder, name);
}

void ContentChecker::checkStageModeContent() {
  // Taking the names from the stage mode's own constants keeps this list valid when a layout is
  // renamed there.
  for (const char* layout : {gamemode::kWarningLayout, gamemode::kBossLayout, gamemode::kLoadingBackLayout,
                             gamemode::kLoadingLayout}) {
    const std::string path = std::string(uiUtil::uiprefabPath) + layout;
    if (!resources_.load<engine::Template>(path)) problem("stage mode", layout, "layout " + path + " is missing or does not read");
  }
  for (const char* sound : {gamemode::kWarningSound, gamemode::kExpSound, gamemode::kDieSound,
                            gamemode::kCountdownSound})
    needSound("stage mode", sound, kSoundEffectFolder, sound);
  for (const char* music : {gamemode::kClearMusic, gamemode::kFailMusic})
    needSound("stage mode", music, kMusicFolder, music);
}

void ContentChecker::checkHudContent() {
  // Holds each layout for the whole loop. This loads a layout once however many nodes are needed
  // from it, and keeps the node pointers taken from it valid.
  std::map<std::string, std::shared_ptr<const engine::Template>> layouts;
  for (const HudNodeNeed& need : hudNodeNeeds()) {
    const std::string path = std::string(uiUtil::uiprefabPath) + need.layout;
    // The first need of a layout inserts a null entry and finds it fresh. If the load fails the
    // null stays, so later needs of that layout are skipped and the failure is reported once.
    auto [it, fresh] = layouts.try_emplace(need.layout);
    if (fresh) {
      it->second = resources_.load<engine::Template>(path);
      if (!it->second) problem("stage HUD", need.layout, "layout " + path + " is missing or does not read");
    }
    if (!it->second) continue;
    const engine::Json* node = layoutNode(it->second->document(), need.path);
    if (!node) {
      problem(path, need.path, "the stage HUD looks up this node and the layout has none");
      continue;
    }
    // A need without a component asks just for the node to exist.
    if (need.component.empty()) continue;
    bool has = false;
    if (auto c = node->find("components"); c != node->end() && c->is_array())
      for (const engine::Json& comp : *c) has = has || (comp.is_object() && comp.value("type", std::string()) == need.component);
    if (!has) problem(path, need.path, "the stage HUD needs a " + need.component + " here");
  }
  for (const std::string& sound : hudSounds()) needSound("stage HUD", sound, kSoundEffectFolder, sound);
  auto sheet = resources_.load<engine::ui::SpriteAtlas>(IngameUI::kIconSheet);
  if (!sheet) {
    problem(IngameUI::kIconSheet, "", "the stage HUD's icon sheet is missing or does not read");
  } else {
    // The icons are looked up only in a sheet that loaded; otherwise one broken sheet would be
    // followed by a problem for each icon.
    for (const std::string& icon : hudSheetIcons())
      if (!sheet->find(icon)) problem(IngameUI::kIconSheet, icon, "the stage HUD shows this icon and the sheet has none");
  }
  // These icons come from the game's icon sheet held with the tables, not from the sheet loaded
  // above.
  for (const std::string& icon : hudGameIcons())
    if (!data_.icons.contains(icon)) problem(datamanager::kIconSheet, icon, "the stage HUD shows this icon and the sheet has none");
}

void ContentChecker::checkLobbyContent() {
  std::map<std::string, std::shared_ptr<const engine::Template>> layouts;
  for (const LobbyNodeNeed& need : lobbyNodeNeeds()) {
    const std::string path = std::string(uiUtil::uiprefabPath) + need.layout;
    // As for the stage HUD, a layout is loaded on its first need, and a failed load stays as null
    // so that it is reported once.
    auto [it, fresh] = layouts.try_emplace(need.layout);
    if (fresh) {
      it->second = resources_.load<engine::Template>(path);
      if (!it->second) problem("lobby", need.layout, "layout " + path + " is missing or does not read");
    }
    if (!it->second) continue;
    const engine::Json* node = layoutNode(it->second->document(), need.path);
    if (!node) {
      problem(path, need.path, "the lobby looks up this node and the layout has none");
      continue;
    }
    if (need.component.empty()) continue;
    bool has = false;
    if (auto c = node->find("components"); c != node->end() && c->is_array())
      for (const engine::Json& comp : *c) has = has || (comp.is_object() && comp.value("type", std::string()) == need.component);
    if (!has) problem(path, need.path, "the lobby needs a " + need.component + " here");
  }
  // Loading is all that is asked here; what lies inside a clip is tested by CheckUiClips.
  for (const std::string& clip : lobbyClips())
    if (!resources_.load<AnimationSoContainer>("ui/Animations/" + clip))
      problem("lobby", clip, "clip ui/Animations/" + clip + " is missing or does not read");
  for (const std::string& sound : lobbySounds()) needSound("lobby", sound, kSoundEffectFolder, sound);
  for (const std::string& music : lobbyMusic()) needSound("lobby", music, kMusicFolder, music);
  auto outgame = resources_.load<engine::ui::SpriteAtlas>(LobbyIcons::kOutgameSheet);
  auto stage = resources_.load<engine::ui::SpriteAtlas>(LobbyIcons::kStageSheet);
  // An icon may lie on either sheet. A sheet that did not load counts as one without the icon, so
  // its failure shows up through the icons that the other sheet lacks.
  for (const std::string& icon : lobbyIcons())
    if (!(outgame && outgame->find(icon)) && !(stage && stage->find(icon)))
      problem(LobbyIcons::kOutgameSheet, icon, "the lobby shows this icon and neither lobby sheet has it");
  // A name must be on one sheet only, so that it stands for one picture. The comparison needs both
  // sheets and is left out if one failed to load.
  if (outgame && stage)
    for (const auto& [name, sprite] : outgame->sprites())
      if (stage->find(name)) problem(LobbyIcons::kStageSheet, name, "this icon is also on the out-of-stage sheet");
}

void ContentChecker::checkWaveScript(const std::string& name, const std::string& stageFile,
                                     const std::string& stageRow) {
  // Entering the name first means that a script shared by several stages is parsed once, and that
  // a problem in reading it goes to the first stage that named it.
  if (!checkedWaves_.insert(name).second) return;
  std::optional<std::string> text = resources_.loadText(WaveScript::kFolder + name);
  std::string file = WaveScript::kFolder + name;
  if (std::optional<std::filesystem::path> found = resources_.find(file, {".txt", ""}))
    file = std::filesystem::relative(*found, resources_.root()).generic_string();
  // The text was read above, but the test waits until the file name has been resolved, so that the
  // message can show it.
  if (!text) return problem(stageFile, stageRow, "wave file " + file + " is unreadable");
  // The draws only place ids in the table; which slots they take does not matter here.
  engine::Random random(1);
  WaveScript script = WaveScript::Parse(*text, file, random);
  auto at = [](int line) { return "line " + std::to_string(line); };
  for (const WaveFault& fault : script.faults)
    problem(file, at(fault.line), "malformed, skipped: " + fault.what);
  // A script whose lines were all malformed also has no waves, but its faults already say why, so
  // this message is kept for a script with neither.
  if (script.waves.empty() && script.faults.empty()) problem(file, "", "the wave file has no line");
  const Wave* previous = nullptr;
  for (const Wave& w : script.waves) {
    const std::string where = at(w.sourceLine);
    // A warning line in these places is dropped by the generator and the line before it runs
    // again: a boss would be fought twice.
    if (w.type == Wave::Type::MONSTER_WAVE && !previous)
      problem(file, where, "MONSTER_WAVE is the script's first line");
    if (w.type == Wave::Type::MONSTER_WAVE && previous && previous->isBoss())
      problem(file, where, "MONSTER_WAVE right after the boss line " + at(previous->sourceLine));
    // This must stay above the jump for lines that spawn nothing. Below it, such a line would not
    // count as the one before, and the two warning tests would look at the wrong neighbour.
    previous = &w;
    switch (w.type) {
      case Wave::Type::ADDONMAP:
      case Wave::Type::WARPMAP:
        if (!resources_.exists("map/" + w.mapfilename))
          problem(file, where, "names missing map file map/" + w.mapfilename);
        else
          checkMapPiece(file, where, w.mapfilename);
        break;
      case Wave::Type::PLAYANYMATION: needMapClip(file, where, w.clipName); break;
      // The line names no sound of its own; the same fixed one is needed for every line of this
      // type.
      case Wave::Type::USEBOMB: needSound(file, where, kSoundEffectFolder, kBombSound); break;
      case Wave::Type::DDIYONG: needEffect(file, where, kAlertEffect); break;
      default: break;
    }
    // Enemy ids are looked up just for lines that spawn, so what other lines hold there is left
    // alone.
    if (!w.spawns()) continue;
    for (int32_t id : w.enemyIds) {
      // A character whose _Pattern is no class name at all passes here, because checkCharacters
      // reports it once on its own row instead of once for each wave that uses it.
      const SOTable::CharacterInfo* row = data_.characters.GetCharacterInfo(id);
      if (!row)
        problem(file, where, "names character " + std::to_string(id) + ", which has no row");
      else if (ActorClasses::isClassName(row->Pattern) && !ActorClasses::isSpawnedClass(row->Pattern))
        problem(file, where,
                "names character " + std::to_string(id) + ", whose _Pattern \"" + row->Pattern +
                    "\" is not a class the waves can make");
    }
  }
}

void ContentChecker::checkItems() {
  using eParts = SOTable::ItemInfo::eParts;
  using eType = SOTable::ItemInfo::eType;
  // A set, so that a slot with many items is tested once: ten weapons still lead to one search for
  // a weapon scroll and one for its material.
  std::set<eParts> equippedParts;
  eachRow(data_.items, problems_,
          [&](const std::string& f, const std::string& r, const SOTable::ItemInfo& row) {
            checkItemRow(f, r, row);
          });
  // Every slot that has equipment needs its scroll and its material.
  for (const SOTable::ItemInfo& row : data_.items.items())
    if (row.Type == eType::Equip && row.parts != eParts::Default && row.parts != eParts::Disable)
      equippedParts.insert(row.parts);
  for (eParts part : equippedParts) {
    for (eType kind : {eType::Design, eType::Material}) {
      // An id of 0 is the lookup's answer for no such item.
      if (data_.getItemId(kind, part) == 0)
        problem(fileOf<SOTable::item>(), "",
                std::string("slot ") + SOTable::enumToName(part) + " has no " + SOTable::enumToName(kind) +
                    " item");
    }
  }
}

void ContentChecker::checkItemRow(const std::string& f, const std::string& r, const SOTable::ItemInfo& row) {
  needText(f, r, "_Name", row.name);
  needText(f, r, "_Descript", row.descript);
  needIcon(f, r, "_Icon", row.icon);
  // These lists run by grade and need exactly one entry for each of the item grades, used or not.
  needLength(f, r, "_Values", row.values.size(), kItemGrades);
  needLength(f, r, "_Values2", row.values2.size(), kItemGrades);
  needLength(f, r, "_Options", row.options.size(), kItemGrades);
  needLength(f, r, "_Optionvalue", row.optionvalue.size(), kItemGrades);
  needLength(f, r, "_Optionvalue1", row.optionvalue1.size(), kItemGrades);
  needLength(f, r, "_Optionvalue2", row.optionvalue2.size(), kItemGrades);
  needLength(f, r, "_Optiondescript", row.optiondescript.size(), kItemGrades);
  // A 0 stands for a grade without an option text and is not looked up.
  for (int32_t text : row.optiondescript)
    if (text != 0 && !data_.itemoptionstring.GetItemOptionStringInfo(text))
      problem(f, r, "_Optiondescript names itemoptionstring " + std::to_string(text) + ", which has no row");
  // The weapon sheet and the base skill matter for equipped weapons alone; other items may hold
  // what they like in these fields.
  if (row.Type == SOTable::ItemInfo::eType::Equip && row.parts == SOTable::ItemInfo::eParts::Weapon) {
    if (!data_.weaponSprites.find(row.FileName))
      problem(f, r, "_FileName \"" + row.FileName + "\" is not in " + datamanager::kWeaponSheet);
    if (!data_.skills.GetSkillInfo(row.baseSkill))
      problem(f, r, "_BaseSkill names skill " + std::to_string(row.baseSkill) + ", which has no row");
  }
}

void ContentChecker::checkEquipmentTables() {
  const std::string levels = fileOf<SOTable::equipmentlevel>();
  int32_t highest = 0;
  // Grades count from 0. A missing grade is reported and passed over, so the highest cap comes
  // from the rows that exist.
  for (int32_t grade = 0; grade < static_cast<int32_t>(kItemGrades); ++grade) {
    const SOTable::EquipmentMaxLevelInfo* row = data_.equipmentlevel.GetEquipmentMaxLevelInfo(grade);
    if (!row) {
      problem(levels, "", "no row for grade " + std::to_string(grade));
      continue;
    }
    highest = std::max(highest, row->maxLevel);
  }
  // The first gap only: a cap far above the rows would otherwise list every level up to it.
  for (int32_t level = 1; level < highest; ++level) {
    if (!data_.equipmentmaterials.GetEquipmentMaterialsInfo(level)) {
      problem(fileOf<SOTable::equipmentmaterials>(), "",
              "no row for level " + std::to_string(level) + " (levels up to " + std::to_string(highest - 1) +
                  " need one)");
      break;
    }
  }
}

void ContentChecker::checkArtifacts() {
  needNumberedRows(data_.artifacts, problems_);
  eachRow(data_.artifacts, problems_, [&](const std::string& f, const std::string& r, const auto& row) {
    needLength(f, r, "_Options", row.options.size(), 4);
    needLength(f, r, "_Values", row.values.size(), 4);
    needLength(f, r, "_Materials", row.materials.size(), 4);
    // As with item options, 0 means no text, so an artifact can have fewer than four options while
    // its list keeps its length.
    for (int32_t text : row.options)
      if (text != 0 && !data_.artifactstring.GetArtifactStringInfo(text))
        problem(f, r, "_Options names artifactstring " + std::to_string(text) + ", which has no row");
  });
}

void ContentChecker::checkLevelTables() {
  needNumberedRows(data_.battleexpTable, problems_);
  if (data_.battleexpTable.items().empty()) problem(fileOf<SOTable::battleexp>(), "", "no levels");
  eachRow(data_.battleexpTable, problems_, [&](const std::string& f, const std::string& r, const auto& row) {
    needLength(f, r, "_ExpRate", row.ExpRate.size(), 3);
    int64_t slots = 0;  // stored shares may be near the int32 limit
    for (int32_t share : row.ExpRate) {
      // A negative share gets its own message, apart from the test of the sum.
      if (share < 0) problem(f, r, "_ExpRate holds " + std::to_string(share) + ", below 0");
      slots += share;
    }
    // The shares may fill the slots exactly or leave some free: 500, 300 and 200 pass, while 500,
    // 300 and 201 make 1001 and are reported.
    if (slots > 1000) problem(f, r, "_ExpRate asks for " + std::to_string(slots) + " of the 1000 drop slots");
  });
  // The three gem kinds are asked for by number, since a walk over the rows could not notice one
  // that is absent.
  for (int32_t kind = 1; kind <= 3; ++kind)
    if (!data_.exppointTable.GetExpInfo(kind))
      problem(fileOf<SOTable::exppoint>(), "", "no row for gem kind " + std::to_string(kind));
}

void ContentChecker::checkI18n() {
  eachRow(data_.i18n, problems_,
          [&](const std::string& f, const std::string& r, const SOTable::LanguageInfo& row) {
            if (row.EN.empty()) problem(f, r, "_EN is empty");
            // The pairs hold pointers to the row's texts, so no text is copied, and each empty
            // language gets its own message.
            for (const auto& [name, text] : {std::pair{"_KR", &row.KR}, std::pair{"_CN_T", &row.CN_T},
                                             std::pair{"_CN_S", &row.CN_S}, std::pair{"_VN", &row.VN}})
              if (text->empty()) problem(f, r, std::string(name) + " is empty");
          });
}

void ContentChecker::checkAssets() {
  const std::string missile = std::string(datamanager::kMissileDataPath) + ".json";
  if (data_.missileData.heightCurve.empty()) problem(missile, "", "heightCurve is empty");
  // The two curves must match entry for entry. If both are empty the lengths agree, and only the
  // message above appears.
  if (data_.missileData.speedCurve.size() != data_.missileData.heightCurve.size())
    problem(missile, "", "heightCurve and speedCurve differ in length");
  struct Named {
    const char* path;
    const engine::AnimationCurve* curve;
    const char* member;
  };
  // The entries point at curves inside the loaded data. The death and hit files hold three curves
  // each, so the member name is needed to tell which one is empty.
  const Named curves[] = {
      {datamanager::kKnockBackPath, &data_.knockbackData.curve, "curve"},
      {datamanager::kAxeDataPath, &data_.axeData.curve, "curve"},
      {datamanager::kBombCurvePath, &data_.bombCurveData.curve, "curve"},
      {datamanager::kCanPath, &data_.canData.curve, "curve"},
      {datamanager::kVenomBottlePath, &data_.venombottleCurveData.curve, "curve"},
      {datamanager::kTweenCurvePath, &data_.tweenCurveData.curve, "curve"},
      {datamanager::kDeadPath, &data_.deadAnimation.scalex, "scalex"},
      {datamanager::kDeadPath, &data_.deadAnimation.scaley, "scaley"},
      {datamanager::kDeadPath, &data_.deadAnimation.alpha, "alpha"},
      {datamanager::kHitPath, &data_.hitAnimation.scalex, "scalex"},
      {datamanager::kHitPath, &data_.hitAnimation.scaley, "scaley"},
      {datamanager::kHitPath, &data_.hitAnimation.alpha, "alpha"},
  };
  for (const Named& c : curves)
    if (c.curve->empty()) problem(std::string(c.path) + ".json", "", std::string(c.member) + " has no keys");
  needLength(std::string(datamanager::kGradeColorsPath) + ".json", "", "colors",
             data_.gradeColorData.colors.size(), kItemGrades);

  for (const char* sheetPath :
       {datamanager::kWeaponSheet, datamanager::kIconSheet, datamanager::kStageIconSheet})
    checkSheetImage(sheetPath);
}

void ContentChecker::checkSheetImage(const char* sheetPath) {
  const std::string png = std::string(sheetPath) + ".png";
  std::optional<std::filesystem::path> image = resources_.find(sheetPath, {".png"});
  if (!image) return problem(png, "", "missing");
  std::shared_ptr<const engine::Json> index = resources_.loadJson(sheetPath);
  // The size and rectangle tests below need the index, so the method ends without it.
  if (!index) return;  // load reported it
  SpriteSheet sheet = SpriteSheet::fromJson(*index, sheetPath, nullptr);
  std::shared_ptr<engine::Texture2D> picture = engine::Texture2D::LoadPng(image->string());
  if (!picture) return problem(png, "", "is not a PNG the game can read");
  const int width = picture->width();
  const int height = picture->height();
  // The size written in the index is compared with the real image, and the rectangles below are
  // tested against the real one too. A wrong size in the index therefore cannot hide a sprite that
  // lies outside.
  if (width != sheet.width || height != sheet.height)
    problem(std::string(sheetPath) + ".json", "", "width and height differ from the image's");
  // A rectangle may touch the edge: in an image 256 wide, one from 192 to 256 passes and one that
  // ends at 257 is reported.
  for (const SpriteInfo& s : sheet.sprites)
    if (s.rect.x < 0 || s.rect.y < 0 || s.rect.xMax() > width || s.rect.yMax() > height)
      problem(std::string(sheetPath) + ".json", "sprite " + s.name, "rect lies outside the image");
}

namespace {

// The reason a reader gave for refusing, from the lines it logged.
std::string refusal(const engine::LogCapture& log) {
  // The first bad-format line is taken as the reason. If none was logged, the general wording
  // below stands in for it.
  for (const engine::LogLine& line : log.lines())
    if (line.item == engine::LogItem::ResourceBadFormat) return line.text;
  return "it does not read";
}

}  // namespace

void ContentChecker::checkMapPiece(const std::string& file, const std::string& row, const std::string& name) {
  const std::string path = "map/" + name;
  // Stages and wave lines may name the same piece; it is opened for the first of them, and its
  // problems are listed once.
  if (!checkedPieces_.insert(path).second) return;
  std::optional<std::vector<uint8_t>> bytes = resources_.loadBytes(path);
  if (!bytes) return problem(file, row, "names map piece " + path + ", which does not read");
  // The capture must exist before the readers run, because refusal() takes its reason from the
  // lines they log.
  engine::LogCapture log;
  LzmaAloneReader reader;
  auto plain = reader.Read(*bytes, path);
  // The second reader runs only on data the first one unpacked. A failure of either leaves the
  // piece empty and leads to the same message with its own logged reason.
  std::optional<MapPieceFile> piece = plain ? ReadMapPieceFile(*plain, path) : std::nullopt;
  // From here on problems are filed under the piece and not the row that named it, since the fault
  // lies inside the file.
  if (!piece) return problem(path, "", "map piece is refused: " + refusal(log));
  for (std::size_t s = 0; s < piece->materials.size(); ++s) {
    const std::string& m = piece->materials[s];
    if (m.empty())
      problem(path, "", "submesh " + std::to_string(s) + " names no material");
    else if (!engine::LoadMaterial(resources_, "materials/" + m))
      problem(path, "", "names material materials/" + m + ", which is missing or does not read");
  }
  // The decorations are optional; a piece without them is complete and has nothing to look up
  // here.
  if (piece->decorations)
    for (const MapDecoration& d : *piece->decorations)
      if (!resources_.load<engine::Template>("map/prefabs/" + d.name))
        problem(path, "",
                "names decoration template map/prefabs/" + d.name + ", which is missing or does not read");
}

void ContentChecker::needMapClip(const std::string& file, const std::string& row, const std::string& name) {
  // The load gives nothing for a missing clip and for an unreadable one, so the message names both
  // cases.
  if (!resources_.load<engine::TransformClip>("map/Animations/" + name))
    problem(file, row, "names ground clip map/Animations/" + name + ", which is missing or does not read");
}

void ContentChecker::checkMeshModels() {
  // The stage session's models and the materials its cache table holds.
  static const std::set<std::string> kTable = {"tile", "tileshdow", "tileanimation", "environmentObject",
                                               "item"};
  // A model that fails is reported and the loop moves on, so a broken barricade does not hide a
  // broken item box.
  for (const char* path : {"meshes/barricade", "meshes/itembox"}) {
    std::optional<std::vector<uint8_t>> bytes = resources_.loadBytes(path);
    if (!bytes) {
      problem(path, "", "mesh model is missing");
      continue;
    }
    // A new capture for each model keeps the refusal of the second from quoting a line logged for
    // the first.
    engine::LogCapture log;
    LzmaAloneReader reader;
    auto plain = reader.Read(*bytes, path);
    std::optional<MeshModelFile> model = plain ? ReadMeshModelFile(*plain, path) : std::nullopt;
    if (!model) {
      problem(path, "", "mesh model is refused: " + refusal(log));
      continue;
    }
    for (const std::string& m : model->materials) {
      // The table is asked first. A material file that loads is of no use to a model if its name
      // is not in the table, so the file is not tried in that case.
      if (kTable.count(m) == 0)
        problem(path, "", "names material \"" + m + "\", which the mesh-model table does not hold");
      else if (!engine::LoadMaterial(resources_, "materials/" + m))
        problem(path, "", "names material materials/" + m + ", which is missing or does not read");
    }
  }
}
