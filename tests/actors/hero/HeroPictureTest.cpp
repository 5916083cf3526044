// The hero in stage 1's looks: its skeleton with the worn weapon, the hit-point bar over it
// and the fog ring around its sight, the pet beside it, three gems and a green skill box on
// the ground, all drawn through the actors' own frames from the shipped content under the
// stage's orthographic camera, and compared with tests/actors/hero/references/. A missing
// reference, or UPDATE_REFERENCES=1, writes the picture there and fails, so it is looked at
// before it is committed.

#include <gtest/gtest.h>

#include "actors/Pet.h"
#include "actors/PetSpineAnimator.h"
#include "actors/Player.h"
#include "actors/bolt.h"
#include "actors/skillbox.h"
#include "core/tables/SpriteSheet.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "render/SequenceAnimation.h"
#include "render/SpineAnimator.h"
#include "stage/CameraParent.h"
#include "stage/SessionPickups.h"
#include "stage/meshmodel.h"
#include "tests/actors/FakeActorStage.h"
#include "tests/actors/FakePickupStage.h"
#include "tests/actors/FakePlayerStage.h"
#include "tests/render/gl/BatchPictureFixture.h"
#include "tests/support/ScreenCheck.h"

namespace {

using namespace engine;

// Rows draw with the shipped skeletons.
struct HeroStage : actortest::FakeActorStage {
  Engine* eng = nullptr;
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo& row, std::string_view,
                                              Direction) override {
    auto spine = std::make_unique<SpineAnimator>(*eng);
    spine->loadAnimations(0, "Character/" + row.FileName, nullptr, false);
    return spine;
  }
};

// The player's stage: the shipped weapon sheet, the rig's fog ring and the "hpbar" layout
// filled and placed as the session does.
struct HeroLinks : actortest::FakePlayerStage {
  CameraParent* rig = nullptr;
  GameObject* bar = nullptr;
  GameObject* makeFogRing(float radius) override {
    FakePlayerStage::makeFogRing(radius);
    rig->RefreshWorldCorners();
    return rig->GenerateCircle(radius);
  }
  void showHpBar(float hpFill, float coolFill, Vector3 at) override {
    FakePlayerStage::showHpBar(hpFill, coolFill, at);
    for (auto [child, fill] : {std::pair{"hp", hpFill}, std::pair{"cooltime", coolFill}}) {
      GameObject* node = bar->Find(child);
      node->GetComponent<ui::Image>()->setFillAmount(fill);
    }
    bar->transform()->setPosition(at);
  }
};

struct PetSkeletons : IPetStage {
  Engine* eng = nullptr;
  PetRenderer makeSkeleton(const std::string& file) override {
    auto r = std::make_unique<PetSpineAnimator>(*eng, file);
    PetSkeleton* face = r.get();
    return PetRenderer{std::move(r), face};
  }
  int32_t rollBolt() override { return 0; }
  void dropBolt(int32_t, Vector3) override {}
};

// Gems through one clip file per kind, as the session draws them; the box through its mesh.
struct GroundPickups : actortest::FakePickupStage {
  Engine* eng = nullptr;
  meshmodel* models = nullptr;
  std::map<std::string, std::unique_ptr<SequenceAnimation>, std::less<>> clips;
  MaterialPropertyBlock block;
  void drawSprite(std::string_view file, Vector3 at, float scale) override {
    auto it = clips.find(file);
    if (it == clips.end()) {
      auto clip = std::make_unique<SequenceAnimation>();
      clip->Load(file, LoadMaterial(eng->resources, "materials/SpriteItem"), false);
      it = clips.emplace(std::string(file), std::move(clip)).first;
    }
    it->second->position = at;
    it->second->scaleX = it->second->scaleY = scale;
    it->second->sampleanimation(0.0f, Direction::R, "idle", {1, 1, 1, 1, 0, 0, 0, 0}, 0);
  }
  void drawItemBox(Vector3 at, Color color) override {
    EXPECT_TRUE(SessionPickups::queueItemBox(models->GetMesh("itembox"), at, color, block));
  }
};

class HeroPictures : public batch_pictures::BatchPictures {
 protected:
  HeroPictures() : uis(eng.scene), models(eng.resources) {
    SequenceAnimation::clearView();
    ui::registerUiComponents(eng.scene.registry());
    uis.setScreenSize(256, 256);
    uis.attachRenderer(renderer);
  }
  ~HeroPictures() override {
    uis.detachRenderer();
    SequenceAnimation::clearView();
  }

  ui::UiSystem uis;
  meshmodel models;
};

