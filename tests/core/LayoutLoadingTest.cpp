/*
 * Checks how popup layouts written to disk as JSON are turned into scene objects, and how
 * scene-wide singletons are found, made and refused. The layout tests share a fixture that writes
 * the file, builds a small UI tree and installs a localising hook whose output shows how often a
 * text has passed through it. Each load is then judged by its parent, its rectangle, its label
 * texts and the log. The singleton tests use a bare engine and must reset state that outlives a
 * single test. A last test pins a few constants.
 */
#include "core/uiUtil.h"

#include <gtest/gtest.h>

#include <fstream>

#include "PlayerStateFixture.h"
#include "core/ExtensionMethod.h"
#include "core/Singleton.h"
#include "core/gameSetting.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::GameObject;
using engine::ui::Label;
using engine::ui::RectTransform;

// The folders are made first because opening an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed by the end of the statement and can be read
// straight after.
void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A popup: an active "Try Again" button label, an inactive hint with the same key, and a
// title whose label component is disabled.
void writeLayouts(const std::filesystem::path& root) {
  write(root / "ui/prefab/OutGameLoading/Loading_Indigate.json", R"({
    "name": "Loading_Indigate",
    "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                    "sizeDelta": [300, 200], "anchoredPosition": [10, 20]}],
    "children": [
      {"name": "btn", "components": [{"type": "RectTransform"}, {"type": "Label", "text": "Try Again"}]},
      {"name": "hint", "active": false,
       "components": [{"type": "RectTransform"}, {"type": "Label", "text": "Try Again"}]},
      {"name": "title", "components": [{"type": "RectTransform"}, {"type": "Label", "text": "Notice", "enabled": false}]}
    ]})");
}

// Builds the tree uiroot > panel > content, which the tests address by paths relative to uiroot,
// such as "panel/content". The base class is constructed before the members, so eng_ exists when
// ui_ takes its scene.
class LayoutLoadingTest : public fixture::PlayerStateTest {
 protected:
  LayoutLoadingTest() : PlayerStateTest(writeLayouts), ui_(eng_.scene), layouts_(manager().uiutil()) {
    engine::ui::registerUiComponents(eng_.scene.registry());
    ui_.setScreenSize(1080, 1920);
    GameObject* root = eng_.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    GameObject* panel = eng_.scene.CreateObject("panel", root);
    RectTransform::ensure(panel);
    RectTransform::ensure(eng_.scene.CreateObject("content", panel));
    manager().uiroot = root;
    // Wrapping the key in angle brackets makes each pass visible: one gives "<Try Again>", a
    // second over the same label gives "<<Try Again>>".
    ui_.localize = [this](const std::string& key) {
      ++localized_;
      return "<" + key + ">";
    };
  }
  // The path must lead to an object with a Label, since neither lookup is checked for null.
  // Inactive children are found too, which the "hint" checks rely on.
  static std::string text(GameObject* go, const char* path) {
    return go->Find(path)->GetComponent<Label>()->text();
  }

  engine::ui::UiSystem ui_;
  uiUtil& layouts_;
  int localized_ = 0;
};

TEST_F(LayoutLoadingTest, ALayoutGoesUnderTheUiRootStretchedWithItsActiveLabelsLocalised) {
  GameObject* popup = layouts_.LoadPrefab("OutGameLoading/Loading_Indigate");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->parent(), manager().uiroot.get());
  EXPECT_EQ(popup->name(), "Loading_Indigate");
  auto* rt = RectTransform::of(popup);
  // The file asks for anchors at 0.5 and a position of (10, 20); this form of the load replaces
  // both, so the popup fills its parent.
  EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
  EXPECT_EQ(rt->localPosition, engine::Vector3(0, 0, 0));
  EXPECT_EQ(text(popup, "btn"), "<Try Again>");
  EXPECT_EQ(text(popup, "hint"), "Try Again");  // inactive: keeps its key
  EXPECT_EQ(text(popup, "title"), "Notice");    // disabled label: untouched
}

