/*
 * Checks the engine's core services one at a time: pooling, posting work to the main thread, file
 * lookup, templates, calls by method name, the clock, logging, asserts and the service table.
 * Tests that need files write them into a TempDir and point a Resources or an Engine at it; the
 * directory is declared first and so outlives its user. Component types that a document should
 * create are registered by name with the scene before it is instantiated. Expected errors are read
 * back through a LogCapture that must be alive while the faulty call runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Template.h"

using namespace engine;

TEST(Pool, ReturningTwiceIsCaughtAndIdleIsCapped) {
  int created = 0, destroyed = 0;
  // The pool fills itself with 2 objects up front, so of the three Takes below only the last
  // creates one, bringing created to 3. The callbacks hold both counters by reference, so these
  // are declared before the pool.
  ObjectPool<int*> pool({.create = [&] { return new int(created++); },
                         .onDestroy =
                             [&](int*& p) {
                               delete p;
                               ++destroyed;
                             },
                         .initialCapacity = 2,
                         .maxIdle = 2});
  EXPECT_EQ(created, 2);
  int* a = pool.Take();
  int* b = pool.Take();
  int* c = pool.Take();
  EXPECT_EQ(created, 3);
  LogCapture cap;
  EXPECT_TRUE(pool.Return(a));
  // The object is already idle, so the second Return is refused and logged; accepting it would let
  // two later Takes hand out the same pointer.
  EXPECT_FALSE(pool.Return(a));
  EXPECT_TRUE(cap.has(LogItem::PoolDoubleReturn));
  EXPECT_EQ(pool.idleCount(), 1u);
  pool.Return(b);
  pool.Return(c);  // over maxIdle: destroyed
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(pool.idleCount(), 2u);
}

TEST(MainThreadQueue, DrainKeepsEachThreadsOrderAndRunsLatePosts) {
  MainThreadQueue q;
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  // Holds the threads back until all of them have been started, which makes it likely that their
  // posts overlap.
  std::atomic<bool> go{false};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      // The posted call runs inside Drain, on the test's own thread, so the vectors in seen need
      // no lock.
      for (int i = 0; i < kEach; ++i) q.Post([&, t, i] { seen[t].push_back(i); });
    });
  go = true;
  // Draining begins while the threads may still be posting, so a single Drain can find few calls
  // or none. The loop goes on until 4 * 2000 = 8000 have run, and the threads are joined after
  // that.
  size_t ran = 0;
  while (ran < kThreads * kEach) ran += q.Drain();
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    // Order is promised within one thread's posts only; how the threads interleave is left open.
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
  }
  // Posted while draining: same drain.
  int inner = 0;
  q.Post([&] { q.Post([&] { ++inner; }); });
  // Both the outer call and the one it posts count towards the result.
  EXPECT_EQ(q.Drain(), 2u);
  EXPECT_EQ(inner, 1);
}

namespace {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // The process id keeps test processes that run side by side apart. Two TempDirs alive in one
    // process would share the directory, and the first to end would remove it for both.
    path = std::filesystem::temp_directory_path() / ("engine_res_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  void write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((path / rel).parent_path());
    // The stream is a temporary, so the file is flushed and closed before write returns.
    std::ofstream(path / rel) << text;
  }
};

// Records in awokeWithSpeed what speed was when Awake ran; the initial -1 means it has not run.
// The target is a reference into the tree, which a clone has to remap to its own node.
struct Spinner : Component {
  float speed = 0;
  GameObject* target = nullptr;
  void readFields(const FieldReader& f) override {
    speed = f.number("speed", speed);
    target = f.node("target");
  }
  void Awake() override { awokeWithSpeed = speed; }
  float awokeWithSpeed = -1;
  ENGINE_CLONEABLE(Spinner)
  void remapReferences(const CloneMap& map) override { target = map.map(target); }
};

}  // namespace

TEST(Resources, CaseInsensitiveByKindAndMissingLogsOnce) {
  TempDir dir;
  dir.write("Tables/Skills.json", R"({"mVersion": 1})");
  dir.write("ui/icons/icons.png", "png");
  dir.write("ui/icons/icons.json", R"({"sprites": []})");
  dir.write("skills/fire.txt", "\xEF\xBB\xBFline");
  Resources res(dir.path);
  ASSERT_TRUE(res.loadJson("tables/skills"));
  EXPECT_EQ(res.loadJson("TABLES/SKILLS")->at("mVersion"), 1);
  EXPECT_EQ(*res.loadText("skills/fire"), "line");
  // A picture and a JSON file share this path, so the extension list decides which one is found.
  EXPECT_TRUE(res.find("ui/icons/icons", {".png"}).has_value());
  EXPECT_TRUE(res.loadJson("ui/icons/icons"));
  LogCapture cap;
  EXPECT_FALSE(res.loadText("nope/missing"));
  EXPECT_FALSE(res.loadText("nope/missing"));
  EXPECT_EQ(cap.count(LogItem::ResourceMissing), 1);
  // Listed paths keep the case they have on disk and lose their extension.
  EXPECT_EQ(res.list("Tables"), (std::vector<std::string>{"Tables/Skills"}));
}

// Loader threads look files up while the main thread reloads content; the sanitizer tree
// catches a lookup walking the index as it is rebuilt.
TEST(Resources, LookupsFromOtherThreadsSurviveAReload) {
  TempDir dir;
  for (int i = 0; i < 40; ++i) dir.write("tables/t" + std::to_string(i) + ".json", "{}");
  Resources res(dir.path);
  std::atomic<bool> stop = false;
  std::atomic<int> misses = 0;
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!stop) {
        if (!res.exists("tables/t7")) ++misses;
        // A reader must see a full index at any moment: fewer than 40 entries would mean it caught
        // one half rebuilt.
        if (res.list("tables").size() != 40) ++misses;
      }
    });
  for (int i = 0; i < 200; ++i) res.clearCache();
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(misses, 0);
}

namespace {
// Adds nothing to Transform; being a different type is enough for the template to have to replace
// the node's plain transform.
struct PanelTransform : Transform {
  ENGINE_CLONEABLE(PanelTransform)
};
}  // namespace

// The node's own transform entry may come before its kind of transform: its fields still land.
TEST(Template, OwnTransformFieldsReachAKindOfTransformListedLater) {
  TempDir dir;
  dir.write("p.json", R"({"name": "P", "components": [
    {"type": "Transform", "position": [1, 2, 3]}, {"type": "PanelTransform", "scale": [2, 2, 2]}]})");
  Engine eng({.resourcesRoot = dir.path});
  eng.scene.registry().add<PanelTransform>("PanelTransform");
  GameObject* g = eng.resources.load<Template>("p")->Instantiate(eng.scene, nullptr);
  ASSERT_NE(dynamic_cast<PanelTransform*>(g->transform()), nullptr);
  // The position comes from the first entry and the scale from the second, yet both end up on the
  // one PanelTransform.
  EXPECT_EQ(g->transform()->localPosition, Vector3(1, 2, 3));
  EXPECT_EQ(g->transform()->localScale, Vector3(2, 2, 2));
}

TEST(Template, InstantiatesATreeWithFieldsBeforeAwake) {
  TempDir dir;
  dir.write("ui/prefab/popup.json", R"({
    "name": "Popup", "layer": "UI",
    "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
    "components": [{"type": "Spinner", "speed": 90, "target": "panel/icon"},
                   {"type": "NoSuchThing"}],
    "children": [{"name": "panel", "children": [{"name": "icon", "active": false}]}]
  })");
  Engine eng({.resourcesRoot = dir.path});
  eng.scene.registry().add<Spinner>("Spinner");
  LogCapture cap;
  auto t = eng.resources.load<Template>("ui/prefab/popup");
  ASSERT_TRUE(t);
  GameObject* parent = eng.scene.CreateObject("root");
  GameObject* a = t->Instantiate(eng.scene, parent);
  EXPECT_EQ(a->name(), "Popup(Clone)");
  EXPECT_EQ(a->parent(), parent);
  EXPECT_EQ(a->layer, Layers::UI);
  EXPECT_EQ(a->transform()->localPosition, Vector3(1, 2, 3));
  auto* s = a->GetComponent<Spinner>();
  ASSERT_TRUE(s);
  // Had Awake run before the fields were read, this would be 0.
  EXPECT_EQ(s->awokeWithSpeed, 90);
  // The target is a descendant looked up while the fields are read, so the child nodes must exist
  // by then.
  EXPECT_EQ(s->target, a->Find("panel/icon"));
  EXPECT_FALSE(a->Find("panel/icon")->activeSelf());
  EXPECT_TRUE(cap.has(LogItem::TemplateUnknownComponent));

  GameObject* b = t->Instantiate(eng.scene, parent, InstantiateLocal::Reset);
  // Reset drops the document's scale of 2.
  EXPECT_EQ(b->transform()->localScale, Vector3::one());

  GameObject* c = Instantiate(*a, nullptr);
  EXPECT_EQ(c->name(), "Popup(Clone)(Clone)");
  auto* sc = c->GetComponent<Spinner>();
  ASSERT_TRUE(sc);
  EXPECT_EQ(sc->speed, 90);
  EXPECT_EQ(sc->target, c->Find("panel/icon"));  // followed into the copy
  EXPECT_NE(sc->target, s->target);
}

TEST(Registry, MethodsByNameReachSubclasses) {
  Engine eng;
  struct Base : Component {
    int hits = 0;
    std::string last;
    void Hit() { ++hits; }
    void Say(const std::string& s) { last = s; }
  };
  struct Derived : Base {};
  // Registered for Base only; the object holds a Derived, and the call by name must still find it.
  eng.scene.registry().method<Base>("Hit", &Base::Hit);
  eng.scene.registry().method<Base>("Say", &Base::Say);
  GameObject* go = eng.scene.CreateObject("o");
  auto* d = go->AddComponent<Derived>();
  EXPECT_TRUE(go->SendMessage("Hit"));
  EXPECT_TRUE(go->SendMessage("Say", "hello"));
  EXPECT_EQ(d->hits, 1);
  EXPECT_EQ(d->last, "hello");
  LogCapture cap;
  EXPECT_FALSE(go->SendMessage("Nope"));
  EXPECT_TRUE(cap.has(LogItem::MethodUnknown));
  d->Invoke("Hit", 0.25f);
  eng.runFrame(0.25f);
  EXPECT_EQ(d->hits, 2);
}

TEST(Clock, CapsDeltaAndFreezesAtZeroScale) {
  Clock c;
  c.tick(1.0f);
  // The 1 second tick is cut to a third of a second for deltaTime, while real time advances by the
  // full second.
  EXPECT_FLOAT_EQ(c.deltaTime(), 1.0f / 3.0f);
  EXPECT_DOUBLE_EQ(c.realtimeSinceStartup(), 1.0);
  c.timeScale = 0;
  c.tick(0.25f);
  EXPECT_EQ(c.deltaTime(), 0.0f);
  EXPECT_EQ(c.unscaledDeltaTime(), 0.25f);
  EXPECT_EQ(c.frameCount(), 2);
}

TEST(Log, CaptureSeesLinesWhileLoggingIsOff) {
  Log::setEnabled(false);
  LogCapture cap;
  log::info("multi\nline");
  // Switched back on before the first ASSERT, which would leave the test on failure and keep
  // logging off for later tests.
  Log::setEnabled(true);
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].text, "multi line");
}

namespace {
int g_asserts = 0;
// The handler is a plain function pointer and cannot capture, hence the global counter. It
// returns, so the code after the failed check goes on.
void countAssert(const char*, const char*, int) { ++g_asserts; }
}  // namespace

TEST(Assert, SceneWorkOffTheMainThreadIsCaughtInDebugBuilds) {
  Engine eng;
  SetAssertHandler(&countAssert);
  g_asserts = 0;
  // Joining at once also makes the count written on that thread visible here.
  std::thread([&] { eng.scene.CreateObject("from a pool thread"); }).join();
  SetAssertHandler(nullptr);
#ifdef NDEBUG
  EXPECT_EQ(g_asserts, 0);
#else
  EXPECT_EQ(g_asserts, 1);
#endif
}

TEST(Services, FoundByTypeAndCleared) {
  Engine eng;
  struct Mixer {
    int voices = 3;
  } mixer;
  EXPECT_EQ(eng.services.get<Mixer>(), nullptr);
  eng.services.set(&mixer);
  EXPECT_EQ(Engine::current().services.get<Mixer>()->voices, 3);
  // The type must be spelled out because nullptr gives nothing to deduce it from.
  eng.services.set<Mixer>(nullptr);
  EXPECT_EQ(eng.services.get<Mixer>(), nullptr);
}
