// Two engines alive at once, each with its own renderer, UI and audio: every component must
// reach the systems of its own engine, whichever engine was made last.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

std::shared_ptr<const AudioClip> beep() {
  return AudioClip::fromSamples("beep", 48000, 1, std::vector<float>(48000, 0.5f));
}

// One running game: a camera, a canvas named after the game with an image and a label, a
// sound, and the drain of its main-thread queue.
struct Game {
  explicit Game(const std::string& name)
      : eng({.resourcesRoot = "resources"}),
        renderer(backend),
        ui(std::make_unique<ui::UiSystem>(eng.scene)),
        audio(std::make_unique<AudioSystem>(eng, AudioSystem::Desc{.headless = true})) {
    ui::registerUiComponents(eng.scene.registry());
    eng.services.set(&renderer);
    ui->attachRenderer(renderer);
    backend.ResizeScreen(1080, 1920);
    eng.scene.CreateObject("drain")->AddComponent<MainThreadDrain>();
    GameObject* camGo = eng.scene.CreateObject("camera " + name);
    camGo->transform()->localPosition = {0, 0, -10};
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 960;
    GameObject* root = eng.scene.CreateObject(name);
    canvas = root->AddComponent<ui::Canvas>();
    canvas->setWorldCamera(camera);
    GameObject* picture = eng.scene.CreateObject("picture", root);
    ui::RectTransform::ensure(picture)->setSizeDelta({100, 100});
    picture->AddComponent<ui::Image>();
    GameObject* caption = eng.scene.CreateObject("caption", root);
    ui::RectTransform::ensure(caption)->setSizeDelta({400, 80});
    label = caption->AddComponent<ui::Label>();
    label->setText("Hi " + name);
    source = eng.scene.CreateObject("sound")->AddComponent<AudioSource>();
    source->clip = beep();
    eng.scene.addHook(FrameStage::Render, [this] { renderer.renderFrame(eng.scene.roots()); });
  }
  ~Game() {
    ui.reset();
    audio.reset();
    eng.services.set<Renderer>(nullptr);
  }

  void frame() {
    backend.ClearRecords();
    eng.runFrames(1, 0.25f);
  }
  // The canvas draws its image and its label: two runs of one mesh.
  std::vector<std::string> drawnMeshes() const {
    std::vector<std::string> out;
    for (const RecordedDraw& d : backend.draws()) out.push_back(d.meshName);
    return out;
  }

  NullBackend backend;
  Engine eng;
  Renderer renderer;
  std::unique_ptr<ui::UiSystem> ui;
  std::unique_ptr<AudioSystem> audio;
  ui::Canvas* canvas = nullptr;
  ui::Label* label = nullptr;
  AudioSource* source = nullptr;
};

TEST(TwoEngines, EachDrainsDrawsAndPlaysOnlyItsOwn) {
  Game a("A");
  Game b("B");  // the newer one: what a process-wide "current" would answer
  int ranA = 0, ranB = 0;
  a.eng.mainThread.Post([&] { ++ranA; });
  b.eng.mainThread.Post([&] { ++ranB; });

  a.frame();
  EXPECT_EQ(ranA, 1);
  EXPECT_EQ(ranB, 0) << "the older engine's drain ran the newer one's queue";
  b.frame();
  EXPECT_EQ(ranA, 1);
  EXPECT_EQ(ranB, 1);

  EXPECT_EQ(a.drawnMeshes(), (std::vector<std::string>{"UI A", "UI A"}));
  EXPECT_EQ(b.drawnMeshes(), (std::vector<std::string>{"UI B", "UI B"}));
  EXPECT_EQ(a.ui->activeCanvases(), std::vector<ui::Canvas*>{a.canvas});
  EXPECT_EQ(b.ui->activeCanvases(), std::vector<ui::Canvas*>{b.canvas});
  // Each label is laid out with the glyphs of its own engine's fonts.
  EXPECT_EQ(a.label->mainTexture(), std::shared_ptr<Texture>(a.ui->fonts().atlas().texture()));
  EXPECT_EQ(b.label->mainTexture(), std::shared_ptr<Texture>(b.ui->fonts().atlas().texture()));
  EXPECT_FALSE(a.label->layout().quads.empty());

  // An input field takes the focus in its own engine's event system.
  auto* field = a.eng.scene.CreateObject("nickname", a.canvas->gameObject())->AddComponent<ui::InputField>();
  field->ActivateInputField();
  EXPECT_EQ(a.ui->events().selected(), field->gameObject());
  EXPECT_EQ(b.ui->events().selected(), nullptr);

  a.source->Play();
  EXPECT_EQ(a.audio->mixer().voiceCount(), 1);
  EXPECT_EQ(b.audio->mixer().voiceCount(), 0);
  EXPECT_TRUE(a.source->isPlaying());
  EXPECT_FALSE(b.source->isPlaying());
  b.source->Stop();  // stops nothing of the other game's
  EXPECT_TRUE(a.source->isPlaying());
}

