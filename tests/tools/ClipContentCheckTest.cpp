/*
 * Checks that names and ids inside interface clips resolve, using a folder that holds one layout
 * and one clip. Each case writes its clip text, runs CheckUiClips and expects either no problem or
 * exactly one, with the clip's path and a fragment of the message. A second test runs the same
 * check on the shipped clips.
 */
#include "tools/content/ClipContentCheck.h"

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "tests/core/tables/ContentFolder.h"

namespace {

// A layout with "panel/title" and one clip per case; every case breaks one thing.
TEST(ClipContentCheck, EveryNameAClipHoldsMustResolve) {
  // Paths start below the root node, so the title is "panel/title" and not "popup/panel/title".
  const std::string layout =
      R"({"name": "popup", "children": [{"name": "panel", "children": [{"name": "title"}]}]})";
  struct Case {
    const char* name;
    std::string clip;
    std::string expected;  // empty: no problem
  };
  // Parts a case does not test are left out or valid, so one problem is expected. In the "id
  // outside" case one effect item exists, so 0 is the last good id and 1 is the first bad one; in
  // "late event" time 2 lies past duration 1.
  const Case cases[] = {
      {"all good",
       R"({"layout": "ui/prefab/popup", "duration": 1, "Events": [{"time": 0, "function": "OnPositionX", "id": 0}],
           "TransformSequences": [{"objectpath": "panel/title"}]})",
       ""},
      {"owner and scene-wide paths need no layout",
       R"({"duration": 1, "TransformSequences": [{"objectpath": ""}, {"objectpath": "hud/x", "isHierarchy": true}]})",
       ""},
      {"path not in the layout",
       R"({"layout": "ui/prefab/popup", "ActiveObjectSequences": [{"objectpath": "panel/body"}]})",
       "ActiveObjectSequences[0]: path \"panel/body\" is not in its layout"},
      {"no layout for a path", R"({"UIColorSequences": [{"objectpath": "panel"}]})", "names no layout"},
      {"missing layout", R"({"layout": "ui/prefab/gone"})", "names layout ui/prefab/gone"},
      {"material path",
       R"({"layout": "ui/prefab/popup", "MaterialControlSequences": [{"objectpath": ["panel", "nope"]}]})",
       "path \"nope\""},
      {"unknown handler", R"({"duration": 1, "Events": [{"function": "OnWiggle"}]})", "no handler"},
      {"id outside",
       R"({"duration": 1, "Events": [{"function": "OnEffect", "id": 1}], "EffectSequences": [{}]})",
       "id 1 is outside the 1 items"},
      {"late event", R"({"duration": 1, "Events": [{"time": 2, "function": "OnOnCallBack"}]})",
       "after the clip's end"},
      {"missing sound", R"({"SoundEffectSequences": [{"clipname": "Sounds/UI/none"}]})",
       "names sound Sounds/UI/none"},
      {"missing effect", R"({"EffectSequences": [{"effectreference": "prefab/Effect/none"}]})",
       "names effect layout prefab/Effect/none"},
      {"effect parent", R"({"layout": "ui/prefab/popup", "EffectSequences": [{"parentname": "panel/icon"}]})",
       "path \"panel/icon\""},
      {"malformed", R"({"duration": "slow"})", "does not read as a UI clip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder holds no sounds or effect layouts, so naming one is enough to plant a missing
    // reference.
    ContentFolder folder;
    folder.write("ui/prefab/popup.json", layout);
    folder.write("ui/Animations/clip.json", c.clip);
    engine::Resources res(folder.root());
    std::vector<ContentProblem> problems = CheckUiClips(res);
    if (c.expected.empty()) {
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].text());
      continue;
    }
    // Exactly one problem also rules out follow-on reports of the same fault. The message tests
    // for an empty list first, because problems[0] does not exist then.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[0].text());
    EXPECT_EQ(problems[0].file, "ui/Animations/clip.json");
    EXPECT_NE(problems[0].text().find(c.expected), std::string::npos) << problems[0].text();
  }
}

TEST(ClipContentCheck, ShippedClipsResolve) {
  // Relative to the working directory, which must be the one holding resources.
  engine::Resources res("resources");
  for (const ContentProblem& p : CheckUiClips(res)) ADD_FAILURE() << p.text();
  // An empty or misplaced folder would give the loop nothing to report and pass, so a minimum
  // number of clips is required.
  EXPECT_GE(res.list("ui/Animations").size(), 2u);
}

}  // namespace
