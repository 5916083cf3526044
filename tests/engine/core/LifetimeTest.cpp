// Lifetime edge cases: code that adds to, moves, or copies parts of the tree while it is
// being destroyed, and routines and timers stopped from inside their own callbacks. The
// sanitizer tree is what catches a regression in most of these.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Template.h"

using namespace engine;

namespace {

struct Ticker : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

// Adds to the object whose own OnDestroy is running, so its component list grows in the middle of
// the teardown.
struct AddsOnDestroy : Component {
  void OnDestroy() override { gameObject()->AddComponent<Ticker>(); }
};

struct SpawnsOnDestroy : Component {
  void OnDestroy() override { scene().CreateObject("fx", gameObject())->AddComponent<Ticker>(); }
};

struct ReplacesTransformOnDestroy : Component {
  void OnDestroy() override { gameObject()->SetTransform(std::make_unique<Transform>()); }
};

constexpr float kStep = 0.25f;

}  // namespace

// A case gets a fresh engine and two frames: anything left over from the first frame's teardown
// would still be called in the second.
TEST(DyingTree, WhatIsAddedToADyingObjectGoesWithIt) {
  const std::pair<const char*, std::function<void(Scene&, GameObject*)>> cases[] = {
      {"component after destroy", [](Scene& s, GameObject* g) { s.Destroy(g), g->AddComponent<Ticker>(); }},
      {"component in OnDestroy",
       [](Scene& s, GameObject* g) { g->AddComponent<AddsOnDestroy>(), s.Destroy(g); }},
      {"child after destroy",
       [](Scene& s, GameObject* g) { s.Destroy(g), s.CreateObject("fx", g)->AddComponent<Ticker>(); }},
      {"child in OnDestroy",
       [](Scene& s, GameObject* g) { g->AddComponent<SpawnsOnDestroy>(), s.Destroy(g); }},
      {"transform replaced after destroy",
       [](Scene& s, GameObject* g) {
         s.Destroy(g);
         // A transform put on an object already marked for destruction is born gone, so a handle
         // taken on it reads as gone at once.
         EXPECT_TRUE(Handle<Transform>(g->SetTransform(std::make_unique<Transform>())).gone());
       }},
      {"transform replaced in OnDestroy",
       [](Scene& s, GameObject* g) { g->AddComponent<ReplacesTransformOnDestroy>(), s.Destroy(g); }},
      {"live object moved under it",
       [](Scene& s, GameObject* g) {
         GameObject* live = s.CreateObject("live");
         live->AddComponent<Ticker>();
         s.Destroy(g);
         live->SetParent(g);
         EXPECT_EQ(live->parent(), nullptr);  // refused
       }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    Engine eng;
    GameObject* dying = eng.scene.CreateObject("dying");
    act(eng.scene, dying);
    eng.runFrames(2, kStep);
    // The refused object stays a root named "live", so the check goes by name instead of expecting
    // no roots.
    for (const auto& r : eng.scene.roots()) EXPECT_NE(r->name(), "dying");
  }
}

// The parent's OnDestroy tries to hand its child to a live object. The move must be refused, or
// the child would outlive the tree it was destroyed with; the one root left is "other".
TEST(DyingTree, AChildCannotBeRescuedFromADyingParent) {
  Engine eng;
  struct Rescuer : Component {
    GameObject* to = nullptr;
    void OnDestroy() override { gameObject()->child(0)->SetParent(to); }
  };
  GameObject* other = eng.scene.CreateObject("other");
  GameObject* parent = eng.scene.CreateObject("parent");
  Handle<GameObject> child(eng.scene.CreateObject("child", parent));
  parent->AddComponent<Rescuer>()->to = other;
  eng.scene.Destroy(parent);
  eng.runFrame(kStep);
  EXPECT_EQ(other->childCount(), 0);
  EXPECT_TRUE(child.gone());
  EXPECT_EQ(eng.scene.roots().size(), 1u);
}

// Hiding the panel walks its children, and the first one leaves from inside that walk. "b" then
// slides from index 1 to 0, so a walk that simply went on to index 1 would pass it by.
TEST(DyingTree, MovingAChildInOnDisableSkipsNoSibling) {
  Engine eng;
  struct Leaves : Component {
    void OnDisable() override { gameObject()->SetParent(nullptr); }
  };
  GameObject* panel = eng.scene.CreateObject("panel");
  eng.scene.CreateObject("a", panel)->AddComponent<Leaves>();
  GameObject* b = eng.scene.CreateObject("b", panel);
  panel->SetActive(false);
  EXPECT_FALSE(b->activeInHierarchy());
}

// The copy becomes a child of its own source. The children to copy have to be settled before it is
// attached, or it would find itself among them: the copy holds a label, the row holds the label
// and the copy.
TEST(Copies, InstantiatingUnderItselfCopiesOnce) {
  Engine eng;
  GameObject* row = eng.scene.CreateObject("row");
  eng.scene.CreateObject("label", row);
  GameObject* copy = Instantiate(*row, row);
  EXPECT_EQ(copy->parent(), row);
  EXPECT_EQ(copy->childCount(), 1);
  EXPECT_EQ(row->childCount(), 2);
}

// An object already has a transform, so a "Transform" entry fills that one in instead of adding
// another, and the component count stays at 1.
TEST(Copies, ATemplateMayListItsTransformAmongTheComponents) {
  Engine eng;
  Template t(Json::parse(R"({"name": "n", "components": [{"type": "Transform", "position": [1, 2, 3]}]})"),
             nullptr);
  GameObject* g = t.Instantiate(eng.scene);
  EXPECT_EQ(g->components().size(), 1u);
  EXPECT_EQ(g->transform()->localPosition, Vector3(1, 2, 3));
}

namespace {

struct Host : Component {
  int afterChild = 0;
};
Routine HidesOwner(Host* h) {
  co_await NextFrame{};
  h->gameObject()->SetActive(false);
}
Routine StopsAll(Host* h) {
  co_await NextFrame{};
  h->StopAllRoutines();
}
// The co_return is what makes this a coroutine, since it has no wait; the stop comes while the
// parent is still at its co_await for the child.
Routine StopsAllAtOnce(Host* h) {
  h->StopAllRoutines();
  co_return;
}
template <Routine (*Child)(Host*)>
Routine Parent(Host* h) {
  co_await Child(h);
  ++h->afterChild;
  co_await NextFrame{};
  ++h->afterChild;
}

struct Counter : Component {
  int n = 0;
};
Routine Idle() {
  for (;;) co_await NextFrame{};
}
Routine CountAtEnd(Counter* c) {
  co_await EndOfFrame{};
  ++c->n;
}
Routine StartOtherAtEnd(Counter* other) {
  co_await EndOfFrame{};
  other->StartRoutine(CountAtEnd(other));
}

}  // namespace

// Three frames leave room for the child's wait, a wrong resume of the parent and the parent's own
// wait, so a late increment would show too.
TEST(RoutineStops, AStoppedChainIsNotResumedWhenItsChildFinishes) {
  const std::pair<const char*, Routine (*)(Host*)> cases[] = {
      {"child hides its owner", &Parent<HidesOwner>},
      {"child stops all", &Parent<StopsAll>},
      {"child stops all before its first wait", &Parent<StopsAllAtOnce>},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    Engine eng;
    auto* h = eng.scene.CreateObject("o")->AddComponent<Host>();
    h->StartRoutine(make(h));
    eng.runFrames(3, kStep);
    EXPECT_EQ(h->afterChild, 0);
  }
}

// b comes after a in the pass, so a pass that read b's routines on getting there would run the new
// one in the same frame. It has to wait: b counts 0 after the first frame and 1 after the second.
TEST(RoutineStops, ARoutineStartedInAPassWaitsForTheNextWhateverTheOwnerOrder) {
  Engine eng;
  auto* a = eng.scene.CreateObject("a")->AddComponent<Counter>();
  auto* b = eng.scene.CreateObject("b")->AddComponent<Counter>();
  a->StartRoutine(Idle());
  b->StartRoutine(Idle());  // owners: a, then b
  a->StartRoutine(StartOtherAtEnd(b));
  eng.runFrame(kStep);
  EXPECT_EQ(b->n, 0);
  eng.runFrame(kStep);
  EXPECT_EQ(b->n, 1);
}

// Delays of 0.1 and 0.2 both fall within the 0.25 step, so both timers are due in one frame; the
// first one's cancel must still stop the second.
TEST(TimerStops, CancellingInsideATimerReachesTimersDueThisFrame) {
  Engine eng;
  auto* c = eng.scene.CreateObject("a")->AddComponent<Counter>();
  int second = 0;
  c->Invoke([&] { c->CancelInvoke(); }, 0.1f);
  c->Invoke([&] { ++second; }, 0.2f);
  eng.runFrame(kStep);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(c->IsInvoking());
}

TEST(Hooks, AHookThatRemovesItselfSkipsNoOther) {
  Engine eng;
  int every = 0, id = 0;
  // The id is captured by reference because addHook returns it after the lambda is made.
  id = eng.scene.addHook(FrameStage::Input, [&] { eng.scene.removeHook(id); });
  eng.scene.addHook(FrameStage::Input, [&] { ++every; });
  eng.runFrame(kStep);
  EXPECT_EQ(every, 1);
}

TEST(Pool, IdleSceneObjectsDestroyedWithTheirScreenAreNotReused) {
  Engine eng;
  GameObject* screen = eng.scene.CreateObject("screen");
  // create reads screen by reference, so after the reassignment below new objects go under the new
  // screen. alive keeps handles whose object went with the old one from counting as idle.
  ObjectPool<Handle<GameObject>> pool(
      {.create = [&] { return Handle<GameObject>(eng.scene.CreateObject("hit", screen)); },
       .onTake = [](Handle<GameObject>& h) { h->SetActive(true); },
       .onDestroy =
           [&](Handle<GameObject>& h) {
             if (h) eng.scene.Destroy(h.get());
           },
       .alive = [](const Handle<GameObject>& h) { return !h.gone(); },
       .initialCapacity = 2});
  eng.scene.Destroy(screen);
  eng.runFrame(kStep);
  EXPECT_EQ(pool.idleCount(), 0u);
  screen = eng.scene.CreateObject("screen");
  EXPECT_FALSE(pool.Take().gone());  // a fresh one under the new screen
}

// Ending the middle engine must leave c current, and ending c must then pass over the freed b to
// a. Going back to whichever engine was current when c began would leave a dangling pointer.
TEST(EngineContext, CurrentSurvivesEnginesEndingOutOfOrder) {
  auto a = std::make_unique<Engine>();
  auto b = std::make_unique<Engine>();
  auto c = std::make_unique<Engine>();
  b.reset();
  EXPECT_EQ(&Engine::current(), c.get());
  c.reset();
  EXPECT_EQ(&Engine::current(), a.get());
  a.reset();
  EXPECT_FALSE(Engine::exists());
}

// 1e20 does not fit an int, nor 1e300 a float, and one bad element drops the whole vector. 7.9 is
// cut to 7 without a log line, so the count is 4.
TEST(Fields, NumbersOutOfRangeFallBackWithALogLine) {
  Json doc = Json::parse(R"({"big": 1e20, "neg": -1e20, "huge": 1e300, "v": [1e300, 0, 0], "ok": 7.9})");
  FieldReader f(doc, nullptr, nullptr);
  LogCapture cap;
  EXPECT_EQ(f.integer("big", 3), 3);
  EXPECT_EQ(f.integer("neg", 3), 3);
  EXPECT_EQ(f.number("huge", 2.0f), 2.0f);
  EXPECT_EQ(f.vector3("v", Vector3::one()), Vector3::one());
  EXPECT_EQ(f.integer("ok", 0), 7);
  EXPECT_EQ(cap.count(LogItem::TemplateBadField), 4);
}

// Near 90 degrees of pitch, yaw and roll turn about almost the same axis, so different angles can
// describe the same rotation. Directions are compared instead, up as well as forward, because
// forward alone does not show roll.
TEST(Math, EulerReadBackNearVerticalPitchKeepsTheRotation) {
  for (float x : {89.5f, 89.8f, 89.9f, 90.0f, -89.8f}) {
    Quaternion q = Quaternion::Euler(x, 30, 20);
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    float err = Mathf::Max(Vector3::Angle(q * Vector3::forward(), back * Vector3::forward()),
                           Vector3::Angle(q * Vector3::up(), back * Vector3::up()));
    EXPECT_LT(err, 0.05f) << x;
  }
}

// Drain stops after 1000 actions; the thousandth has posted one more, which stays pending.
TEST(MainThreadQueue, AnActionThatRepostsItselfCannotHangTheFrame) {
  MainThreadQueue q;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    q.Post(again);
  };
  q.Post(again);
  LogCapture cap;
  q.Drain();
  EXPECT_EQ(runs, 1000);
  EXPECT_EQ(q.pending(), 1u);
  EXPECT_TRUE(cap.contains("keep posting"));
}