TEST_F(HeroPictures, TheHeroWithItsWeaponBarAndFogThePetGemsAndASkillBox) {
  models.LoadAndCache("meshes/itembox", 2.0f);
  ASSERT_TRUE(models.GetMesh("itembox"));

  // The stage's rig: the camera 20 up and 20 behind, looking down at 45 degrees.
  GameObject* rigObject = eng.scene.CreateObject("CameraParent");
  GameObject* camObject = eng.scene.CreateObject("Main Camera", rigObject);
  camObject->transform()->localPosition = {0, 20, -20};
  camObject->transform()->setLocalEulerAngles({45, 0, 0});
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 2.2f;
  cam->backgroundColor = Color(0.1f, 0.1f, 0.15f);
  auto* rig = rigObject->AddComponent<CameraParent>();
  rig->mainCamera = Handle<Camera>(cam);
  AddGround(30);
  AddSun({50, -30, 0});

  // The screens' canvas in front of the camera, with the stage's "hud" node over it.
  GameObject* uiroot = eng.scene.CreateObject("uiroot");
  uiroot->layer = Layers::UI;
  auto* canvas = uiroot->AddComponent<ui::Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->setWorldCamera(cam);
  GameObject* hud = eng.scene.CreateObject("hud", uiroot);
  hud->layer = Layers::UI;
  ui::RectTransform::ensure(hud)->stretchToParent();
  GameObject* bar =
      ui::loadLayout(eng.resources, eng.scene, "ui/prefab/hpbar", hud, ui::LayoutPlacement::KeepAnchors);
  ASSERT_TRUE(bar);

  HeroStage stage;
  stage.eng = &eng;
  stage.addRow(1000).FileName = "hero";
  stage.rows[1000].Pelvis = 0.5f;
  stage.addRow(1100).FileName = "pet";
  HeroLinks links;
  links.rig = rig;
  links.bar = bar;
  links.fog = 1.6f;
  links.mainCamera = camObject->transform()->position();
  std::vector<std::string> problems;
  SpriteSheet sheet =
      SpriteSheet::fromJson(*eng.resources.loadJson("weapon/weapons"), "weapon/weapons", &problems);
  for (const SpriteInfo& s : sheet.sprites) links.weaponSprites[s.name] = s;
  links.addItem(10002, {1}, {5}).FileName = "weapon_shotgun";
  links.worn[EParts::Weapon] = {10002, 0, 1};

  Player hero;
  hero.attach(stage);
  hero.link(links);
  ASSERT_TRUE(hero.init(Point(128, 128), 1000, "idle", Direction::R));
  hero.position = Vector3(0, 0, 0);
  hero.hp = hero.maxhp * 0.6f;  // a bar two-thirds full shows both of its fills
  stage.hero = hero.handle();
  links.camera = hero.position;
  ASSERT_TRUE(hero.fog);

  PetSkeletons petLinks;
  petLinks.eng = &eng;
  Pet pet;
  pet.attach(stage);
  pet.link(petLinks);
  ASSERT_TRUE(pet.init(Vector3(-0.9f, 0, 0.3f), 1100, "idle", Direction::R));

  GroundPickups ground;
  ground.eng = &eng;
  ground.models = &models;
  ground.hero = &hero;
  std::vector<std::unique_ptr<ingameobject>> pickups;
  for (auto [kind, x, z] :
       {std::tuple{1, 0.9f, -0.9f}, std::tuple{2, 1.7f, -0.7f}, std::tuple{3, -1.2f, -0.9f}}) {
    auto gem = std::make_unique<bolt>(ground);
    ASSERT_TRUE(gem->init(kind, Vector3(x, 0, z)));
    pickups.push_back(std::move(gem));
  }
  auto box = std::make_unique<skillbox>(ground);
  box->init(0, Vector3(1.5f, 0, 0.3f));
  pickups.push_back(std::move(box));

  for (int frame = 0; frame < 40; ++frame) {
    Frame([&] {
      hero.process(1.0f / 60.0f);
      pet.process(1.0f / 60.0f);
      rigObject->transform()->setPosition(links.camera);
      rig->RefreshWorldCorners();
      for (size_t i = 0; i < 4; ++i) ground.corners[i] = rig->worldCorners[i];
      for (auto& p : pickups) p->process(1.0f / 60.0f);
      uis.Rebuild();
    });
    eng.scene.frame();
  }
  for (auto& p : pickups) EXPECT_FALSE(p->beRelease);  // all of them still lie on the ground
  EXPECT_TRUE(links.FakePlayerStage::bar.has_value());
  EXPECT_TRUE(test_support::ScreenMatches(batch_pictures::Device().backend(), "tests/actors/hero/references",
                                          "hero_pet_pickups"));
  hero.Release();
  pet.Release();
}

}  // namespace
