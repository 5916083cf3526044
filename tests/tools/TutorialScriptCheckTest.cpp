/*
 * Runs small tutorial scripts through the content checker and compares the problems it reports. A
 * pack writes the layouts, globals and follow-on script to a temporary content folder and supplies
 * lookups for texts and sounds. The script table passes its text straight to CheckTutorialScript,
 * with the panel layout already placed, and expects either no problem or exactly one with a given
 * row and wording. The last test covers a missing mode layout, the globals file and a folder
 * without scripts, the latter two through CheckTutorialScripts, which reads the folder itself.
 */
#include "tools/content/TutorialScriptCheck.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Resources.h"
#include "tests/core/tables/ContentFolder.h"

namespace {

// A mode with one layout "panel" (a button, a label, an image and a plain node), a second
// layout "popup" the scripts may place, the globals count and name, two texts and a sound.
struct TutorialPack {
  ContentFolder folder;
  // The keys that count as having an i18n row. A dialog line is looked up with its %v still in
  // place, before a variable is put in.
  std::set<std::string> texts{"Hello", "You are level %v", "Tap"};
  TutorialCheckNeeds needs;

  TutorialPack() {
    folder.write("ui/prefab/panel.json", R"({"name": "panel", "children": [
        {"name": "button", "components": [{"type": "Button"}]},
        {"name": "label", "components": [{"type": "Label"}]},
        {"name": "image", "components": [{"type": "Image"}]},
        {"name": "plain"}]})");
    folder.write("ui/prefab/popup.json", R"({"name": "popup", "children": [{"name": "ok", "components": [{"type": "Button"}]}]})");
    // The scripts below also use level, which is not declared here, so the checker has to know
    // that name by itself.
    folder.write("scriptdata/global.txt", "int count = 1\nstring name = \"x\"\n");
    folder.write("script/next.txt", "WaitInput\n");
    // The lambda holds this pack's address, so a copied or moved pack would still look into the
    // original's texts. Build it where it is used.
    needs.hasText = [this](const std::string& key) { return texts.contains(key); };
    needs.soundReads = [](const std::string& name) { return name == "click"; };
  }

  // The script is handed over as text under the name "t", so no file is needed, though problems
  // are reported against script/t.txt. Pass another context to change which layouts are in place
  // at the start.
  std::vector<ContentProblem> check(const std::string& text, std::vector<PlacedLayout> context = {{"", "panel"}}) {
    engine::Resources res(folder.root());
    return CheckTutorialScript(res, needs, "t", text, context);
  }
};

// Joins the problems one to a line, so that a failed expectation shows what was reported.
std::string all(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const ContentProblem& p : problems) out += p.text() + "\n";
  return out;
}