TEST(TwoEngines, ALayoutIsLocalizedByTheUiOfTheSceneItJoins) {
  Game a("A");
  Game b("B");
  a.ui->localize = [](const std::string& key) { return "a:" + key; };
  b.ui->localize = [](const std::string& key) { return "b:" + key; };
  Template layout(Json::parse(R"({"name": "button", "components": [
                       {"type": "RectTransform"}, {"type": "Label", "text": "Play"}]})"),
                  &a.eng.resources);
  GameObject* copy =
      ui::instantiateLayout(layout, a.eng.scene, a.canvas->gameObject(), ui::LayoutPlacement::KeepAnchors);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetComponent<ui::Label>(), nullptr);
  EXPECT_EQ(copy->GetComponent<ui::Label>()->text(), "a:Play");
}

// Shutdown may end the UI and audio systems before or after their engine; neither may touch
// what has gone (the sanitizer tree sees it when one does).
TEST(TwoEngines, SystemsEndBeforeOrAfterTheirEngine) {
  struct Case {
    const char* name;
    bool uiFirst, audioFirst;  // ended before the engine
  };
  const Case cases[] = {{"both before", true, true},
                        {"both after", false, false},
                        {"ui before, audio after", true, false},
                        {"audio before, ui after", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NullBackend backend;
    auto renderer = std::make_unique<Renderer>(backend);
    auto eng = std::make_unique<Engine>(Engine::Desc{.resourcesRoot = "resources"});
    Game other("other");  // a second engine alive throughout, untouched by the first's shutdown
    auto ui = std::make_unique<ui::UiSystem>(eng->scene);
    auto audio = std::make_unique<AudioSystem>(*eng, AudioSystem::Desc{.headless = true});
    ui->attachRenderer(*renderer);
    GameObject* root = eng->scene.CreateObject("screen");
    root->AddComponent<ui::Canvas>();
    auto* label = eng->scene.CreateObject("caption", root)->AddComponent<ui::Label>();
    label->setText("Bye");
    auto* source = eng->scene.CreateObject("sound")->AddComponent<AudioSource>();
    source->clip = beep();
    source->Play();
    eng->runFrames(1, 0.25f);

    if (c.uiFirst) ui.reset();
    if (c.audioFirst) audio.reset();
    if (c.uiFirst || c.audioFirst) {
      // The engine runs on without them: their hooks and registrations are gone.
      EXPECT_EQ(ui::UiSystem::of(eng->scene) != nullptr, !c.uiFirst);
      EXPECT_EQ(AudioSystem::of(eng->scene) != nullptr, !c.audioFirst);
      LogCapture log;
      source->Play();
      root->SetActive(false);
      root->SetActive(true);
      eng->runFrames(2, 0.25f);
      if (c.audioFirst) {
        EXPECT_TRUE(log.contains("has no audio system"));
      }
    }
    eng.reset();
    if (audio) {
      LogCapture log;
      EXPECT_FALSE(audio->loadClip("Sounds/none"));
      EXPECT_TRUE(log.contains("no engine"));
    }
    ui.reset();
    audio.reset();
    renderer.reset();

    other.frame();
    EXPECT_EQ(other.drawnMeshes(), (std::vector<std::string>{"UI other", "UI other"}));
  }
}

}  // namespace
}  // namespace engine
