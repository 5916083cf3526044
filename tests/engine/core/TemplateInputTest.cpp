// Templates come from files the game does not control: every field of the wrong type, and
// every name outside its set, is one log line naming the file and the field, and the rest
// of the document still loads.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

using namespace engine;

namespace {

// The current values are passed as fallbacks when reading, so a field that is missing or faulty
// leaves speed at 1 and mode at Loop.
struct Dial : Component {
  float speed = 1;
  enum class Mode { Loop, Once } mode = Mode::Loop;
  void readFields(const FieldReader& f) override {
    speed = f.number("speed", speed);
    mode = f.choice("mode", {{"Loop", Mode::Loop}, {"Once", Mode::Once}}, mode);
  }
};

// Reads a field by hand the way a careless reader would: get<> throws on a wrong type.
struct Careless : Component {
  int count = 0;
  // The exception leaves readFields, so it is up to the template code that calls it to catch it.
  void readFields(const FieldReader& f) override { count = f.json().at("count").get<int>(); }
};

// One row of the table: what labels the case in a failure message, document is merged into a node
// of a larger tree, and item is the kind of log line expected.
struct BadInputCase {
  const char* what;
  const char* document;
  LogItem item;
  const char* field;  // appears quoted in the log line
};

// Each document holds one fault; a sibling node after it shows that loading went on.
const BadInputCase kBadInput[] = {
    {"name not a string", R"({"name": 5})", LogItem::TemplateBadField, "name"},
    {"name of a child not a string", R"({"children": [{"name": ["a"]}]})", LogItem::TemplateBadField, "name"},
    {"component type not a string", R"({"components": [{"type": 3}]})", LogItem::TemplateBadField, "type"},
    {"component not an object", R"({"components": [7]})", LogItem::TemplateBadField, "components"},
    {"components not a list", R"({"components": {"type": "Dial"}})", LogItem::TemplateBadField, "components"},
    {"children not a list", R"({"children": "kids"})", LogItem::TemplateBadField, "children"},
    {"child not an object", R"({"children": [1]})", LogItem::TemplateBadField, "children"},
    {"active as a word", R"({"active": "yes"})", LogItem::TemplateBadField, "active"},
    {"layer with a fraction", R"({"layer": 7.5})", LogItem::TemplateBadField, "layer"},
    {"layer past the last", R"({"layer": 40})", LogItem::TemplateBadField, "layer"},
    {"layer below the first", R"({"layer": -1})", LogItem::TemplateBadField, "layer"},
    {"layer by an unknown name", R"({"layer": "Backdrop"})", LogItem::TemplateUnknownName, "layer"},
    {"transform not an object", R"({"transform": [1, 2, 3]})", LogItem::TemplateBadField, "transform"},
    {"position as a word", R"({"transform": {"position": "up"}})", LogItem::TemplateBadField, "position"},
    {"enabled as a word", R"({"components": [{"type": "Dial", "enabled": "no"}]})", LogItem::TemplateBadField,
     "enabled"},
    {"component field of the wrong type", R"({"components": [{"type": "Dial", "speed": "fast"}]})",
     LogItem::TemplateBadField, "speed"},
    {"component enum by an unknown name", R"({"components": [{"type": "Dial", "mode": "Twice"}]})",
     LogItem::TemplateUnknownName, "mode"},
    {"component enum not a string", R"({"components": [{"type": "Dial", "mode": 1}]})",
     LogItem::TemplateBadField, "mode"},
};

// Builds a fresh engine and tree for each row, puts the fault into the first child and
// instantiates. It then checks the single log line and the untouched second child.
TEST(TemplateInput, EachBadFieldIsOneLineNamingFileAndFieldAndLoadingGoesOn) {
  for (const BadInputCase& c : kBadInput) {
    SCOPED_TRACE(c.what);
    Engine eng;
    eng.scene.registry().add<Dial>("Dial");
    // The fault sits in the first child; the second child is sound and must still arrive.
    Json doc = Json::parse(R"({"name": "root", "children": [{"name": "faulty"}, {"name": "after", "layer": 5,
        "components": [{"type": "Dial", "speed": 4, "mode": "Once"}]}]})");
    // Merges key by key: {"name": 5} replaces the name "faulty", while {"layer": 40} leaves the
    // name and adds a layer.
    doc["children"][0].update(Json::parse(c.document));
    // The last argument is the source name that the log line has to quote; no Resources are
    // needed, as the document is already parsed.
    Template t(doc, nullptr, "ui/test/broken");
    // Starts after the Template is built, so the line counted below must come from Instantiate.
    LogCapture log;
    GameObject* root = nullptr;
    ASSERT_NO_THROW(root = t.Instantiate(eng.scene));
    ASSERT_NE(root, nullptr);
    std::vector<LogLine> lines = log.lines();
    // Exactly one line: none would mean the fault was swallowed, and two that it was reported
    // twice or upset something else. The message checks for an empty list first, since back()
    // needs an element.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back().text);
    const LogLine& line = lines[0];
    EXPECT_EQ(line.item, c.item) << line.text;
    EXPECT_NE(line.text.find("ui/test/broken"), std::string::npos) << line.text;
    // Searches for the name with its quotes, so that "name" is not matched by a longer word that
    // merely contains it.
    EXPECT_NE(line.text.find(std::string("\"") + c.field + "\""), std::string::npos) << line.text;
    GameObject* after = root->Find("after");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->layer, 5);
    ASSERT_NE(after->GetComponent<Dial>(), nullptr);
    // The values 4 and Once differ from Dial's defaults of 1 and Loop, so they can only match if
    // this node's fields were really read.
    EXPECT_EQ(after->GetComponent<Dial>()->speed, 4);
    EXPECT_EQ(after->GetComponent<Dial>()->mode, Dial::Mode::Once);
  }
}

