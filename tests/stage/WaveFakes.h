#pragma once
// Fakes for the wave generator: a camera rig, a ground and a session of plain fields that
// record what they were asked, a random service whose draws a test can script, and a
// fixture that wires them to a real unit registry and actor classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/ActorClasses.h"
#include "actors/Pet.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/Random.h"
#include "stage/UnitManager.h"
#include "stage/WaveGenerator.h"
#include "stage/WaveLinks.h"
#include "stage/WaveScript.h"
#include "tests/actors/FakeActorStage.h"

namespace wavetest {

// Draws from the queues while they last, then from a seeded generator. Every int draw's
// bounds are recorded, so a test can see which draws were made.
class ScriptedRandom : public engine::IRandom {
 public:
  std::deque<int> ints;         // clamped into [a, b)
  std::deque<float> fractions;  // of the span from the smaller to the larger bound
  std::vector<std::pair<int, int>> intCalls;
  engine::Random fallback{7};

  int Range(int a, int b) override {
    intCalls.emplace_back(a, b);
    if (b <= a) return a;
    if (ints.empty()) return fallback.Range(a, b);
    int v = ints.front();
    ints.pop_front();
    return std::clamp(v, a, b - 1);
  }
  float Range(float a, float b) override {
    const float lo = std::min(a, b), hi = std::max(a, b);
    if (fractions.empty()) return fallback.Range(a, b);
    const float t = fractions.front();
    fractions.pop_front();
    return lo + (hi - lo) * t;
  }
  float Value() override { return Range(0.0f, 1.0f); }
  size_t Index(size_t n) override { return n == 0 ? 0 : static_cast<size_t>(Range(0, static_cast<int>(n))); }
  void Seed(uint64_t seed) override { fallback.Seed(seed); }
  int countCalls(int a, int b) const {
    return static_cast<int>(std::count(intCalls.begin(), intCalls.end(), std::make_pair(a, b)));
  }
};

struct FakeCamera : IWaveCamera {
  // A view wider at the far edge, as a tilted camera sees the ground.
  ViewCorners corners{{{-6, 0, 8}, {6, 0, 8}, {4, 0, -2}, {-4, 0, -2}}};
  engine::Vector3 eye{2, 10, -6};
  engine::Vector3 forward{0, -1, 1};  // meets the ground at (2, 0, 4)
  engine::Vector3 rig;
  float top = 0.0f;
  int topSwitchedOff = 0;

  ViewCorners worldCorners() const override { return corners; }
  engine::Vector3 cameraPosition() const override { return eye; }
  engine::Vector3 cameraForward() const override { return forward; }
  engine::Vector3 rigPosition() const override { return rig; }
  float topLimitPos() const override { return top; }
  void switchTopLimitOff() override { ++topSwitchedOff; }
};

struct FakeGround : IWaveGround {
  float pieceWidth = 20.0f;
  float capHeight = 0.0f;
  std::vector<std::string> added;
  std::vector<std::string> warped;
  std::vector<engine::GameObject*> objectList;
  std::map<std::string, std::shared_ptr<const engine::TransformClip>> clips;

  float width() const override { return pieceWidth; }
  float topPieceHeight() const override { return capHeight; }
  void addTopPiece(const std::string& name) override { added.push_back(name); }
  void warp(const std::string& name) override { warped.push_back(name); }
  std::vector<engine::GameObject*> objects() override { return objectList; }
  std::shared_ptr<const engine::TransformClip> clip(const std::string& name) override {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
  }
};

struct FakeSession : IWaveSession {
  actortest::FakeActorStage stage;
  int challenge = 0;
  std::vector<std::pair<std::string, engine::Vector3>> sounds;
  int magnets = 0;
  std::vector<engine::Vector3> boxes;
  std::vector<engine::Vector3> cameraPositions;
  int refreshes = 0;
  std::vector<engine::Vector3> views;

  IActorStage& actorStage() override { return stage; }
  int difficulty() const override { return challenge; }
  void playOneShot(std::string_view clip, engine::Vector3 at) override { sounds.emplace_back(clip, at); }
  void magnetPickups() override { ++magnets; }
  void addItemBox(engine::Vector3 at) override { boxes.push_back(at); }
  void setCameraPosition(engine::Vector3 at) override { cameraPositions.push_back(at); }
  void refreshPlayerEquipment() override { ++refreshes; }
  void setPlayerViewDirection(engine::Vector3 d) override { views.push_back(d); }
};

// An actor that records the order of the releases it is given.
struct ReleasingActor : Actor {
  std::vector<int32_t>* released = nullptr;
  void Release() override {
    if (released) released->push_back(_id);
    Actor::Release();
  }
};

// A registry, classes and fakes wired to one generator.
struct WaveWorld {
  UnitManager units;
  ActorClasses classes;
  ScriptedRandom random;
  FakeCamera camera;
  FakeGround ground;
  FakeSession session;
  std::unique_ptr<WaveGenerator> gen;
  int warnings = 0, bosses = 0, clears = 0;

  WaveWorld() {
    classes.add("BaseMonster", [] { return std::make_unique<Actor>(); });
    classes.add("Boss", [] { return std::make_unique<Actor>(); });
    for (int32_t id : {2001, 2002, 2003}) session.stage.addRow(id).Pattern = "BaseMonster";
    session.stage.addRow(3001).Pattern = "Boss";
  }

  WaveLinks links() { return {units, classes, random, camera, ground, session}; }

  void load(std::string_view text) {
    engine::Random parse(1);
    WaveScript script = WaveScript::Parse(text, "waves/test", parse);
    ASSERT_TRUE(script.faults.empty()) << script.faults.front().what;
    gen = std::make_unique<WaveGenerator>(std::move(script), links());
    gen->OnWarning = [this] { ++warnings; };
    gen->OnBoss = [this] { ++bosses; };
    gen->OnStageClear = [this] { ++clears; };
  }

  // Actors made from a monster row (walls, fillers, player and pet have ids outside 2001..2003).
  int monsters() const {
    int n = 0;
    for (size_t i = 0; i < units.actors().size(); ++i) {
      const int32_t id = units.actors()[i]._id;
      if (id >= 2001 && id <= 2003) ++n;
    }
    return n;
  }
  int walls() const {
    int n = 0;
    for (size_t i = 0; i < units.actors().size(); ++i) n += units.actors()[i].isBarricade() ? 1 : 0;
    return n;
  }
  // A player with a row of speed 4 at `at`, and a pet beside it.
  Actor& addPlayerAndPet(engine::Vector3 at = {}) {
    session.stage.addRow(1000, 4.0f).Pattern = "Player";
    auto player = std::make_unique<Actor>();
    player->attach(session.stage);
    EXPECT_TRUE(player->init(1000, "idle", Direction::R));
    player->team = Team::TEAM_A;
    player->position = at;
    Actor& p = units.insertActor(std::move(player));
    auto pet = std::make_unique<Pet>();
    pet->_id = 1100;
    units.insertActor(std::move(pet));
    return p;
  }
  // Frames of `delta` until the clock reaches `until` (or the end is reported).
  void runUntil(float until, float delta = 0.25f) {
    for (int guard = 0; gen->ElapsedTime < until && !gen->isEnd && guard < 100000; ++guard)
      gen->process(delta);
  }
};

class WaveFixture : public ::testing::Test, public WaveWorld {};

}  // namespace wavetest
