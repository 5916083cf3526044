#pragma once
// Recording fakes of the parts around a stage (input, camera rig, HUD, waves, tutorial
// script, the application) writing into one shared list of calls, and a fixture with an
// engine, hand-made tables (stages 1 and 2, the gems, the hero and the pet, two levels) and
// the stage mode's or session's world.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"
#include "stage/IngamePlayerInfo.h"
#include "stage/StageParts.h"
#include "stage/ingamemanager.h"
#include "tests/stage/ProgressionFakes.h"

namespace stagefake {

using Calls = std::vector<std::string>;

inline bool has(const Calls& calls, const std::string& what) {
  return std::find(calls.begin(), calls.end(), what) != calls.end();
}
inline int count(const Calls& calls, const std::string& what) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

class Input final : public IStageInput {
 public:
  explicit Input(Calls& c) : c_(c) {}
  void init() override { c_.push_back("input.init"); }
  void preprocess() override { c_.push_back("input.pre"); }
  void postprocess() override { c_.push_back("input.post"); }
  void release() override { c_.push_back("input.release"); }

 private:
  Calls& c_;
};

// The view's corners are the rig's position plus fixed offsets: a view 10 wide and 20 deep.
// It records the rig's steps; the clamps are the real rig's.
class Camera final : public IStageCamera {
 public:
  explicit Camera(Calls& c) : c_(c) {}
  engine::Vector3 pos;
  CameraLimits lim;
  ViewCorners last{};
  static ViewCorners around(engine::Vector3 p) {
    return {{{p.x - 5, 0, p.z + 10}, {p.x + 5, 0, p.z + 10}, {p.x + 5, 0, p.z - 10}, {p.x - 5, 0, p.z - 10}}};
  }
  engine::Vector3 position() const override { return pos; }
  void setPosition(engine::Vector3 p) override {
    c_.push_back("camera.set");
    pos = p;
  }
  void RefreshWorldCorners() override {
    c_.push_back("camera.corners");
    last = around(pos);
  }
  const ViewCorners& worldCorners() const override { return last; }
  void ClampToLimits() override { c_.push_back("camera.clamp"); }
  engine::Vector3 cameraPosition() const override { return pos + engine::Vector3(0, 10, -10); }
  engine::Vector3 cameraForward() const override { return {0, -1, 1}; }
  CameraLimits& limits() override { return lim; }

 private:
  Calls& c_;
};

// A HUD whose skill choice and box pause the stage as the real one does, when asked to.
class Hud final : public IStageScreen {
 public:
  explicit Hud(Calls& c) : c_(c) {}
  bool pausesOnBox = true;
  bool showing = false;
  std::string state = "Open";
  double openedAt = 0.0;
  int drawCount = 1;
  std::vector<engine::Color> covers;
  std::vector<float> times;
  int releases = 0;
  int clearRewards = 0, failRewards = 0;

  void setLevelupCount(int) override {}
  void OnSkillSelect(IngamePlayerInfo&) override { c_.push_back("hud.skillSelect"); }
  void SetIcons() override { c_.push_back("hud.icons"); }
  void Display(const IngamePlayerInfo&) override { c_.push_back("hud.display"); }
  void SetTime(float s) override {
    c_.push_back("hud.time");
    times.push_back(s);
  }
  void playIntro() override { c_.push_back("hud.intro"); }
  // Whether the pause button is live, and the number of calls when it went live.
  bool pauseButtonLive = true;
  size_t liveAfterCalls = 0;
  void setPauseButtonLive(bool live) override {
    pauseButtonLive = live;
    if (live) liveAfterCalls = c_.size();
  }
  void setCoverColor(engine::Color col) override { covers.push_back(col); }
  void OnSkillGet(IngamePlayerInfo&) override {
    c_.push_back("hud.skillGet");
    if (pausesOnBox && Pause) Pause();
  }
  bool skillGetAnimationShowing() const override { return showing; }
  std::string skillGetAnimationState() const override { return state; }
  double skillGetAnimationTime() const override { return openedAt; }
  int skillGetCount() const override { return drawCount; }
  void endSkillGetAnimation() override {
    c_.push_back("hud.boxEnd");
    showing = false;
  }
  // As the real HUD: counted, then handed to the mode's reward display when it is set.
  void SetReward(const S_ClearStage& p) override {
    ++clearRewards;
    if (OnStageClearRewardOneParam) OnStageClearRewardOneParam(p);
  }
  void SetReward(const S_FailStage& p) override {
    ++failRewards;
    if (OnStageFailRewardOneParam) OnStageFailRewardOneParam(p);
  }
  void SetReward(const S_ClearChallenge& p) override {
    if (OnChallengeRewardOneParam) OnChallengeRewardOneParam(p);
  }
  std::map<int32_t, float> damages;
  void CalculateDamage(int32_t skillId, float damage) override { damages[skillId] += damage; }