TEST(TutorialScriptCheck, EveryCommandGetsWhatItReads) {
  struct Case {
    const char* name;
    std::string script;
    std::string expected;  // empty: no problem
    std::string row = "line 1";
  };
  // Several cases turn on a single character. A blank after the comma makes the dialog variable "
  // level", which matches nothing, while ",level" resolves. A move's loop flag counts only when
  // the line ends in a semicolon. PlaySound takes its name bare, whereas paths must be quoted. The
  // condition limit is tested with eleven comparisons, one over ten.
  const Case cases[] = {
      {"every command well formed",
       "SetUIActive(\"panel/plain\", true)\nSetUIImageEnable(\"panel/image\", false)\n"
       "ButtonInteraction(\"panel/button\", true)\nButtonInteractionAll(false)\nSetInvokeButton(\"panel/button\")\n"
       "SetText(\"panel/label\", \"Tap\")\nPlaySound(click)\nRandom(1, 3)\nMoveTo(\"panel/plain\", 1, 2, 3, 0.5)\n"
       "MoveToAnchorXY(\"panel/plain\", 1, 2, 0.2, true);\nMoveToAnchorY(\"panel/plain\", 300, 0.2)\n"
       "WaitButton(\"panel/button\")\nWaitInput\nWaitDelay(1.5)\nWaitUIPrefab(\"panel\")\n"
       "SetDialogText(\"panel/label\", \"You are level %v\",level)\nSetStep(2)\nSendTutorialStageClear\n"
       "Destroy(\"panel/plain\")\nloadScript(\"next\")\n",
       "", ""},
      {"a placed layout's nodes resolve, also under a node of the mode",
       "LoadUIPrefab(\"popup\")\nWaitButton(\"popup/ok\")\nLoadUIPrefab(\"popup\", \"panel/plain\")\n"
       "SetInvokeButton(\"panel/plain/popup/ok\")\n",
       "", ""},
      {"variables, conditions, blocks and jumps",
       "g_int seen = 1\nif(count>=1&&level<3||seen==name)\n{\nGOTO end\n}\ncount = count + 1\nend\n", "", ""},
      {"path no layout carries", "SetUIActive(\"panel/missing\", true)", "names \"panel/missing\", which no layout"},
      {"unquoted path", "Destroy(panel/plain)", "argument 1 is no quoted path"},
      {"button wait on a node without a button", "WaitButton(\"panel/label\")", "has no Button"},
      {"text set on a node without a label", "SetText(\"panel/plain\", \"Tap\")", "has no Label"},
      {"image switched on a node without one", "SetUIImageEnable(\"panel/button\", true)", "has no Image"},
      {"dialog into a node without a label", "SetDialogText(\"panel/image\", \"Hello\")", "has no Label"},
      {"dialog text without an i18n row", "SetDialogText(\"panel/label\", \"Goodbye\")", "\"Goodbye\" has no i18n row"},
      {"text key without an i18n row", "SetText(\"panel/label\", \"Nope\")", "\"Nope\" has no i18n row"},
      {"dialog text cut at a comma", "SetDialogText(\"panel/label\", \"Hel,lo\")", "cut at ( ) , or ;", "line 1"},
      {"blank before a dialog variable", "SetDialogText(\"panel/label\", \"You are level %v\", level)",
       "shows \" level\", which is no variable"},
      {"a dialog holding GOTO is a jump", "SetDialogText(\"panel/label\", \"GOTO\")", "holds GOTO"},
      {"jump to a missing label", "GOTO nowhere", "jumps to \"nowhere\""},
      {"carriage return", "WaitInput\r", "holds a carriage return"},
      {"misspelt command", "Waitinput", "\"Waitinput\" is no command word"},
      {"blank before an operator", "if(level >= 3)", "compares \"level \", which is no variable"},
      {"condition without a comparison", "if(level)", "without a comparison"},
      {"more than ten conditions",
       "if(count==1||count==1||count==1||count==1||count==1||count==1||count==1||count==1||count==1||count==1||"
       "count==1)",
       "more than ten conditions"},
      {"block never closed", "if(count==1)\n{\nWaitInput", "no later line closes", "line 2"},
      {"nested block", "if(count==1)\n{\nif(level==1)\n{\nWaitInput\n}\n}", "holds a nested block", "line 2"},
      {"loop flag without the closing semicolon", "MoveToX(\"panel/plain\", 100, 0.5, true)", "loop flag that is not read"},
      {"move with no duration", "MoveToY(\"panel/plain\", 100)", "argument 3 is no number"},
      {"quoted sound", "PlaySound(\"click\")", "in quotes"},
      {"missing sound", "PlaySound(boom)", "Sounds/sfx/boom"},
      {"missing layout", "LoadUIPrefab(\"gone\")", "places layout ui/prefab/gone"},
      {"layout under a missing node", "LoadUIPrefab(\"popup\", \"panel/gone\")", "under \"panel/gone\""},
      {"missing script", "loadScript(\"later\")", "loads script/later"},
      {"step that is no integer", "SetStep(one)", "no integer"},
      {"assignment to no variable", "total = 3", "assigns to \"total\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pack for each case, so nothing written or placed for one script reaches the next.
    TutorialPack pack;
    std::vector<ContentProblem> problems = pack.check(c.script);
    if (c.expected.empty()) {
      EXPECT_TRUE(problems.empty()) << all(problems);
      continue;
    }
    // Exactly one, so a fault must not set off follow-on reports: the dialog "GOTO" has no i18n
    // row either, but is reported only as a jump. It also has to stop here on failure, since
    // problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << all(problems);
    EXPECT_EQ(problems[0].file, "script/t.txt");
    EXPECT_EQ(problems[0].row, c.row);
    // Matches a part of the message, which leaves the wording around it free to change.
    EXPECT_NE(problems[0].message.find(c.expected), std::string::npos) << problems[0].text();
  }
}

TEST(TutorialScriptCheck, ModeLayoutsAndGlobalsAreChecked) {
  TutorialPack pack;
  // WaitInput names no node, so the missing layout itself is the one thing left to report.
  std::vector<ContentProblem> problems = pack.check("WaitInput\n", {{"", "lobby"}});
  ASSERT_EQ(problems.size(), 1u) << all(problems);
  EXPECT_NE(problems[0].message.find("ui/prefab/lobby is missing"), std::string::npos);

  pack.folder.write("scriptdata/global.txt", "int a = 1\nfloat b = 2\nint c = two\nstring d = \"x\"\n");
  pack.folder.write("script/t.txt", "a = a + 1\n");
  engine::Resources res(pack.folder.root());
  problems.clear();
  for (ContentProblem& p : CheckTutorialScripts(res, pack.needs))
    if (p.file == "scriptdata/global.txt") problems.push_back(p);  // the scripts' mode is not in this pack
  ASSERT_EQ(problems.size(), 2u) << all(problems);
  EXPECT_EQ(problems[0].file, "scriptdata/global.txt");
  EXPECT_EQ(problems[0].row, "line 2");
  EXPECT_NE(problems[0].message.find("the game ignores it"), std::string::npos);
  EXPECT_EQ(problems[1].row, "line 3");
  EXPECT_NE(problems[1].message.find("no integer"), std::string::npos);

  // With no scripts at all the check must report that instead of passing with nothing examined.
  ContentFolder empty;
  engine::Resources none(empty.root());
  problems = CheckTutorialScripts(none, pack.needs);
  ASSERT_EQ(problems.size(), 1u) << all(problems);
  EXPECT_NE(problems[0].message.find("no tutorial script runs"), std::string::npos);
}

}  // namespace