// Puts many faults into one node to show that they do not hide each other and that each field
// falls back on its own.
TEST(TemplateInput, AFaultyFieldLeavesItsDefault) {
  Engine eng;
  eng.scene.registry().add<Dial>("Dial");
  Template t(Json::parse(R"({"name": 5, "active": "no", "layer": 7.5, "transform": {"position": [1, "b", 3]},
      "components": [{"type": "Dial", "enabled": "off", "speed": "fast", "mode": "Twice"}]})"),
             nullptr);
  LogCapture log;
  GameObject* g = t.Instantiate(eng.scene);
  // The six are name, active, layer, position, enabled and speed. The mode "Twice" is a string but
  // not a known choice, so it counts as an unknown name instead.
  EXPECT_EQ(log.count(LogItem::TemplateBadField), 6);
  EXPECT_EQ(log.count(LogItem::TemplateUnknownName), 1);
  // Without a usable name the node is called "GameObject", and instantiating adds the suffix as
  // usual.
  EXPECT_EQ(g->name(), "GameObject(Clone)");
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(g->layer, 0);
  // One bad element rejects the whole vector: the result is zero, not (1, 0, 3).
  EXPECT_EQ(g->transform()->localPosition, Vector3::zero());
  Dial* d = g->GetComponent<Dial>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->enabled());
  EXPECT_EQ(d->speed, 1);
  EXPECT_EQ(d->mode, Dial::Mode::Loop);
}

// The word "many" makes get<int>() throw inside Careless. Instantiate must turn that into one
// TemplateBadField line and carry on with the Dial listed after it.
TEST(TemplateInput, AReaderThatThrowsIsOneLineAndTheTreeIsStillMade) {
  Engine eng;
  eng.scene.registry().add<Careless>("Careless");
  eng.scene.registry().add<Dial>("Dial");
  Template t(Json::parse(R"({"name": "n", "components": [{"type": "Careless", "count": "many"},
      {"type": "Dial", "speed": 3}]})"),
             nullptr, "fx/broken");
  LogCapture log;
  GameObject* g = nullptr;
  ASSERT_NO_THROW(g = t.Instantiate(eng.scene));
  std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].item, LogItem::TemplateBadField);
  EXPECT_NE(lines[0].text.find("fx/broken"), std::string::npos);
  EXPECT_EQ(g->GetComponent<Dial>()->speed, 3);
}

// Uses a template from the resources folder, where the path given to load becomes the source name
// without the test passing it.
TEST(TemplateInput, ALoadedTemplateNamesItsResourcePathInTheLogLine) {
  Engine eng({.resourcesRoot = "resources"});
  auto t = eng.resources.load<Template>("ui/test/popup_notice");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->source(), "ui/test/popup_notice");
  LogCapture log;
  GameObject* g = t->Instantiate(eng.scene);  // its UI components are not registered here
  ASSERT_NE(g, nullptr);
  // Depends on popup_notice listing at least one component that a bare engine does not know;
  // registering the UI components here would take away the line being looked for.
  ASSERT_TRUE(log.has(LogItem::TemplateUnknownComponent));
  EXPECT_TRUE(log.contains("ui/test/popup_notice"));
}

}  // namespace