  // The stage's end screens: each is an object of the layout's name in the engine's scene,
  // with what it was asked to show.
  engine::Engine* eng = nullptr;
  std::vector<ReviveOfferView> offers;
  ReviveOfferButtons buttons;
  std::vector<int32_t> counts;  // the countdown labels, in order
  std::vector<StageResultView> fails, clears;
  std::function<void()> toLobby;
  std::vector<std::string> rewardRows;  // "<screen>: xN" per placed reward
  int shortages = 0;
  bool shortageOpens = true;  // the shortage popup pauses the countdown as it opens
  engine::Handle<engine::GameObject> screen(const std::string& name) {
    if (!eng) return {};
    return engine::Handle<engine::GameObject>(eng->scene.CreateObject(name));
  }
  engine::Handle<engine::GameObject> openRevive(const ReviveOfferView& view, ReviveOfferButtons b) override {
    c_.push_back("hud.revive");
    offers.push_back(view);
    buttons = std::move(b);
    return screen("Revive");
  }
  void setReviveCount(engine::GameObject*, int32_t count) override { counts.push_back(count); }
  engine::Handle<engine::GameObject> openStageFail(const StageResultView& v, std::function<void()> back) override {
    c_.push_back("hud.fail");
    fails.push_back(v);
    toLobby = std::move(back);
    return screen("StageFail");
  }
  engine::Handle<engine::GameObject> openStageClear(const StageResultView& v, std::function<void()> back) override {
    c_.push_back("hud.clear");
    clears.push_back(v);
    toLobby = std::move(back);
    return screen("StageClear");
  }
  int placeRewards(engine::GameObject* at, const std::vector<Reward>& rewards) override {
    int placed = 0;
    for (const Reward& r : rewards)
      if (r.count > 0) {
        rewardRows.push_back(at->name() + ": x" + std::to_string(r.count));
        ++placed;
      }
    return placed;
  }
  void ViewInsufficient(const S_DoRevival&) override {
    ++shortages;
    if (shortageOpens && PauseRevival) PauseRevival();
  }
  void release() override {
    c_.push_back("hud.release");
    ++releases;
  }

 private:
  Calls& c_;
};

class Waves final : public IStageWaves {
 public:
  Waves(Calls& c, std::string file) : file(std::move(file)), c_(c) {}
  std::string file;
  std::vector<float> deltas;
  float elapsed = 0.0f;
  std::array<int32_t, 4> sides{0, 1, 2, 3};
  void process(float delta) override {
    c_.push_back("waves.process");
    deltas.push_back(delta);
    elapsed += delta;
  }
  float ElapsedTime() const override { return elapsed; }
  std::array<int32_t, 4>& waveDirection() override { return sides; }
  void lockArena() override { c_.push_back("waves.lock"); }

 private:
  Calls& c_;
};

class Script final : public IStageScript {
 public:
  explicit Script(Calls& c) : c_(c) {}
  void process() override { c_.push_back("script"); }

 private:
  Calls& c_;
};

struct Sound {
  std::string name;
  engine::Vector3 at;
  bool stop;
  float pitch;
};

struct Layout {
  std::string path, parent;
  engine::Handle<engine::GameObject> object;
};

class Shell final : public IStageShell {
 public:
  Shell(Calls& c, engine::Engine& eng) : c_(c), eng_(eng) {}
  std::vector<Sound> sounds;
  std::vector<Layout> layouts;
  std::vector<std::pair<std::string, float>> destroyed;  // object name, delay
  std::vector<std::string> music;
  std::vector<bool> loadingBack;
  int dnaRequests = 0;
  bool held = false;
  bool down = false;
  engine::Vector3 mainCamera{1, 2, 3};
  std::weak_ptr<IStageScreens> screens;
  int32_t coins = 0, gemCount = 0;
  std::map<int32_t, float> best;
  // The ad wrapper: the last ad shown keeps its callbacks for the test to run; no ads when off.
  bool adsOn = true;
  std::function<void()> adRewarded, adHidden;
  int adsShown = 0;
  // The manager's mode switch: what it releases (the test sets it to the mode).
  std::function<void()> onLobby;
  int lobbies = 0;

