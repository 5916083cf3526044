#pragma once
// What the lobby loads by name: every layout with each node path its code looks up there
// and the component it needs, the clips, the sounds it plays and the icons it shows. The
// content checker reads these lists, so a layout edited without a node the lobby uses is a
// problem before it is a log line in the lobby.
//
//   for (const LobbyNodeNeed& n : lobbyNodeNeeds()) check(n.layout, n.path, n.component);

#include <string>
#include <vector>

struct LobbyNodeNeed {
  std::string layout;     // below "ui/prefab/"
  std::string path;       // below the layout's root; empty: the root itself
  std::string component;  // "Image", "Label", "Button", ... or empty for a plain node
};

const std::vector<LobbyNodeNeed>& lobbyNodeNeeds();
// Below "ui/Animations/".
const std::vector<std::string>& lobbyClips();
// Below "Sounds/sfx/" (the one-shots the lobby plays by name) and "Sounds/BGM/".
const std::vector<std::string>& lobbySounds();
const std::vector<std::string>& lobbyMusic();
// Sprites of the lobby's dictionary ("ui/icons/icon_outgame" and "ui/icons/icon_stage").
const std::vector<std::string>& lobbyIcons();
