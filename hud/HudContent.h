#pragma once
// What the stage HUD loads by name: every layout with each node path it looks up in it and
// the component it needs there, the sounds it plays and the icons it shows. The content
// checker reads these lists, so a layout edited without a node the HUD uses is a problem
// before it is a log line in a stage.
//
//   for (const HudNodeNeed& n : hudNodeNeeds()) check(n.layout, n.path, n.component);

#include <string>
#include <vector>

struct HudNodeNeed {
  std::string layout;     // below "ui/prefab/"
  std::string path;       // below the layout's root; empty: the root itself
  std::string component;  // "Image", "Label", "Button", "Animator", or empty for a plain node
};

const std::vector<HudNodeNeed>& hudNodeNeeds();
// Below "Sounds/sfx/".
const std::vector<std::string>& hudSounds();
// Sprites of the HUD's own sheet ("ui/icons/icon_outgame") and of the game icon sheet.
const std::vector<std::string>& hudSheetIcons();
const std::vector<std::string>& hudGameIcons();