  int32_t revivalCoins() const override { return coins; }
  int32_t gems() const override { return gemCount; }
  float bestTime(int32_t stage) const override {
    auto it = best.find(stage);
    return it == best.end() ? 0.0f : it->second;
  }
  bool showRewardedAd(const engine::Object*, std::function<void()> rewarded, std::function<void()> hidden) override {
    if (!adsOn) return false;
    ++adsShown;
    adRewarded = std::move(rewarded);
    adHidden = std::move(hidden);
    return true;
  }
  void returnToLobby() override {
    c_.push_back("shell.lobby");
    ++lobbies;
    if (onLobby) onLobby();
  }

  void showLoadingBack(bool shown) override {
    c_.push_back(shown ? "shell.loadingBack.show" : "shell.loadingBack.hide");
    loadingBack.push_back(shown);
  }
  engine::Handle<engine::GameObject> loadLayout(const std::string& path, const std::string& parent) override {
    c_.push_back("shell.layout " + path);
    engine::GameObject* o = eng_.scene.CreateObject(path);
    layouts.push_back({path, parent, engine::Handle<engine::GameObject>(o)});
    return engine::Handle<engine::GameObject>(o);
  }
  void destroyAfter(engine::Handle<engine::GameObject> object, float seconds) override {
    destroyed.emplace_back(object ? object->name() : std::string("?"), seconds);
  }
  void playOneShot(const std::string& name, engine::Vector3 at, bool stop, float pitch) override {
    c_.push_back("shell.sound " + name);
    sounds.push_back({name, at, stop, pitch});
  }
  void playBgm(const std::string& name) override {
    c_.push_back("shell.bgm " + name);
    music.push_back(name);
  }
  engine::Vector3 mainCameraPosition() const override { return mainCamera; }
  void requestDna() override {
    c_.push_back("shell.dna");
    ++dnaRequests;
  }
  std::string localize(const std::string& key) const override { return "<" + key + ">"; }
  bool pointerHeld() const override { return held; }
  bool pointerDown() const override { return down; }
  void setStageScreens(std::weak_ptr<IStageScreens> s) override { screens = std::move(s); }

 private:
  Calls& c_;
  engine::Engine& eng_;
};

// The stage's requests as lines of text: "DoRevival 2", "FailStage 1 sbg gold equip scroll
// kills bosses seconds", "ClearChallenge stage difficulty kills bosses".
class Requests final : public IStageRequests {
 public:
  std::vector<std::string> sent;
  void DoRevival(int32_t type) override { sent.push_back("DoRevival " + std::to_string(type)); }
  void FailStage(const StageReport& r) override { sent.push_back("FailStage " + stage(r)); }
  void ClearStage(const StageReport& r) override { sent.push_back("ClearStage " + stage(r)); }
  void FailChallenge(const ChallengeReport& r) override { sent.push_back("FailChallenge " + challenge(r)); }
  void ClearChallenge(const ChallengeReport& r) override { sent.push_back("ClearChallenge " + challenge(r)); }
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : sent) n += line.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  static std::string stage(const StageReport& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", r.seconds);
    return std::to_string(r.stage) + " " + std::to_string(r.skillBoxGold) + " " + std::to_string(r.gold) + " " +
           std::to_string(r.equip) + " " + std::to_string(r.scroll) + " " + std::to_string(r.kills) + " " +
           std::to_string(r.bosses) + " " + seconds;
  }
  static std::string challenge(const ChallengeReport& r) {
    return std::to_string(r.stage) + " " + std::to_string(r.difficulty) + " " + std::to_string(r.kills) + " " +
           std::to_string(r.bosses);
  }
};

// A revive timer the test ticks by hand: `tick()` posts what a real one would post.
class Timer final : public IReviveTimer {
 public:
  struct State {
    std::function<void()> tick;
    int starts = 0, stops = 0;
    bool running = false;
  };
  explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~Timer() override { state_->running = false; }
  void start(std::function<void()> tick) override {
    state_->tick = std::move(tick);
    ++state_->starts;
    state_->running = true;
  }
  void stop() override {
    if (state_->running) ++state_->stops;
    state_->running = false;
  }
  bool running() const override { return state_->running; }

 private:
  std::shared_ptr<State> state_;
};

