/*
 * Runs small scenes frame by frame and checks which callbacks components get and in what order,
 * when destroyed objects go, and how the object tree is searched and rearranged. Recorder appends
 * its callbacks to a journal vector held by the test, with a tag in front where several recorders
 * share it. Tests clear the journal after the setup they do not care about, so the comparison
 * covers just the calls that follow. Destruction has two steps the tests rely on: handles read as
 * gone at once, while the memory stays valid until the frame ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Records every frame call into a shared journal.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* journal, std::string tag = "") : journal_(journal), tag_(tag) {}
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override { note("Update"); }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }

 private:
  void note(const char* what) { journal_->push_back(tag_ + what); }
  std::vector<std::string>* journal_;
  std::string tag_;
};

// A quarter is exact in binary, so four steps add up to exactly 1.0, which the delayed destroy
// below depends on.
constexpr float kStep = 0.25f;

}  // namespace

// Start comes once, ahead of the first Update; the second frame shows that it is not repeated.
TEST(Frame, StagesRunInOrderAndStartWaitsForTheNextFrame) {
  Engine eng;
  std::vector<std::string> j;
  GameObject* go = eng.scene.CreateObject("a");
  go->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (std::vector<std::string>{"Awake", "OnEnable"}));  // at attach, no Start yet
  eng.scene.addHook(FrameStage::Render, [&] { j.push_back("Render"); });
  // Stages run in their order, not in the order their hooks were added.
  eng.scene.addHook(FrameStage::BeforeRender, [&] { j.push_back("BeforeRender"); });
  j.clear();
  eng.runFrame(kStep);
  EXPECT_EQ(j, (std::vector<std::string>{"Start", "Update", "LateUpdate", "BeforeRender", "Render"}));
  j.clear();
  eng.runFrame(kStep);
  EXPECT_EQ(j, (std::vector<std::string>{"Update", "LateUpdate", "BeforeRender", "Render"}));
}

// The new component wakes inside AddComponent but gets nothing more that frame, not even the
// LateUpdate stage that is still to come. Its Start leads its first full frame.
TEST(Frame, ComponentAddedDuringUpdateStartsNextFrame) {
  Engine eng;
  std::vector<std::string> j;
  struct Spawner : Component {
    std::vector<std::string>* j;
    bool done = false;
    void Update() override {
      // Without this guard the second frame would add another recorder and its calls would mix
      // into the journal.
      if (done) return;
      done = true;
      gameObject()->AddComponent<Recorder>(j, "new.");
    }
  };
  auto* s = eng.scene.CreateObject("a")->AddComponent<Spawner>();
  s->j = &j;
  eng.runFrame(kStep);
  EXPECT_EQ(j, (std::vector<std::string>{"new.Awake", "new.OnEnable"}));
  j.clear();
  eng.runFrame(kStep);
  EXPECT_EQ(j, (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}));
}

// b's recorder is attached first, so b leads although a was created earlier. The first frame is
// run and cleared to get the toggling and the Start calls out of the journal.
TEST(Frame, UpdatesRunInTheOrderFirstEnabled) {
  Engine eng;
  std::vector<std::string> j;
  GameObject* a = eng.scene.CreateObject("a");
  GameObject* b = eng.scene.CreateObject("b");
  auto* rb = b->AddComponent<Recorder>(&j, "b.");
  a->AddComponent<Recorder>(&j, "a.");
  rb->setEnabled(false);
  rb->setEnabled(true);  // re-enabling keeps its first place
  eng.runFrame(kStep);
  j.clear();
  eng.runFrame(kStep);
  EXPECT_EQ(j, (std::vector<std::string>{"b.Update", "a.Update", "b.LateUpdate", "a.LateUpdate"}));
}

// Hiding the parent silences the child without touching the child's own flag. The hidden frame
// adds nothing to the journal, and on return there is OnEnable but no second Awake or Start.
TEST(Frame, DisabledAndInactiveGetNoCallsAndHearAboutIt) {
  Engine eng;
  std::vector<std::string> j;
  GameObject* parent = eng.scene.CreateObject("p");
  GameObject* child = eng.scene.CreateObject("c", parent);
  child->AddComponent<Recorder>(&j);
  eng.runFrame(kStep);
  j.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  eng.runFrame(kStep);
  parent->SetActive(true);
  eng.runFrame(kStep);
  EXPECT_EQ(j, (std::vector<std::string>{"OnDisable", "OnEnable", "Update", "LateUpdate"}));
}

// Awake is put off with OnEnable while the object is inactive; both then come inside SetActive,
// before any frame is run.
TEST(Frame, AwakeWaitsForAnInactiveObject) {
  Engine eng;
  std::vector<std::string> j;
  GameObject* go = eng.scene.CreateObject("a");
  go->SetActive(false);
  go->AddComponent<Recorder>(&j);
  EXPECT_TRUE(j.empty());
  go->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST(Destroy, HandleIsGoneAtOnceButTheObjectLivesToTheEndOfTheFrame) {
  Engine eng;
  std::vector<std::string> j;
  GameObject* go = eng.scene.CreateObject("doomed");
  go->AddComponent<Recorder>(&j);
  Handle<GameObject> h(go);
  Handle<Recorder> hc(go->GetComponent<Recorder>());
  eng.runFrame(kStep);
  j.clear();
  eng.scene.Destroy(go);
  EXPECT_TRUE(h.gone());
  EXPECT_TRUE(hc.gone());
  EXPECT_EQ(go->name(), "doomed");  // memory still valid this frame
  go->transform()->localPosition = {1, 2, 3};
  eng.runFrame(kStep);
  EXPECT_EQ(j, (std::vector<std::string>{"OnDisable", "OnDestroy"}));  // no more frame calls
  EXPECT_TRUE(eng.scene.roots().empty());
  EXPECT_TRUE(h.gone());
}

// Both the object and its child destroy themselves in the same Update pass. The child's component
// was attached first, so it goes first, and the parent's Destroy then covers a tree with an
// already dying child in it. The last frame would trip over anything left behind.
TEST(Destroy, ComponentThatDestroysItsOwnObjectInUpdateFinishesSafely) {
  Engine eng;
  struct SelfDestruct : Component {
    int after = -1;
    void Update() override {
      scene().Destroy(gameObject());
      // Still safe to touch ourselves and our object for the rest of this call.
      after = static_cast<int>(gameObject()->name().size()) + (transform() ? 1 : 0);
      gameObject()->SetActive(false);
    }
  };
  GameObject* go = eng.scene.CreateObject("boom");
  eng.scene.CreateObject("child", go)->AddComponent<SelfDestruct>();
  auto* s = go->AddComponent<SelfDestruct>();
  Handle<SelfDestruct> h(s);
  eng.runFrame(kStep);
  EXPECT_TRUE(h.gone());
  EXPECT_TRUE(eng.scene.roots().empty());
  eng.runFrame(kStep);
}

// Lookup stops finding the component at once, while its place in the list is checked after the
// frame.
TEST(Destroy, OnlyTheComponentGoesWhenAComponentIsDestroyed) {
  Engine eng;
  std::vector<std::string> j;
  GameObject* go = eng.scene.CreateObject("a");
  auto* r = go->AddComponent<Recorder>(&j);
  eng.scene.Destroy(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  eng.runFrame(kStep);
  EXPECT_EQ(go->components().size(), 1u);  // just the transform
  EXPECT_EQ(eng.scene.roots().size(), 1u);
}

// An owner that takes other objects with it when it goes (a pool and what it handed out).
class TakesOthersAlong : public Component {
 public:
  // Holds plain pointers, so the objects must still exist when the owner's OnDestroy runs.
  explicit TakesOthersAlong(std::vector<GameObject*> others) : others_(std::move(others)) {}
  void OnDestroy() override {
    for (GameObject* g : others_) scene().Destroy(g);
  }

 private:
  std::vector<GameObject*> others_;
};

// The two others come before their owner in the list, and are destroyed from its OnDestroy while
// the frame's teardown is under way. "second" must still hear OnDisable and OnDestroy before it is
// freed, even if the teardown has already moved past its place. It gets a full frame of calls
// first because the owner's OnDestroy comes after LateUpdate.
TEST(Destroy, ObjectsDestroyedInOnDestroyGetTheirOwnCallbacksBeforeTheyGo) {
  struct Case {
    const char* name;
    bool siblingsUnderAParent;
  };
  for (const Case c : {Case{"roots", false}, Case{"children of one parent", true}}) {
    SCOPED_TRACE(c.name);
    Engine eng;
    std::vector<std::string> j;
    GameObject* parent = c.siblingsUnderAParent ? eng.scene.CreateObject("parent") : nullptr;
    GameObject* first = eng.scene.CreateObject("first", parent);
    GameObject* second = eng.scene.CreateObject("second", parent);
    second->AddComponent<Recorder>(&j, "second.");
    GameObject* owner = eng.scene.CreateObject("owner", parent);
    owner->AddComponent<TakesOthersAlong>(std::vector<GameObject*>{first, second});
    eng.scene.Destroy(owner);
    eng.runFrame(kStep);
    EXPECT_EQ(j, (std::vector<std::string>{"second.Awake", "second.OnEnable", "second.Start", "second.Update",
                                           "second.LateUpdate", "second.OnDisable", "second.OnDestroy"}));
    // The parent itself stays, so in that case its children are counted instead of the roots.
    size_t left = parent ? parent->transform()->childCount() : eng.scene.roots().size();
    EXPECT_EQ(left, 0u);
  }
}

// A destroyed tree calls its components parent first, then each child's subtree in child
// order; a callback that makes and destroys objects of its own meanwhile changes none of that.
TEST(Destroy, ATreeIsCalledParentFirstInChildOrder) {
  // Forty objects come and go in the middle of the walk, so one that counted on the scene's lists
  // staying put would lose its place.
  struct MakesAndDrops : Component {
    void OnDestroy() override {
      for (int i = 0; i < 40; ++i) scene().Destroy(scene().CreateObject("spark"));
    }
  };
  Engine eng;
  std::vector<std::string> j;
  GameObject* root = eng.scene.CreateObject("root");
  root->AddComponent<Recorder>(&j, "root.");
  for (const char* a : {"a", "b", "c"}) {
    GameObject* mid = eng.scene.CreateObject(a, root);
    mid->AddComponent<Recorder>(&j, std::string(a) + ".");
    // Set on the middle branch, so there is a sibling already called and one still to come.
    if (std::string(a) == "b") mid->AddComponent<MakesAndDrops>();
    for (const char* k : {"1", "2"})
      eng.scene.CreateObject(std::string(a) + k, mid)->AddComponent<Recorder>(&j, std::string(a) + k + ".");
  }
  eng.runFrame(kStep);
  j.clear();
  eng.scene.Destroy(root);
  eng.runFrame(kStep);
  // Keeps the tag of the OnDestroy entries, so "a1.OnDestroy" becomes "a1"; the other callbacks
  // are left out of the order check.
  std::vector<std::string> destroyed;
  for (const std::string& e : j)
    if (e.ends_with("OnDestroy")) destroyed.push_back(e.substr(0, e.find('.')));
  EXPECT_EQ(destroyed, (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1", "b2", "c", "c1", "c2"}));
  EXPECT_TRUE(eng.scene.roots().empty());
}

// Three frames reach 0.75 of the 1.0 delay. Ten frames at a time scale of 0 add nothing, and one
// more at normal speed lands on exactly 1.0, which already counts as due.
TEST(Destroy, AfterADelayOnTheScaledClock) {
  Engine eng;
  GameObject* go = eng.scene.CreateObject("a");
  Handle<GameObject> h(go);
  eng.scene.Destroy(go, 1.0f);
  eng.runFrames(3, kStep);
  EXPECT_FALSE(h.gone());
  eng.clock.timeScale = 0;
  eng.runFrames(10, kStep);
  EXPECT_FALSE(h.gone());
  eng.clock.timeScale = 1;
  eng.runFrame(kStep);
  EXPECT_TRUE(h.gone());
}

TEST(Hierarchy, PathLookupSeesInactiveNodesAndFailsCleanly) {
  Engine eng;
  GameObject* root = eng.scene.CreateObject("popup");
  GameObject* panel = eng.scene.CreateObject("panel", root);
  GameObject* bottom = eng.scene.CreateObject("btn_bottom", panel);
  GameObject* yes = eng.scene.CreateObject("btn_yes", bottom);
  GameObject* label = eng.scene.CreateObject("Label", yes);
  GameObject* odd = eng.scene.CreateObject("a/b (1)", panel);
  // Makes the path cases below go through an inactive node, and hides the label from the
  // scene-wide lookup although its own flag is still on.
  bottom->SetActive(false);
  struct Case {
    const char* path;
    GameObject* expect;
  };
  // An empty path is the object itself and a trailing slash is ignored. Names may hold a slash:
  // "panel/a/b (1)" has to match the child named "a/b (1)", where plain splitting would look for a
  // child named "a".
  const Case cases[] = {
      {"", root},
      {"panel/btn_bottom/btn_yes/Label", label},
      {"panel/btn_bottom", bottom},
      {"panel/a/b (1)", odd},
      {"panel/missing", nullptr},
      {"panel/btn_bottom/btn_yes/Label/deeper", nullptr},
      {"panel/", panel},
  };
  for (const Case& c : cases) EXPECT_EQ(root->Find(c.path), c.expect) << c.path;
  EXPECT_EQ(root->transform()->Find("panel/btn_bottom/btn_yes"), yes->transform());
  // Scene-wide lookup by name sees active objects only.
  EXPECT_EQ(eng.scene.FindByName("panel"), panel);
  EXPECT_EQ(eng.scene.FindByName("Label"), nullptr);
}

TEST(Hierarchy, SiblingOrderAndReparentingKeepTheWorldPose) {
  Engine eng;
  GameObject* p = eng.scene.CreateObject("p");
  GameObject* a = eng.scene.CreateObject("a", p);
  GameObject* b = eng.scene.CreateObject("b", p);
  GameObject* c = eng.scene.CreateObject("c", p);
  // The order goes from a, b, c to b, c, a, and moving c to index 0 then gives c, b, a.
  a->SetAsLastSibling();
  EXPECT_EQ(p->child(0), b);
  EXPECT_EQ(p->child(2), a);
  c->SetSiblingIndex(0);
  EXPECT_EQ(p->child(0), c);
  EXPECT_EQ(p->child(5), nullptr);

  p->transform()->localPosition = {10, 0, 0};
  p->transform()->localRotation = Quaternion::Euler(0, 90, 0);
  GameObject* q = eng.scene.CreateObject("q");
  q->transform()->localPosition = {1, 2, 3};
  // The true asks to keep the world pose, so the local one is worked out anew. Keeping the local
  // (1, 2, 3) instead would put q at (13, 2, -1), since p is turned by 90 degrees and sits at x =
  // 10.
  q->SetParent(p, true);
  Vector3 w = q->transform()->position();
  EXPECT_NEAR(w.x, 1, 1e-4f);
  EXPECT_NEAR(w.y, 2, 1e-4f);
  EXPECT_NEAR(w.z, 3, 1e-4f);
  LogCapture cap;
  p->SetParent(q);  // a cycle is refused
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_TRUE(cap.contains("descendant"));
}

// Searches downward skip inactive objects unless told otherwise, and list results in tree order.
// The upward search begins with the object itself, so b finds its own tag; a finds none, because
// the tag below it does not count.
TEST(Hierarchy, FindsComponentsInChildrenAndParents) {
  Engine eng;
  struct Tag : Component {};
  GameObject* root = eng.scene.CreateObject("r");
  GameObject* a = eng.scene.CreateObject("a", root);
  GameObject* b = eng.scene.CreateObject("b", a);
  GameObject* hidden = eng.scene.CreateObject("h", root);
  auto* tb = b->AddComponent<Tag>();
  auto* th = hidden->AddComponent<Tag>();
  hidden->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Tag>(), tb);
  EXPECT_EQ(root->GetComponentsInChildren<Tag>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Tag>(true), (std::vector<Tag*>{tb, th}));
  EXPECT_EQ(b->GetComponentInParent<Tag>(), tb);
  EXPECT_EQ(a->GetComponentInParent<Tag>(), nullptr);
}
