// The effect helpers and test behaviours as scene files name them: each registered name
// makes its own component, with its fields read from the document.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleRenderHook.h"
#include "render/MaterialControl.h"
#include "render/devtests/ParticleTest.h"
#include "render/devtests/TestForward.h"
#include "render/effects/AdjustTrailRendererWidth.h"
#include "render/effects/CustomParticle.h"
#include "render/effects/EffectComponents.h"
#include "render/effects/LightControl.h"
#include "render/effects/ParticleControl.h"
#include "render/effects/cameratarget.h"
#include "render/effects/fog.h"
#include "render/effects/shaker.h"

namespace {

using namespace engine;

// Feeds a scene document through the template loader and checks that type names become components
// and JSON values become their fields. The registrations have to come before Instantiate, which
// looks the type names up in the scene's registry. The document covers references by object name,
// vectors, colours, curves, string lists and an enum given by name; a second test gives two fields
// the wrong kind of value. Captured log lines serve as the error channel in both tests.
const char* kScene = R"({"name": "devscene", "components": [
  {"type": "TestForward", "target": "dummy", "angle": 90, "distance": 5, "targetRange": 1},
  {"type": "ParticleTest", "A": "dummy", "adder": 2},
  {"type": "fog", "size": [-4, -4, 8, 8]},
  {"type": "cameratarget", "target": "dummy", "useshake": true, "shakemoving": [0.5, 0, 0]},
  {"type": "shaker", "duration": 0.5, "xcurve": {"keys": [{"time": 0, "value": 1}]}},
  {"type": "ParticleControl", "PropertyNames": ["_Cutoff"], "Curves": [{"keys": [{"time": 0, "value": 0.25}]}]},
  {"type": "LightControl", "duration": 2, "colorto": [1, 0, 0, 1], "rangefrom": 1, "rangeto": 4},
  {"type": "CustomParticle", "useSizeOverLife": true, "pivot": [0, 1, 0], "basicColor": [1, 1, 1, 0.5],
   "sizeOverLifeX": {"keys": [{"time": 0, "value": 2}]}},
  {"type": "MaterialControl", "duration": 3, "isReverse": true, "PropertyNames": ["_TintColor"],
   "lerps": [{"type": "Color", "fromcolor": [0, 0, 0, 1], "tocolor": [1, 1, 1, 1],
              "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}]},
  {"type": "AdjustTrailRendererWidth"}],
  "children": [{"name": "dummy"}]})";

TEST(EffectTemplateFields, EveryNameMakesItsComponentWithItsFields) {
  Engine eng({.resourcesRoot = "resources"});
  ComponentRegistry& registry = eng.scene.registry();
  registerParticleComponents(registry);
  registerEffectComponents(registry);
  MaterialControl::Register(registry);
  ParticleTest::Register(registry);
  TestForward::Register(registry);
  // Capturing starts before the template is parsed and instantiated, so messages from either step
  // are caught.
  LogCapture log;
  Template t(Json::parse(kScene), &eng.resources, "devscene");
  GameObject* go = t.Instantiate(eng.scene);
  ASSERT_NE(go, nullptr);
  // ADD_FAILURE does not stop the test, so every logged message is reported and the field checks
  // still run.
  for (const auto& l : log.lines()) ADD_FAILURE() << l.text;  // every field read cleanly
  GameObject* dummy = go->Find("dummy");

  auto* fan = go->GetComponent<TestForward>();
  ASSERT_NE(fan, nullptr);
  // The document gives only the name "dummy"; it has to resolve to the transform of the child
  // created by the same template, although the child is listed after the components.
  EXPECT_EQ(fan->target.get(), dummy->transform());
  EXPECT_EQ(fan->distance, 5);
  EXPECT_EQ(fan->targetRange, 1);
  auto* tilt = go->GetComponent<ParticleTest>();
  ASSERT_NE(tilt, nullptr);
  EXPECT_EQ(tilt->A.get(), dummy->transform());
  auto* f = go->GetComponent<fog>();
  ASSERT_NE(f, nullptr);
  // The array fills x, y, z, w in order, so the third number, 8, lands in z.
  EXPECT_EQ(f->size.z, 8);
  auto* ct = go->GetComponent<cameratarget>();
  ASSERT_NE(ct, nullptr);
  EXPECT_TRUE(ct->useshake);
  EXPECT_EQ(ct->shakemoving, Vector3(0.5f, 0, 0));
  auto* sh = go->GetComponent<shaker>();
  ASSERT_NE(sh, nullptr);
  // A curve with one key holds that key's value at other times too: the key is at 0, yet 0.3 reads
  // 1.
  EXPECT_EQ(sh->xcurve.Evaluate(0.3f), 1);
  auto* pc = go->GetComponent<ParticleControl>();
  ASSERT_NE(pc, nullptr);
  ASSERT_EQ(pc->Curves.size(), 1u);
  EXPECT_EQ(pc->Curves[0].Evaluate(0), 0.25f);
  auto* lc = go->GetComponent<LightControl>();
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->colorto, Color(1, 0, 0, 1));
  EXPECT_EQ(lc->rangeto, 4);
  auto* cp = go->GetComponent<CustomParticle>();
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->useSizeOverLife);
  EXPECT_EQ(cp->pivot, Vector3(0, 1, 0));
  EXPECT_EQ(cp->basicColor.a, 0.5f);
  EXPECT_EQ(cp->sizeOverLifeX.Evaluate(0.5f), 2);
  // A curve left out of the document must keep its default of 1. Were it replaced by an empty
  // curve, the factor would no longer be neutral.
  EXPECT_EQ(cp->sizeOverLifeY.Evaluate(0.5f), 1);  // absent: the constant default
  auto* mc = go->GetComponent<MaterialControl>();
  ASSERT_NE(mc, nullptr);
  EXPECT_TRUE(mc->isReverse);
  ASSERT_EQ(mc->lerps.size(), 1u);
  // The enum is written as the text "Color" in the document and must be matched to its enumerator.
  EXPECT_EQ(mc->lerps[0].type, lerpdata::lerptype::Color);
  EXPECT_EQ(mc->lerps[0].tocolor, Color(1, 1, 1, 1));
  EXPECT_EQ(mc->PropertyNames, std::vector<std::string>{"_TintColor"});
  EXPECT_NE(go->GetComponent<AdjustTrailRendererWidth>(), nullptr);
}

// One field gets a number where a curve object belongs, the other a bare string where a list
// belongs. Each mistake costs one log line and only that field: both components are still created.
TEST(EffectTemplateFields, AFieldOfTheWrongKindIsLoggedAndTheDefaultStays) {
  Engine eng({.resourcesRoot = "resources"});
  registerEffectComponents(eng.scene.registry());
  LogCapture log;
  Template t(Json::parse(R"({"name": "bad", "components": [
      {"type": "shaker", "xcurve": 3}, {"type": "ParticleControl", "PropertyNames": "_Cutoff"}]})"),
             &eng.resources, "bad");
  GameObject* go = t.Instantiate(eng.scene);
  ASSERT_NE(go, nullptr);
  // Counts all captured lines, so an extra message from elsewhere in the load would fail this too.
  EXPECT_EQ(log.lines().size(), 2u);
  // The default curve here reads 0, unlike the constant 1 of CustomParticle's size curves.
  EXPECT_EQ(go->GetComponent<shaker>()->xcurve.Evaluate(0), 0);
  EXPECT_TRUE(go->GetComponent<ParticleControl>()->PropertyNames.empty());
}

}  // namespace