// Recording factories; the last part each made is kept for the test to look at.
struct Parts {
  Calls& calls;
  Input* input = nullptr;
  Hud* hud = nullptr;
  Waves* waves = nullptr;
  std::vector<std::string> scripts;
  bool hudPausesOnBox = true;
  engine::Engine* eng = nullptr;  // where the HUD's end screens are made
  std::shared_ptr<Requests> requests = std::make_shared<Requests>();
  // The timers made, one per revive offer.
  std::vector<std::shared_ptr<Timer::State>> timers;
  std::vector<int32_t> lobbyPages;

  StageParts make() {
    StageParts p;
    p.makeInput = [this] {
      auto i = std::make_unique<Input>(calls);
      input = i.get();
      return i;
    };
    p.makeHud = [this] {
      auto h = std::make_unique<Hud>(calls);
      h->pausesOnBox = hudPausesOnBox;
      h->eng = eng;
      hud = h.get();
      return h;
    };
    p.makeWaves = [this](ingamemanager&, const std::string& file) {
      calls.push_back("waves.make " + file);
      auto w = std::make_unique<Waves>(calls, file);
      waves = w.get();
      return w;
    };
    p.makeScript = [this](const std::string& name) {
      scripts.push_back(name);
      return std::make_unique<Script>(calls);
    };
    p.requests = requests;
    p.makeReviveTimer = [this] {
      timers.push_back(std::make_shared<Timer::State>());
      return std::make_unique<Timer>(timers.back());
    };
    p.setLobbyPage = [this](int32_t page) { lobbyPages.push_back(page); };
    return p;
  }
};

inline SOTable::StageInfo stageRow(int32_t id) {
  SOTable::StageInfo row;
  row.id = id;
  row.FileName = "no_such_piece";
  row.WaveName = "wave_" + std::to_string(id);
  row.disaster = "disaster_" + std::to_string(id);
  row.bgm = "bgm_" + std::to_string(id);
  row.challenge = {0.1f, 0.2f, 0.3f, 0.4f, 5.0f, 0.6f};
  return row;
}

// An engine over an empty temporary folder, the tables and the world's parts.
class StageTest : public ::testing::Test {
 protected:
  StageTest()
      : folder_(makeFolder()),
        eng_({.resourcesRoot = folder_, .seed = 1}),
        data_(eng_.resources, nullptr),
        shell_(calls_, eng_),
        camera_(calls_),
        parts_{calls_} {
    parts_.eng = &eng_;
    data_.stages.setItems({stageRow(1), stageRow(2), stageRow(3)});
    std::vector<SOTable::ExpInfo> gems(3);
    for (int k = 0; k < 3; ++k) {
      gems[k].index = k + 1;
      gems[k].Exp = 10 * (k + 1);
    }
    data_.exppointTable.setItems(gems);
    SOTable::CharacterInfo hero, pet;
    hero.id = 1000;
    hero.Hp = 400;
    pet.id = 1100;
    pet.Hp = 1;
    data_.characters.setItems({hero, pet});
    std::vector<SOTable::BattleExp> levels(3);
    for (int k = 0; k < 3; ++k) {
      levels[k].Level = k + 1;
      levels[k].Exp = 1000;
      levels[k].ExpRate = {0, 0, 0};
    }
    data_.battleexpTable.setItems(levels);
    start_.stageLevel = 1;
    start_.stagePacket = std::make_shared<S_PlayStage>();
  }
  ~StageTest() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The fake rig, or another one a test sets.
  StageWorld world() { return StageWorld{eng_, data_, shell_, rig ? *rig : camera_, playerState_}; }
  IStageCamera* rig = nullptr;

  static std::filesystem::path makeFolder() {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("stage-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(dir / "waves");
    // Stage 1's scripts exist, stage 2's do not.
    std::ofstream(dir / "waves" / "wave_1.txt") << "DELAY,1\n";
    std::ofstream(dir / "waves" / "disaster_1.txt") << "DELAY,1\n";
    // Stage 3 runs the real generator: a warning at 1 s between two magnets.
    std::ofstream(dir / "waves" / "wave_3.txt") << "0,USEMAGNET\n1,MONSTER_WAVE\n2,USEMAGNET\n";
    return dir;
  }

  std::filesystem::path folder_;
  engine::Engine eng_;
  datamanager data_;
  Calls calls_;
  Shell shell_;
  Camera camera_;
  FakePlayerState playerState_;
  Parts parts_;
  StageStart start_;
};

}  // namespace stagefake