TEST_F(LayoutLoadingTest, TheParentFormsPlaceTheInstanceAndTellWhatIsMissing) {
  GameObject* content = manager().uiroot->Find("panel/content");
  GameObject* under = layouts_.LoadPrefab("OutGameLoading/Loading_Indigate", "panel/content");
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->parent(), content);
  EXPECT_EQ(RectTransform::of(under)->anchorMax(), engine::Vector2(1, 1));

  GameObject* holder = manager().uiroot->Find("panel");
  GameObject* direct = layouts_.LoadPrefab("OutGameLoading/Loading_Indigate", holder);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->parent(), holder);
  // Given a parent object instead of a path, the load keeps the anchors from the file and still
  // zeroes the local position.
  EXPECT_EQ(RectTransform::of(direct)->anchorMin(), engine::Vector2(0.5f, 0.5f));  // kept
  EXPECT_EQ(direct->transform()->localPosition, engine::Vector3(0, 0, 0));
  EXPECT_EQ(text(direct, "btn"), "<Try Again>");

  struct Case {
    const char* name;
    std::function<GameObject*()> load;
    bool logged;
  } cases[] = {
      {"plain", [&] { return layouts_.LoadPrefab("nowhere/popup"); }, true},
      {"by parent path", [&] { return layouts_.LoadPrefab("nowhere/popup", "panel"); }, false},
      {"under a transform", [&] { return layouts_.LoadPrefab("nowhere/popup", holder); }, true},
      {"only", [&] { return layouts_.LoadPrefabOnly("nowhere/popup"); }, false},
  };
  // A fresh capture per case keeps the message of one form from counting for the next. All four
  // return null, but only two of them log this message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_EQ(c.load(), nullptr);
    EXPECT_EQ(log.contains("LoadPrefab null : nowhere/popup"), c.logged);
  }
  // Here the layout exists and the parent does not; the log has to name the parent path.
  engine::LogCapture log;
  EXPECT_EQ(layouts_.LoadPrefab("OutGameLoading/Loading_Indigate", "panel/nothing"), nullptr);
  EXPECT_TRUE(log.contains("panel/nothing"));
}

TEST_F(LayoutLoadingTest, TheKeptLayoutIsLocalisedAgainOnEveryLoadAndCopiedByCallers) {
  GameObject* first = layouts_.LoadPrefabOnly("OutGameLoading/Loading_Indigate");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->name(), "Loading_Indigate");
  EXPECT_EQ(text(first, "btn"), "<Try Again>");
  // The second load returns the same object and localises the text already in it, so the brackets
  // nest. The count is 2 because only "btn" is localised per load: "hint" is inactive and the
  // label of "title" is disabled.
  GameObject* second = layouts_.LoadPrefabOnly("OutGameLoading/Loading_Indigate");
  EXPECT_EQ(second, first);
  EXPECT_EQ(text(first, "btn"), "<<Try Again>>");
  EXPECT_EQ(text(first, "hint"), "Try Again");
  EXPECT_EQ(localized_, 2);
  // The copy takes the text as it stands, and activating it does not localise it again.
  GameObject* copy = engine::Instantiate(*first, manager().uiroot.get());
  copy->SetActive(true);
  EXPECT_EQ(text(copy, "btn"), "<<Try Again>>");
  // Destroyed by someone else: made anew.
  eng_.scene.Destroy(first);
  GameObject* again = layouts_.LoadPrefabOnly("OutGameLoading/Loading_Indigate");
  ASSERT_NE(again, nullptr);
  // A single pair of brackets shows that the text came from the layout again and not from the
  // destroyed object.
  EXPECT_EQ(text(again, "btn"), "<Try Again>");
}

