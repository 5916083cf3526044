// Feeds arbitrary text to the tutorial script interpreter: the part before the first NUL byte
// is the globals file, the rest the script, run for a bounded number of frames with the
// command table over a small UI tree. No line may read past its tokens, loop for good within
// a frame, or divide by zero.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/ScriptCommands.h"

namespace {

struct NoRequests final : ITutorialRequests {
  void TutorialNext(int32_t) override {}
  void TutorialStageClear() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\0');
  const std::string globals(input.substr(0, cut));
  const std::string text(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));

  engine::Clock clock;
  engine::Scene scene(clock);
  engine::GameObject* root = scene.CreateObject("uiroot");
  engine::GameObject* panel = scene.CreateObject("panel", root);
  engine::ui::RectTransform::ensure(panel);
  scene.CreateObject("button", panel)->AddComponent<engine::ui::Button>();
  scene.CreateObject("label", panel)->AddComponent<engine::ui::Label>();

  NoRequests requests;
  int frame = 0;
  TutorialHost host;
  host.uiroot = [root] { return root; };
  host.pointerDown = [&frame] { return frame % 3 == 0; };
  host.randomRange = [](int32_t lo, int32_t) { return lo; };
  host.setPlayerStep = [](int32_t) {};
  host.requests = &requests;
  auto load = [&](std::string_view path) -> std::optional<std::string> {
    if (path == "scriptdata/global") return globals;
    if (path.starts_with("script/")) return text;
    return std::nullopt;
  };
  script s(tutorialEnv(host, load, [] { return 3; }));
  s.loadscript("fuzz");
  for (frame = 0; frame < 64; ++frame) s.process(1.0f / 60);
  return 0;
}
