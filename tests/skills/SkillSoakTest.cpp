// Every shipped skill firing for ten simulated minutes at 60 frames a second: the hero holds
// every player and pet skill at its top level, monsters ring it with theirs, and the hero's
// items make their fields (radiation, slowing, the flame trail, the waves of enemy shots'
// hits). The projectile classes that are not built yet stand in as shots that hit, blast and
// heal through the shared rules, so the pool, the timed returns and the registry all turn
// over. Nothing may crash or leak (the sanitizer tree runs it too), the pool and the scene
// stay bounded, and every area class is made and released.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "actors/skill.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleRenderHook.h"
#include "skills/EffectPool.h"
#include "skills/ProjectileFactory.h"
#include "skills/SkillScriptCompiler.h"
#include "skills/SkillScriptRunner.h"
#include "skills/SkillStats.h"
#include "skills/projectile.h"
#include "stage/ItemOptionIds.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"
#include "tests/support/SourceRoot.h"

namespace {

using engine::Vector3;

// A stand-in for a class not built yet: a pooled visual that flies, hits the first foe it
// touches with the weapon extras and a blast, and ends there or at its lifetime.
struct StandInShot : projectile {
  StandInShot() { filename = "hit"; }
  void process(float delta) override {
    Actor* own = owner.get();
    SkillStage* s = stage();
    if (own && s) {
      float m = 1.0f;
      bool hit = false;
      s->collisioncheckall(own, position, std::max(range, 0.3f), [&](Actor& foe) {
        if (hit) return;
        hit = true;
        m = behindBonus(foe, m);
        damage(foe, m, skill::commonFx[0]);
        standardKnockback(foe);
        OnHitActor(foe);
        Explosion(position, m);
      });
      if (hit && !piercesAfterHit()) return release();
    }
    setPosition(position + direction * std::max(speed, 1.0f) * delta);
    time += delta;
    if (time >= std::max(lifetime, 0.5f) || isOutsideView()) release();
  }
};

// The soak's stage: the hero is the player who owns the option fields.
struct SoakStage : skilltest::TestSkills {
  using TestSkills::TestSkills;
  Actor* hero = nullptr;
  Actor* player() override { return hero; }
};

// The area and aura classes, made by scripts, by bottles and by the option fields' creators.
const char* const kAreaClasses[] = {"mortar", "bombpager", "poisonbottle", "poisonbottleground", "venombottle",
                                    "venombottleground", "prometheusfirearena", "buringswordfirearena",
                                    "rockethammerground", "nuclearField", "shose", "sign", "bladesign", "wrench",
                                    "dummyprojectile", "gravityfield", "electrostaticfield"};

TEST(SkillSoak, EveryShippedSkillFiresForTenMinutesWithinBounds) {
  const std::filesystem::path resources = test_support::SourceRoot() / "resources";
  engine::Engine eng({.resourcesRoot = resources});
  engine::registerParticleComponents(eng.scene.registry());
  SkillScriptCompiler compiler;
  datamanager data(eng.resources, &compiler);
  data.load();
  EffectPool* pool = eng.scene.CreateObject("app")->AddComponent<EffectPool>();

  UnitManager units(7);
  units.viewCorners = {Vector3(-8, 0, 8), Vector3(8, 0, 8), Vector3(8, 0, -8), Vector3(-8, 0, -8)};
  SoakStage stage(units, &eng.scene);
  for (const auto& [id, row] : data.skills.all()) stage.rows[id] = *row;
  stage.scripts = data.skillscripts;
  stage.options = {{ItemOption::Explosion, {0.8f, 0, 0}},
                   {ItemOption::HealOnHit, {0.05f, 0, 0}},
                   {ItemOption::BehindBonus, {1.5f, 0, 0}},
                   {ItemOption::Bleeding, {1.0f, 0.25f, 0.01f}},
                   {ItemOption::Pierce, {1, 0, 0}},
                   {ItemOption::ShotWave, {1.5f, 0.5f, 0}},
                   {ItemOption::FieldDamage, {0.2f, 0, 0}},
                   {ItemOption::FieldSpeed, {2.0f, 0.2f, 0}},
                   {ItemOption::FlameShoes, {2.0f, 0.5f, 0.2f}}};
  ProjectileFactory factory;
  for (std::string_view name : ProjectileFactory::classNames()) {
    const std::type_info* cls = nullptr;
    if (factory.classOf(name, cls) == ProjectileFactory::Kind::NotBuilt)
      factory.add(std::string(name), [] { return std::make_unique<StandInShot>(); }, &typeid(StandInShot));
  }
  SkillScriptRunner runner(stage, factory);
  SkillStats stats(stage);
  skill::services() = {.table = &data.skills, .runner = &runner, .stats = &stats, .Pool = pool};

  auto hero = std::make_unique<skilltest::TestHero>();
  hero->hp = hero->maxhp = 1e6f;
  hero->radius = 0.4f;
  skilltest::TestHero& player = static_cast<skilltest::TestHero&>(units.insertActor(std::move(hero)));
  stage.hero = &player;
  // The fields the hero's equipment makes at the start: radiation, a slowing zone, the trail.
  stage.createField({"RadiationFields", player.position, 1.5f, 0.3f, -1.0f, 17, 0.0f});
  stage.createField({"Slowzone", player.position, 2.0f, 0.3f, -1.0f, 18, 0.0f});
  stage.createField({"ShoesOfHephaestus_trail_line", player.position, 0.0f, 0.0f, -1.0f, 0, 0.0f});
  std::vector<std::unique_ptr<skill>> heroSlots;
  std::vector<int32_t> monsterSkills;
  for (const auto& [id, row] : data.skills.all()) {
    if (row->skillType != SOTable::SkillInfo::eType::Active) continue;
    if (row->owner == SOTable::SkillInfo::eOwnerType::monster) {
      monsterSkills.push_back(id);
    } else {
      heroSlots.push_back(std::make_unique<skill>(id, static_cast<int32_t>(row->cooltime.size())));
      heroSlots.back()->isWeponSkill = heroSlots.size() == 1;
    }
  }
  ASSERT_FALSE(heroSlots.empty());
  ASSERT_FALSE(monsterSkills.empty());
  struct Monster {
    stagetest::TestActor* actor;
    std::vector<std::unique_ptr<skill>> slots;
  };
  std::vector<Monster> monsters;
  for (int k = 0; k < 8; ++k) {
    float a = static_cast<float>(k) * 0.785398f;
    auto& m = stagetest::addActor(units, Team::TEAM_B, {3 * std::cos(a), 0, 3 * std::sin(a)}, 1e5f, 0.4f);
    Monster entry{&m, {}};
    for (int32_t id : monsterSkills) entry.slots.push_back(std::make_unique<skill>(id, 1));
    monsters.push_back(std::move(entry));
  }

  const float dt = 1.0f / 60.0f;
  const int frames = 10 * 60 * 60;
  // One handle per class seen in the list.
  std::map<std::type_index, UnitHandle<projectile>> made;
  size_t mostShots = 0;
  size_t mostRoots = 0;
  engine::Log::setEnabled(false);  // a soak's traces say nothing new
  for (int f = 0; f < frames; ++f) {
    // The hero's side: last to first, a fresh slot per cycle, the old one finishing its script.
    for (size_t k = heroSlots.size(); k-- > 0;) {
      skill& s = *heroSlots[k];
      s.process(player, dt, true);
      if (s.currentCastTime >= s.castTime() && !s.isEnd) {
        s.isEnd = true;
        auto fresh = std::make_unique<skill>(s.id, s.level);
        fresh->isWeponSkill = s.isWeponSkill;
        fresh->scriptFilename = s.scriptFilename;
        fresh->processCount = s.processCount;
        std::unique_ptr<skill> old = std::move(heroSlots[k]);
        heroSlots[k] = std::move(fresh);
        heroSlots.push_back(std::move(old));
        player.AttackChecker = true;
      }
      if (k < heroSlots.size() && heroSlots[k]->isEnd && heroSlots[k]->isEnough())
        heroSlots.erase(heroSlots.begin() + static_cast<std::ptrdiff_t>(k));
    }
    for (Monster& m : monsters) {
      if (m.slots.front()->process(*m.actor, dt, false))
        std::rotate(m.slots.begin(), m.slots.begin() + 1, m.slots.end());
    }
    // The hero walks a circle, so the flame trail keeps laying flames.
    player.position = Vector3(std::cos(f * 0.01f), 0.0f, std::sin(f * 0.01f));
    units.ProcessActor(dt);
    eng.runFrame(dt);
    for (size_t k = 0; k < units.projectiles().size(); ++k) {
      const projectile& p = units.projectiles()[k];
      made.try_emplace(std::type_index(typeid(p)), p.handle());
    }
    if (f % 60 == 0) {
      for (Monster& m : monsters) {
        m.actor->hp = m.actor->maxhp;
        m.actor->abnormals.clear();
        m.actor->setAction("idle");
      }
      player.hp = player.maxhp;
    }
    mostShots = std::max(mostShots, units.projectiles().size());
    mostRoots = std::max(mostRoots, eng.scene.roots().size());
  }
  engine::Log::setEnabled(true);

  EXPECT_GE(heroSlots.front()->processCount, 600) << "every slot kept cycling";
  EXPECT_GT(mostShots, 0u);
  EXPECT_LT(mostShots, 400u);
  EXPECT_LT(mostRoots, 1500u);
  EXPECT_LE(heroSlots.size(), 4 * data.skills.all().size());
  for (std::string_view name : skill::commonFx) {
    SCOPED_TRACE(std::string(name));
    EXPECT_LT(pool->idleCount(name) + pool->outCount(name), 400u);
  }

  // The stage's end gives every visual still out back: shots of each family were pooled.
  units.release();
  for (const char* visual : {"revolver_bullet", "KickedTrashCan", "slashshot"}) {
    SCOPED_TRACE(visual);
    EXPECT_GT(pool->idleCount(visual), 0u);
    EXPECT_EQ(pool->outCount(visual), 0u);
  }
  for (const char* name : kAreaClasses) {
    SCOPED_TRACE(name);
    const std::type_info* cls = nullptr;
    ASSERT_EQ(factory.classOf(name, cls), ProjectileFactory::Kind::Built);
    auto it = made.find(std::type_index(*cls));
    ASSERT_NE(it, made.end()) << "made at least once";
    EXPECT_TRUE(it->second.gone()) << "and released";
  }
  skill::ResetServices();
}

}  // namespace
