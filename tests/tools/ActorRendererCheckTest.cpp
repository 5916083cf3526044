/*
 * Runs CheckActorRenderers over small content folders built from shipped files, and compares the
 * first problem it returns with the one each case expects. A case supplies the character rows, the
 * files to write over the shipped copies and a fragment of the expected text. The order matters:
 * shipped files go in first, then the replacements, and only then are the rows set and the
 * resources checked.
 */
#include "tools/content/ActorRendererCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Resources.h"
#include "render/SequenceClipFile.h"
#include "tests/core/tables/ContentFolder.h"

namespace {

// The path is relative to the working directory. A file that is missing or empty fails the test
// here, because its empty text would otherwise look like a fault planted by a case.
std::string shipped(const std::string& path) {
  std::ifstream in("resources/" + path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  EXPECT_FALSE(out.str().empty()) << path;
  return out.str();
}

// Only the fields set here differ from a default row, so a problem can be traced to the id, file,
// class name or resource type.
SOTable::CharacterInfo row(int32_t id, const char* file, const char* pattern, bool skeleton) {
  SOTable::CharacterInfo r;
  r.id = id;
  r.FileName = file;
  r.Pattern = pattern;
  r.resourceType = skeleton ? SOTable::CharacterInfo::eResourceType::spine
                            : SOTable::CharacterInfo::eResourceType::sequence;
  return r;
}

// The search resumes after the inserted text, so a replacement that contains the old text is not
// replaced again. The old text must not be empty, since an empty string matches at every position.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The shipped hero skeleton, one shipped monster and the pickups, with one thing broken per case.
TEST(ActorRendererCheck, EverySkeletonAndClipFileHoldsWhatItsClassNeeds) {
  const std::string clip = shipped("spriteanimations/monster_slime.bytes");
  // Losing the last five bytes leaves a file that starts correctly but ends too soon.
  std::string cut = clip.substr(0, clip.size() - 5);
  // This clip file is well formed and its sprite comes from the shipped sheet, but it holds idle
  // alone. It has to pass the reading step and then fail for the missing run clip.
  SequenceClipFile onlyIdle{3, {"monster_slime_sheet"}, {{4, {ClipFileClip{"idle", {{{0, "monster_slime_R_idle_0", 0, 0, false}}}}}}}};
  const std::vector<uint8_t> idleBytes = WriteSequenceClipFile(onlyIdle);
  struct Case {
    const char* name;
    std::vector<SOTable::CharacterInfo> rows;
    std::vector<std::pair<std::string, std::string>> files;  // written over the shipped ones
    std::string expected;                                    // empty: no problem
  };
  // Cases that break a file keep these two rows, while cases about a row bring their own and leave
  // the files alone.
  const std::vector<SOTable::CharacterInfo> good = {row(1000, "hero", "Player", true),
                                                    row(2000, "monster_slime", "BaseMonster", false)};
  const Case cases[] = {
      {"the shipped files", good, {}, ""},
      {"an event the player listens for",
       good,
       {{"Character/hero.json", replaced(shipped("Character/hero.json"), "footstep", "step")}},
       "no event \"footstep\""},
      {"a clip the player plays",
       good,
       {{"Character/hero.json", replaced(shipped("Character/hero.json"), "wind-mild", "wind-calm")}},
       "no clip \"wind-mild\""},
      {"no skeleton", {row(1000, "nobody", "Player", true)}, {}, "no skeleton reads at Character/nobody"},
      {"a sprite-drawn boss", {row(3001, "monster_slime", "Boss", false)}, {}, "a Boss is drawn from a skeleton"},
      {"a cut clip file", good, {{"spriteanimations/monster_slime.bytes", cut}}, "the clip file does not read"},
      {"a sprite no sheet holds",
       good,
       {{"Character/monster_slime_sheet.json",
         replaced(shipped("Character/monster_slime_sheet.json"), "monster_slime_R_run_3", "gone")}},
       "places sprite \"monster_slime_R_run_3\""},
      {"a clip the monster plays",
       good,
       {{"spriteanimations/monster_slime.bytes", std::string(idleBytes.begin(), idleBytes.end())}},
       "no frames of \"run\" facing R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps one planted fault from leaking into the next.
    ContentFolder folder;
    for (const char* f : {"Character/hero.json", "Character/hero_atlas.json", "Character/hero_atlas.png",
                          "spriteanimations/monster_slime.bytes", "Character/monster_slime_sheet.json",
                          "Character/monster_slime_sheet.png", "Character/pickups_sheet.json"})
      folder.write(f, shipped(f));
    for (const char* p : kPickupClipFiles)
      folder.write(std::string("spriteanimations/") + p + ".bytes", shipped(std::string("spriteanimations/") + p + ".bytes"));
    // Written last, so a replacement wins over the shipped copy of the same path.
    for (const auto& [path, text] : c.files) folder.write(path, text);
    SOTable::characters table;
    table.setItems(c.rows);
    engine::Resources res(folder.root());
    std::vector<ContentProblem> problems = CheckActorRenderers(table, res);
    if (c.expected.empty()) {
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].text());
      continue;
    }
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, so a planted fault must be reported ahead of anything
    // that follows from it.
    EXPECT_NE(problems[0].text().find(c.expected), std::string::npos) << problems[0].text();
  }
}

}  // namespace
