// A boss in its ring of barricades with monsters, an elite and an item box, drawn from the
// shipped skeleton, sprite clips and mesh models through the actors' own frames, and compared
// with tests/actors/arena/references/. A missing reference, or UPDATE_REFERENCES=1, writes
// the picture there and fails, so it is looked at before it is committed.

#include <gtest/gtest.h>

#include "actors/BaseMonster.h"
#include "actors/Boss.h"
#include "actors/EliteBoss.h"
#include "actors/barricade.h"
#include "actors/itembox.h"
#include "render/Avarta.h"
#include "render/SpineAnimator.h"
#include "stage/meshmodel.h"
#include "tests/actors/FakeMonsterStage.h"
#include "tests/render/gl/BatchPictureFixture.h"
#include "tests/support/ScreenCheck.h"

namespace {

using namespace engine;

// The shipped renderers and mesh models behind the fake stage.
struct ArenaStage : actortest::FakeMonsterStage {
  Engine* eng = nullptr;
  meshmodel* models = nullptr;
  Avarta::Cache cache;
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo& row, std::string_view action,
                                              Direction facing) override {
    if (row.resourceType == SOTable::CharacterInfo::eResourceType::spine) {
      auto spine = std::make_unique<SpineAnimator>(*eng);
      spine->loadAnimations(0, "Character/" + row.FileName, nullptr, false);
      return spine;
    }
    return Avarta::fromCache(cache, row.FileName, nullptr, action, facing);
  }
  const MeshData* GetMesh(std::string_view name) override { return models->GetMesh(name); }
};

class ArenaPictures : public batch_pictures::BatchPictures {
 protected:
  ArenaPictures() : models(eng.resources) { SequenceAnimation::clearView(); }
  ~ArenaPictures() override { SequenceAnimation::clearView(); }

  SOTable::CharacterInfo& row(int32_t id, const char* file, float scale, bool spine = false) {
    SOTable::CharacterInfo& r = stage.addRow(id, 0.0f);
    r.FileName = file;
    r.Scale = scale;
    r.basecolor = {1.0f, 1.0f, 1.0f};
    r.resourceType = spine ? SOTable::CharacterInfo::eResourceType::spine
                           : SOTable::CharacterInfo::eResourceType::sequence;
    return r;
  }

  meshmodel models;
  ArenaStage stage;
};

// The mech boss stands in the middle; a ring of barricades around it; two zombies and a slime
// in front, the brute elite to the left and a yellow item box to the right.
TEST_F(ArenaPictures, ABossInItsArenaWithMonstersAnEliteAndAnItemBox) {
  models.LoadAndCache("meshes/barricade", 1.0f);
  models.LoadAndCache("meshes/itembox", 2.0f);
  stage.eng = &eng;
  stage.models = &models;
  row(3001, "boss_mech", 1.2f, true).baseangle = 0.0f;
  row(2001, "monster_zombie", 1.0f);
  row(2000, "monster_slime", 1.0f);
  row(2505, "elite_brute", 1.4f);

  MakeCamera({0, 9.0f, -11.0f}, {38, 0, 0});
  AddGround(30);
  AddSun({50, -30, 0});

  std::vector<std::unique_ptr<Actor>> actors;
  auto boss = std::make_unique<Boss>();
  boss->attach(stage);
  ASSERT_TRUE(boss->init(Vector3(0, 0, 0.5f), 3001, "appear", Direction::L));
  boss->setAction("idle");
  actors.push_back(std::move(boss));
  for (auto [id, x, z] : {std::tuple{2001, -1.6f, -1.6f}, std::tuple{2000, 0.0f, -2.0f}, std::tuple{2001, 1.6f, -1.6f}}) {
    auto m = std::make_unique<BaseMonster>();
    m->attach(stage);
    ASSERT_TRUE(m->init(Vector3(x, 0, z), id, "idle", Direction::R));
    actors.push_back(std::move(m));
  }
  auto elite = std::make_unique<EliteBoss>();
  elite->attach(stage);
  ASSERT_TRUE(elite->init(Vector3(-2.6f, 0, 0.6f), 2505, "idle", Direction::R));
  actors.push_back(std::move(elite));
  auto box = std::make_unique<itembox>();
  box->attach(stage);
  box->init(Vector3(2.6f, 0, 0.2f), 0);
  actors.push_back(std::move(box));
  // The ring: 9 by 7 cells of 0.8 around the boss.
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 6; ++j) {
      if (i != 0 && i != 8 && j != 0 && j != 6) continue;
      auto wall = std::make_unique<barricade>();
      wall->attach(stage);
      wall->init(0, Vector3(-3.2f + 0.8f * static_cast<float>(i), 0.01f, -2.9f + 0.8f * static_cast<float>(j)));
      ASSERT_NE(wall->mesh, nullptr);
      actors.push_back(std::move(wall));
    }
  }
  for (int frame = 0; frame < 3; ++frame) {
    Frame([&] {
      for (auto& a : actors) a->process(1.0f / 60.0f);
    });
  }
  EXPECT_TRUE(test_support::ScreenMatches(batch_pictures::Device().backend(), "tests/actors/arena/references",
                                          "boss_arena"));
}

}  // namespace