// The label's English text serves as the key: it matches the EN column and the KR column is shown.
// The result has no angle brackets, so the fixture's own hook is no longer the one in use.
TEST_F(LayoutLoadingTest, TheGameTextsTranslateTheKeysOfALayout) {
  SOTable::LanguageInfo row;
  row.EN = "Try Again";
  row.KR = "다시 시도";
  data_->i18n.setItems({row});
  Settings korean;
  korean.Language = ELanguage::KR;
  ExtensionMethod texts(eng_, korean, data_->i18n);
  uiUtil::UseGameTexts(ui_);
  GameObject* popup = layouts_.LoadPrefab("OutGameLoading/Loading_Indigate");
  EXPECT_EQ(text(popup, "btn"), "다시 시도");
  EXPECT_EQ(text(popup, "hint"), "Try Again");
}

struct CellPool : Singleton<CellPool> {};
struct Counter : Singleton<Counter> {};

// The singleton state is kept per type and outside the engine, so it would leak from test to test.
// The destructor body runs before eng_ is torn down, so the constructor resets once more for
// whatever that teardown leaves behind.
class SingletonTest : public ::testing::Test {
 protected:
  SingletonTest() {
    CellPool::ResetSingleton();
    Counter::ResetSingleton();
  }
  ~SingletonTest() override {
    CellPool::ResetSingleton();
    Counter::ResetSingleton();
  }
  engine::Engine eng_;
};

TEST_F(SingletonTest, TheFirstUseFindsOrMakesTheOneInstance) {
  engine::LogCapture log;
  CellPool* made = CellPool::Instance(eng_.scene);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "(singleton) CellPool");
  EXPECT_EQ(CellPool::Instance(eng_.scene), made);
  EXPECT_TRUE(log.contains("(singleton) CellPool"));

  // Counter already sits in the scene before its first use, so it is adopted under its own object
  // name instead of being created.
  auto* existing = eng_.scene.CreateObject("counter")->AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(eng_.scene), existing);
  EXPECT_TRUE(log.contains("[Singleton] Using instance already created: counter"));
}

TEST_F(SingletonTest, TwoInScopeAreAnErrorAndTheFirstIsKept) {
  auto* a = eng_.scene.CreateObject("a")->AddComponent<Counter>();
  eng_.scene.CreateObject("b")->AddComponent<Counter>();
  engine::LogCapture log;
  EXPECT_EQ(Counter::Instance(eng_.scene), a);
  // The text is matched as written, double space and spelling included, so changing it here alone
  // breaks the test.
  EXPECT_TRUE(
      log.contains("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                   "Reopenning the scene "
                   "might fix it."));
}

TEST_F(SingletonTest, AfterItsDestructionNothingIsReturnedOrMade) {
  CellPool* pool = CellPool::Instance(eng_.scene);
  eng_.scene.Destroy(pool->gameObject());
  eng_.runFrames(1, 0.0f);
  engine::LogCapture log;
  EXPECT_EQ(CellPool::Instance(eng_.scene), nullptr);
  EXPECT_TRUE(
      log.contains("[Singleton] Instance 'CellPool' already destroyed on application quit. Won't create "
                   "again - returning null."));
  // Null alone would not rule out a new object left in the scene, so the name is looked up as
  // well.
  EXPECT_EQ(eng_.scene.FindByName("(singleton) CellPool"), nullptr);
}

TEST(GameSettingTest, UnitConstants) {
  EXPECT_FLOAT_EQ(gameSetting::zunit, 0.01414213f);
  EXPECT_EQ(gameSetting::tileturm, 0.0f);
  engine::Quaternion q = gameSetting::defaultAngle();
  // The values are sin and cos of 22.5 degrees, half the angle, so the rotation is 45 degrees
  // about x. Their squares add up to 1, which leaves nothing for y and z in a unit quaternion.
  EXPECT_NEAR(q.x, 0.38268343f, 1e-6f);
  EXPECT_NEAR(q.w, 0.92387953f, 1e-6f);
}

}  // namespace
