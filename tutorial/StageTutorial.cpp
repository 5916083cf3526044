/*
 * Plugs the game's tutorial script into the stage parts as a factory, and hands the script the
 * scene clock's deltaTime at each process call.
 */
#include "tutorial/StageTutorial.h"

#include "core/gamemanager.h"
#include "engine/core/Engine.h"

namespace {

class StageScript final : public IStageScript {
 public:
  StageScript(gamemanager& gm, std::unique_ptr<script> s) : manager_(&gm), script_(std::move(s)) {}

  void process() override {
    // With no manager or no engine the script still runs, but with a step of 0 seconds.
    gamemanager* g = manager_.get();
    engine::Engine* e = g ? engine::Engine::of(g->scene()) : nullptr;
    script_->process(e ? e->clock.deltaTime() : 0.0f);
  }

 private:
  engine::Handle<gamemanager> manager_;
  std::unique_ptr<script> script_;
};

}  // namespace

void useStageTutorial(StageParts& parts, gamemanager& gm, const engine::Input* input, ITutorialRequests* requests) {
  if (parts.makeScript) return;
  parts.makeScript = [&gm, input, requests](const std::string& name) -> std::unique_ptr<IStageScript> {
    return std::make_unique<StageScript>(gm, makeGameScript(gm, input, requests, name));
  };
}
