/*
 * Fills the game data registry from JSON documents and collects what went wrong on the way.
 * Tables, assets and sprite sheets each have a loader that fetches its document, returns early if
 * there is none, and passes the faults it finds to one shared problem list. A fault does not stop
 * the load; the next document is still tried. Two steps build on loaded tables: the special level
 * chain needs the artifact rows, and script compiling needs the skill rows, so both run after
 * those tables.
 */
#include "core/tables/datamanager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

std::string jsonFile(const std::string& path) { return path + ".json"; }

// The stored version, or 1 when the document has none (or not a number).
int32_t storedVersion(const engine::Json& doc) {
  // Only an integer counts: 3 gives 3, while 2.5 or "3" gives 1.
  auto it = doc.find("mVersion");
  return it != doc.end() && it->is_number_integer() ? it->get<int32_t>() : 1;
}

// "row 3 (_Id 1201)": the position counts from 0, as the stored list does.

}  // namespace

datamanager::datamanager(engine::Resources& resources, ISkillScriptCompiler* compiler)
    : resources_(resources), compiler_(compiler) {}

// Stores the problem first and logs the stored entry's own text, so the list and the log agree.
void datamanager::report(const std::string& file, const std::string& row, const std::string& message) {
  problems_.push_back({.file = file, .row = row, .message = message});
  engine::log::warning(problems_.back().text());
}

std::shared_ptr<const engine::Json> datamanager::document(const char* path) {
  std::shared_ptr<const engine::Json> json = resources_.loadJson(path);
  if (!json) {
    // Resources has logged the name already; the problem list still needs it.
    bool exists = resources_.find(path, {".json"}).has_value();
    problems_.push_back(
        {.file = jsonFile(path), .row = "", .message = exists ? "unreadable JSON" : "missing"});
  }
  return json;
}

// Returning early leaves the table's rows and version untouched. Otherwise the rows are gathered
// in a local list and handed over in one go, in stored order.
template <class TableT>
void datamanager::loadTable(TableT& table) {
  using Row = typename TableT::Row;
  const std::string file = jsonFile(TableT::kPath);
  std::shared_ptr<const engine::Json> json = document(TableT::kPath);
  if (!json) return;
  if (!json->is_object()) return report(file, "", "the document is not an object");
  auto list = json->find(Row::itemsField());
  if (list == json->end() || !list->is_array())
    return report(file, "", std::string("no list ") + Row::itemsField());
  table.mVersion = storedVersion(*json);

  std::vector<Row> rows;
  rows.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    Row row;
    std::vector<std::string> rowProblems;
    bool read = SOTable::readRow((*list)[i], row, &rowProblems);
    // A row can have problems and still be kept: messages are reported either way, and only the
    // result of readRow decides. The label uses the index in the stored list, so dropped rows do
    // not shift it.
    for (const std::string& p : rowProblems) report(file, rowLabel(i, row), p);
    if (read) rows.push_back(std::move(row));
  }
  table.setItems(std::move(rows));
}

// Without a document the asset keeps its present value; with one it is replaced whole, even if
// problems were noted.
template <class Asset>
void datamanager::loadAsset(const char* path, Asset& asset) {
  std::shared_ptr<const engine::Json> json = document(path);
  if (!json) return;
  std::vector<std::string> assetProblems;
  asset = Asset::fromJson(*json, &assetProblems);
  for (const std::string& p : assetProblems) report(jsonFile(path), "", p);
}

void datamanager::loadSprites(const char* path, SpriteDictionary& dictionary) {
  std::shared_ptr<const engine::Json> json = document(path);
  if (!json) return;
  std::vector<std::string> sheetProblems;
  SpriteSheet sheet = SpriteSheet::fromJson(*json, path, &sheetProblems);
  // Parsing and merging write to the same problem list, so faults from both are reported below.
  sheet.addTo(dictionary, &sheetProblems);
  for (const std::string& p : sheetProblems) report(jsonFile(path), "", p);
}

void datamanager::load() {
  engine::log::error("Load");

  loadTable(characters);
  loadTable(skills);
  loadTable(skillstrings);
  loadTable(player);
  loadTable(mails);
  loadTable(stages);
  loadTable(challengeOptionString);
  loadTable(items);
  loadTable(itemoptionstring);
  loadTable(equipmentlevel);
  loadTable(equipmentmaterials);
  loadTable(artifacts);
  loadTable(artifactstring);
  loadTable(queststring);
  loadTable(battleexpTable);
  loadTable(exppointTable);
  loadAsset(kMissileDataPath, missileData);
  loadTable(i18n);
  loadAsset(kKnockBackPath, knockbackData);
  loadAsset(kAxeDataPath, axeData);
  loadAsset(kBombCurvePath, bombCurveData);
  loadAsset(kCanPath, canData);
  loadAsset(kDeadPath, deadAnimation);
  loadAsset(kHitPath, hitAnimation);
  loadAsset(kVenomBottlePath, venombottleCurveData);
  loadAsset(kGradeColorsPath, gradeColorData);
  loadAsset(kTweenCurvePath, tweenCurveData);

  const SOTable::skills::Dic& skillRows = skills.GetSkillInfoAll();
  loadSprites(kWeaponSheet, weaponSprites);
  // Reads the artifact rows, so it must come after loadTable(artifacts).
  buildSpecialDnaLevels();
  icons.clear();
  loadSprites(kIconSheet, icons);
  stageicons.clear();
  loadSprites(kStageIconSheet, stageicons);
  compileAllSkillScripts(skillRows);
}

// Links each special level to the one before it. If only rows 3 and 6 have a nonzero fourth
// option, the result is 3 to 0 and 6 to 3. A row that is too short is reported and passed over,
// leaving the chain unbroken.
void datamanager::buildSpecialDnaLevels() {
  specialDnaLevels.clear();
  int32_t previous = 0;
  std::size_t position = 0;
  for (const auto& [id, row] : artifacts.GetArtifactInfoAll()) {
    // A row with fewer than four places has no special place; the checker reports it.
    if (row->options.size() < 4) {
      report(jsonFile(SOTable::artifact::kPath), rowLabel(position, *row),
             "_Options has fewer than 4 entries");
    } else if (row->options[3] != 0) {
      specialDnaLevels.add(id, previous);
      previous = id;
    }
    // Advances for every row, special or not, so the label gives the place in the table.
    ++position;
  }
}

void datamanager::compileAllSkillScripts(const SOTable::skills::Dic& skillRows) {
  for (const auto& [id, row] : skillRows)
    for (const std::string& file : row->scriptfilename) compileSkillScripts(file);
}

void datamanager::compileSkillScripts(const std::string& filename) {
  // Several skill rows may name the same script; this compiles it once. Only successes are stored,
  // so a file that was missing, empty or failed to compile is tried again on the next call.
  if (skillscripts.count(filename) != 0) return;
  std::string path = "skills/" + filename;
  // Asking first keeps a missing file silent: Resources would log it.
  if (!resources_.exists(path)) return;
  std::optional<std::string> text = resources_.loadText(path);
  if (!text || text->empty() || !compiler_) return;
  std::shared_ptr<compiledskills> compiled = compiler_->compile(filename, *text);
  if (compiled) skillscripts.emplace(filename, std::move(compiled));
}

// Scans the rows in table order and stops at the first match, so row order decides when several
// items share a type and slot.
int32_t datamanager::getItemId(SOTable::ItemInfo::eType type, SOTable::ItemInfo::eParts parts) {
  for (const auto& [id, row] : items.GetItemInfoAll())
    if (row->Type == type && row->parts == parts) return id;
  return 0;
}
