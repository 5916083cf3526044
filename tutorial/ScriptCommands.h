#pragma once
// The command words of tutorial scripts, acting on the UI tree, the sound, the variables and
// the server through a small host the owning mode fills.
//
//   TutorialHost host;
//   host.uiroot = [&] { return gm.uiroot.get(); };
//   host.requests = &requests;                     // C_TutorialNext / C_TutorialStageClear
//   ScriptEnv env = tutorialEnv(host, loadText, level);   // env.command runs these words
//
// Every lookup failure logs and passes the line, so a wrong path never stops a script. An
// empty host member does nothing (headless tests fill only what they check).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutorial/Script.h"

namespace engine {
class GameObject;
}

// What a script tells the server.
class ITutorialRequests {
 public:
  virtual ~ITutorialRequests() = default;
  virtual void TutorialNext(int32_t step) = 0;
  virtual void TutorialStageClear() = 0;
};

struct TutorialHost {
  std::function<engine::GameObject*()> uiroot;
  // "ui/prefab/" + name under the UI root, or under the node at parentPath when not empty.
  std::function<void(const std::string& name, const std::string& parentPath)> loadPrefab;
  std::function<std::string(const std::string&)> localize;
  std::function<void(const std::string&)> playSound;
  // The primary pointer went down this frame.
  std::function<bool()> pointerDown;
  // A random integer in [min, max).
  std::function<int32_t(int32_t, int32_t)> randomRange;
  std::function<void(int32_t)> setPlayerStep;
  ITutorialRequests* requests = nullptr;
};

// The arguments of a "SetDialogText" line: blank ones dropped, a quoted text cut by the
// separators joined back (without them), the last quoted one the text.
struct DialogArguments {
  std::string label;                  // the first argument, as written
  std::optional<std::string> text;    // the text argument, as written (quotes and all)
  std::vector<std::string> names;     // the variable names after it, as written
  bool joined = false;                // the text was cut at a separator, which is lost
};
DialogArguments dialogArguments(const std::vector<std::string>& tokens);

// Whether the word (leading blanks removed, exact case) is one of the command words.
bool isTutorialCommand(std::string_view word);

// Runs one command word; nothing when the word is no command.
std::optional<bool> runTutorialCommand(const TutorialHost& host, script& s, const std::string& word,
                                       const std::vector<std::string>& tokens);

// A script environment whose command table is runTutorialCommand over the host.
ScriptEnv tutorialEnv(TutorialHost host,
                      std::function<std::optional<std::string>(std::string_view)> loadText,
                      std::function<int32_t()> playerLevel);
