#pragma once
// The content check of the tutorial scripts: "scriptdata/global" and every file under
// "script/", read line by line with the interpreter's own token rules. Every command word
// gets the arguments it reads; every path resolves in the layouts of the script's mode (the
// stage HUD for the stage's step, the lobby's main layout and pages for the others) and the
// layouts the script itself places; buttons, labels, images and scroll views are where a
// command needs them; layouts, sounds, scripts, labels and dialog texts exist. The traps
// of the language are reported too: a GOTO inside another line, a carriage return, a
// separator inside a dialog text, a blank before a variable name or an operator, a loop flag
// that is not read, a block never closed, a word that is no command.
//
//   TutorialCheckNeeds needs{.hasText = ..., .soundReads = ...};
//   for (ContentProblem& p : CheckTutorialScripts(resources, needs)) ...

#include <functional>
#include <string>
#include <vector>

#include "core/tables/ContentProblem.h"

namespace engine {
class Resources;
}

struct TutorialCheckNeeds {
  std::function<bool(const std::string& key)> hasText;      // an i18n row
  std::function<bool(const std::string& name)> soundReads;  // "Sounds/sfx/" + name decodes
};

// A layout placed under the UI root ("ui/prefab/" + layout), or under the node at parent.
struct PlacedLayout {
  std::string parent;
  std::string layout;
};

// The step the stage runs; every other step is the lobby's (its main layout and its pages).
inline constexpr const char* kStageTutorialScript = "tutorial-1";
std::vector<PlacedLayout> stageTutorialLayouts();
std::vector<PlacedLayout> lobbyTutorialLayouts();

std::vector<ContentProblem> CheckTutorialScripts(engine::Resources& resources, const TutorialCheckNeeds& needs);

// One script's text against the layouts of its mode (the test's way in).
std::vector<ContentProblem> CheckTutorialScript(engine::Resources& resources, const TutorialCheckNeeds& needs,
                                                const std::string& name, const std::string& text,
                                                const std::vector<PlacedLayout>& context);