namespace {

struct WideTransform : Transform {
  float width = 0;
  ENGINE_CLONEABLE(WideTransform)
  void readFields(const FieldReader& f) override {
    Transform::readFields(f);
    width = f.number("width", width);
  }
};

}  // namespace

TEST(Copies, ARegisteredKindOfTransformIsMadeByTemplatesAndKeptByCopies) {
  Engine eng;
  // Registered first, because the template names its component kinds by string.
  eng.scene.registry().add<WideTransform>("WideTransform");
  Template t(
      Json::parse(
          R"({"name": "n", "components": [{"type": "WideTransform", "width": 40, "position": [1, 0, 0]}],
                            "children": [{"name": "c"}]})"),
      nullptr);
  GameObject* g = t.Instantiate(eng.scene);
  auto* wt = dynamic_cast<WideTransform*>(g->transform());
  ASSERT_TRUE(wt);
  EXPECT_EQ(wt->width, 40);
  EXPECT_EQ(wt->localPosition, Vector3(1, 0, 0));
  EXPECT_EQ(g->GetComponent<Transform>(), wt);
  GameObject* copy = Instantiate(*g);
  auto* ct = dynamic_cast<WideTransform*>(copy->transform());
  ASSERT_TRUE(ct);
  EXPECT_EQ(ct->width, 40);
  EXPECT_EQ(ct->localPosition, Vector3(1, 0, 0));
  // The copied child has to hang on the copy's own WideTransform, not on the source's or on a
  // plain one it replaced.
  EXPECT_EQ(copy->Find("c")->transform()->parent(), ct);
  eng.runFrames(2, 0.25f);  // the replaced transforms are freed cleanly
}
