/*
 * Checks that the art named by the character table, and by a fixed list of pickups, holds what the
 * game will play from it. Rows drawn from a skeleton are tested for named clips, skins, slots,
 * bones and events; sprite-drawn rows are tested for frames in each required facing and for
 * sprites that their sheets really hold. One checker serves the whole run, gathering problems in
 * table order and remembering the sheets it has read. A fault seldom stops the run: only a file
 * that cannot be read ends the checks on its own row.
 */
#include "tools/content/ActorRendererCheck.h"

#include <map>
#include <set>
#include <string>

#include "core/Direction.h"
#include "core/tables/SpriteSheet.h"
#include "engine/core/Resources.h"
#include "engine/skeleton/SkeletonData.h"
#include "render/SequenceClipFile.h"

namespace {

// skeletonNeeds fills these lists by position, so reordering them would silently turn, say,
// required skins into required slots.
struct SkeletonNeeds {
  std::vector<std::string> clips, skins, slots, bones, events;
};

// What each class plays on its skeleton or listens for.
SkeletonNeeds skeletonNeeds(const std::string& pattern) {
  if (pattern == "Player")
    return {{"idle", "run", "dead", "wind-strong", "wind-mild"}, {"default"}, {"weapon"}, {"control"}, {"footstep"}};
  if (pattern == "Pet")
    return {{"idle", "run", "fly", "jump", "spark", "none-iggys", "weapon_mounting"},
            {"default", "truster01"},
            {},
            {},
            {"on-mounting", "on-receive", "onJumpEnd"}};
  if (pattern == "Boss") return {{"appear", "idle", "run", "attack", "hit", "dead"}, {"default"}, {}, {}, {}};
  // Any other pattern, even an unknown one, is held to this minimum rather than reported.
  return {{"idle"}, {"default"}, {}, {}, {}};
}

// What a sprite-drawn class plays; every one of them is drawn facing R and L.
std::vector<std::string> spriteClips(const std::string& pattern) {
  if (pattern == "BaseMonster" || pattern == "EliteBoss" || pattern == "SequenceBoss")
    return {"idle", "run", "attack", "hit", "dead"};
  return {"idle", "run"};
}

class Checker {
 public:
  explicit Checker(engine::Resources& resources) : resources_(resources) {}

  void skeleton(const std::string& row, const std::string& pattern, const std::string& file) {
    const std::string path = "Character/" + file;
    const std::string where = path + ".json";
    // Resources are loaded by a path without extension; `where` adds it back so that a message
    // names the file on disk.
    auto data = resources_.load<engine::SkeletonData>(path);
    if (!data) return add(where, row, "no skeleton reads at " + path);
    const SkeletonNeeds need = skeletonNeeds(pattern);
    for (const std::string& c : need.clips)
      if (!data->findAnimation(c)) add(where, row, "the skeleton has no clip \"" + c + "\" that " + pattern + " plays");
    for (const std::string& s : need.skins)
      if (!data->findSkin(s)) add(where, row, "the skeleton has no skin \"" + s + "\"");
    for (const std::string& s : need.slots)
      if (data->findSlot(s) < 0) add(where, row, "the skeleton has no slot \"" + s + "\"");
    for (const std::string& b : need.bones)
      if (data->findBone(b) < 0) add(where, row, "the skeleton has no bone \"" + b + "\"");
    for (const std::string& e : need.events)
      if (!data->findEvent(e)) add(where, row, "the skeleton has no event \"" + e + "\"");
  }

