/*
 * Ties the tutorial interpreter to the running game. gameTutorialHost wraps the manager, the
 * pointer and the message sender in closures that script commands call, and makeGameScript adds a
 * text loader and a level reader, builds the script over them and loads it. Closures reach the
 * manager through a handle they ask anew at each call, with a fallback when it gives null.
 */
#include "tutorial/GameTutorial.h"

#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Input.h"
#include "net/NetworkManager.h"
#include "net/messages/TutorialMessages.h"

void NetworkTutorialRequests::TutorialNext(int32_t step) {
  C_TutorialNext request;
  // The step number travels in the field named isNewUser.
  request.isNewUser = step;
  network_.Send(request);
}

void NetworkTutorialRequests::TutorialStageClear() { network_.Send(C_TutorialStageClear{}); }

TutorialHost gameTutorialHost(gamemanager& gm, const engine::Input* input, ITutorialRequests* requests) {
  engine::Handle<gamemanager> manager(&gm);
  TutorialHost host;
  host.uiroot = [manager]() -> engine::GameObject* {
    gamemanager* g = manager.get();
    return g ? g->uiroot.get() : nullptr;
  };
  host.loadPrefab = [manager](const std::string& name, const std::string& parent) {
    gamemanager* g = manager.get();
    if (!g) return;
    // An empty parent means the call without one; only the load under a named parent has its
    // result checked here.
    if (parent.empty())
      g->uiutil().LoadPrefab(name);
    else if (!g->uiutil().LoadPrefab(name, parent))
      engine::log::warning("LoadUIPrefab: no layout \"", name, "\" under \"", parent, "\"");
  };
  host.localize = [manager](const std::string& key) {
    gamemanager* g = manager.get();
    return g ? ExtensionMethod::Localize(g->scene(), key) : key;
  };
  host.playSound = [manager](const std::string& name) {
    gamemanager* g = manager.get();
    if (!g) return;
    // Without a main camera the sound plays at the origin.
    const engine::GameObject* cam = g->mainCamera.get();
    g->PlayOneShot(name, cam ? cam->transform()->position() : engine::Vector3::zero(), 1.0f);
  };
  host.pointerDown = [input] { return input && input->pointerDown; };
  host.randomRange = [manager](int32_t lo, int32_t hi) {
    gamemanager* g = manager.get();
    // With no engine to ask, the low end comes back, so the caller still gets a number inside its
    // range.
    engine::Engine* e = g ? engine::Engine::of(g->scene()) : nullptr;
    return e ? e->random.Range(lo, hi) : lo;
  };
  host.setPlayerStep = [manager](int32_t step) {
    if (gamemanager* g = manager.get()) g->playerStep = step;
  };
  host.requests = requests;
  return host;
}

std::unique_ptr<script> makeGameScript(gamemanager& gm, const engine::Input* input, ITutorialRequests* requests,
                                       const std::string& name) {
  engine::Handle<gamemanager> manager(&gm);
  auto loadText = [manager](std::string_view path) -> std::optional<std::string> {
    gamemanager* g = manager.get();
    engine::Engine* e = g ? engine::Engine::of(g->scene()) : nullptr;
    if (!e) return std::nullopt;
    return e->resources.loadText(path);
  };
  auto level = [manager] {
    gamemanager* g = manager.get();
    // Level 1 is used while there is no playerinfo.
    return g && g->playerinfo ? g->playerinfo->Level() : 1;
  };
  auto s = std::make_unique<script>(tutorialEnv(gameTutorialHost(gm, input, requests), loadText, level));
  // A failed load still returns a script; it has no lines, so process logs that and runs nothing.
  s->loadscript(name);
  return s;
}