  void clipFile(const std::string& row, const std::string& file, const std::vector<std::string>& clips,
                const std::vector<Direction>& facings) {
    const std::string path = "spriteanimations/" + file;
    std::optional<std::vector<uint8_t>> bytes = resources_.loadBytes(path);
    if (!bytes) return add(path, row, "no clip file");
    const std::string where = path + ".bytes";
    std::string why;
    std::optional<SequenceClipFile> f = ReadSequenceClipFile(*bytes, &why);
    if (!f) return add(where, row, "the clip file does not read: " + why);
    // Reading goes on after this problem. When no sheet is listed the set of sprites stays empty,
    // so each placement in the file is reported as well.
    if (f->version < 3 || f->sheets.empty()) add(where, row, "the clip file names no sheet to load");
    std::set<std::string> sprites;
    for (const std::string& sheet : f->sheets) {
      // The sheet is parsed once, but a failure is reported for every clip file that names it,
      // since each of those rows is affected.
      const std::set<std::string>* names = sheetSprites(sheet);
      if (!names) {
        add(where, row, "sheet \"" + sheet + "\" does not load from Character/" + sheet);
        continue;
      }
      sprites.insert(names->begin(), names->end());
    }
    std::map<Direction, std::map<std::string, size_t>> frames;
    for (const ClipFileBlock& b : f->blocks)
      for (const ClipFileClip& c : b.clips) {
        // Frames are summed over the blocks, so a clip split between two blocks of the same
        // direction counts as one. A clip present with no frames stays at 0 and is reported like a
        // missing one.
        frames[static_cast<Direction>(b.direction)][c.name] += c.frames.size();
        for (const ClipFileFrame& fr : c.frames)
          for (const ClipFilePlacement& p : fr)
            if (!sprites.count(p.sprite)) add(where, row, "clip \"" + c.name + "\" places sprite \"" + p.sprite + "\", which no sheet of the file holds");
      }
    for (Direction d : facings)
      for (const std::string& c : clips)
        if (frames[d][c] == 0)
          add(where, row, "no frames of \"" + c + "\" facing " + (d == Direction::R ? "R" : "L"));
  }

  std::vector<ContentProblem> problems;

 private:
  // Gives the sprite names of a sheet, or null when it does not load. The pointer leads into
  // sheets_ and stays valid as more sheets are added, because a std::map does not move its
  // elements.
  const std::set<std::string>* sheetSprites(const std::string& sheet) {
    auto it = sheets_.find(sheet);
    // An entry without a value records a load that failed, so it is not tried again.
    if (it != sheets_.end()) return it->second ? &*it->second : nullptr;
    std::optional<std::set<std::string>> names;
    const std::string path = "Character/" + sheet;
    if (auto json = resources_.loadJson(path)) {
      std::vector<std::string> bad;
      SpriteSheet s = SpriteSheet::fromJson(*json, path, &bad);
      // Faults inside the sheet carry no row, as they belong to the sheet itself, and the cache
      // keeps them from being listed again for the next row that uses it.
      for (const std::string& b : bad) add(path + ".json", "", b);
      // Makes the set exist even when the sheet has no sprites, which keeps an empty sheet
      // distinct from one that did not load.
      names.emplace();
      for (const SpriteInfo& info : s.sprites) names->insert(info.name);
    }
    std::optional<std::set<std::string>>& slot = sheets_[sheet];
    slot = std::move(names);
    return slot ? &*slot : nullptr;
  }

  void add(const std::string& file, const std::string& row, std::string message) {
    problems.push_back({.file = file, .row = row, .message = std::move(message)});
  }

  engine::Resources& resources_;
  std::map<std::string, std::optional<std::set<std::string>>> sheets_;
};

}  // namespace

std::vector<ContentProblem> CheckActorRenderers(SOTable::characters& table, engine::Resources& resources) {
  Checker check(resources);
  const std::string tableFile = std::string(SOTable::characters::kPath) + ".json";
  const auto& rows = table.items();
  for (size_t i = 0; i < rows.size(); ++i) {
    const SOTable::CharacterInfo& row = rows[i];
    const std::string label = rowLabel(i, row);
    if (row.FileName.empty()) continue;  // the row check says so
    if (row.resourceType == SOTable::CharacterInfo::eResourceType::spine) {
      check.skeleton(label, row.Pattern, row.FileName);
    } else if (row.Pattern == "Boss") {
      // Reported without opening the clip file, since no content in it could make the row valid.
      check.problems.push_back({tableFile, label, "a Boss is drawn from a skeleton (_ResourceType spine): a sprite-drawn boss cannot face left"});
    } else {
      check.clipFile(label, row.FileName, spriteClips(row.Pattern), {Direction::R, Direction::L});
    }
  }
  // Pickups have no table row, so a fixed label stands in for one, and they need to face R only.
  for (const char* pickup : kPickupClipFiles) check.clipFile("pickup", pickup, {"idle"}, {Direction::R});
  // The list is a member of a local object, which a plain return would copy; the move hands it
  // over instead.
  return std::move(check.problems);
}
