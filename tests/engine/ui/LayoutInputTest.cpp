// Layout fields that name a value from a fixed set: a known name reaches the component, an
// unknown one or one of the wrong type is one log line naming the file and the field, and the
// component keeps its default.
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace engine::ui::test {
namespace {

// One row of the table below. Both enum values are held as int so that fields of unrelated enum
// types fit in one array.
struct NamedField {
  const char* type;
  const char* field;
  const char* known;                     // a name other than the default
  std::function<int(GameObject*)> read;  // the component's value, as its enum's number
  int defaultValue;
  int knownValue;
};

// Builds the reader for a public data member: C and E are deduced from the argument, so
// value(&Slider::direction) looks up the Slider on the node and casts its direction to int. The
// node must carry that component, since the result is dereferenced at once. Fields reached through
// a getter use a lambda in the table instead.
template <class C, class E>
std::function<int(GameObject*)> value(E C::*member) {
  return [member](GameObject* g) { return static_cast<int>(g->GetComponent<C>()->*member); };
}

// knownValue must differ from defaultValue in each row, or a field that was ignored would still
// pass. The default is not 0 everywhere: ScrollRect starts at 1, so a bad name that fell back to
// enum value 0 would fail there.
const NamedField kNamedFields[] = {
    {"Canvas", "renderMode", "WorldSpace", value(&Canvas::renderMode), 0, 1},
    {"Image", "imageType", "Sliced", [](GameObject* g) { return int(g->GetComponent<Image>()->type()); }, 0,
     1},
    {"Image", "fillMethod", "Radial360",
     [](GameObject* g) { return int(g->GetComponent<Image>()->fillMethod()); }, 0, 2},
    {"Label", "alignment", "LowerRight",
     [](GameObject* g) { return int(g->GetComponent<Label>()->alignment()); }, int(TextAnchor::UpperLeft),
     int(TextAnchor::LowerRight)},
    {"Slider", "direction", "TopToBottom", value(&Slider::direction), 0, 3},
    {"Scrollbar", "direction", "BottomToTop", value(&Scrollbar::direction), 0, 2},
    {"ScrollRect", "movementType", "Clamped", value(&ScrollRect::movementType), 1, 2},
    {"VerticalLayoutGroup", "childAlignment", "MiddleCenter", value(&VerticalLayoutGroup::childAlignment), 0,
     4},
    {"GridLayoutGroup", "startAxis", "Vertical", value(&GridLayoutGroup::startAxis), 0, 1},
    {"GridLayoutGroup", "constraint", "FixedRowCount", value(&GridLayoutGroup::constraint), 0, 2},
    {"ContentSizeFitter", "horizontalFit", "PreferredSize", value(&ContentSizeFitter::horizontalFit), 0, 2},
    {"ContentSizeFitter", "verticalFit", "MinSize", value(&ContentSizeFitter::verticalFit), 0, 1},
};

class LayoutInput : public UiFixture {
 protected:
  // Instantiates a one-node template holding a RectTransform and the component under test, with
  // just the one field set.
  GameObject* Load(const NamedField& c, const Json& fieldValue, LogCapture& log) {
    Json component = {{"type", c.type}, {c.field, fieldValue}};
    Json doc = {{"name", "node"}, {"components", Json::array({{{"type", "RectTransform"}}, component})}};
    Template t(doc, &eng.resources, "ui/test/named_fields");
    // Cleared after the template is built and before it is instantiated, so the caller counts only
    // the lines of this instantiation and none from an earlier Load through the same log.
    log.clear();
    return t.Instantiate(eng.scene, root);
  }
};

// Each row is loaded four times into a new object: once with the known name, which proves that the
// reader sees a change, then with three bad values. A default found after a bad value therefore
// can't be left over from the good load.
TEST_F(LayoutInput, KnownNamesArriveAndUnknownOnesAreLoggedAndKeepTheDefault) {
  for (const NamedField& c : kNamedFields) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    LogCapture log;
    GameObject* g = Load(c, c.known, log);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(c.read(g), c.knownValue);

    struct Bad {
      Json value;
      LogItem item;
    };
    // An unknown name and a number are logged as different items. The known name with a space
    // added counts as unknown, so names must match whole, without trimming.
    for (const Bad& bad :
         {Bad{"NoSuchValue", LogItem::TemplateUnknownName}, Bad{Json(7.5), LogItem::TemplateBadField},
          Bad{std::string(c.known) + " ", LogItem::TemplateUnknownName}}) {
      SCOPED_TRACE(bad.value.dump());
      g = Load(c, bad.value, log);
      std::vector<LogLine> lines = log.lines();
      // Must stop here on a mismatch, because lines[0] is read next.
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].item, bad.item);
      EXPECT_NE(lines[0].text.find("ui/test/named_fields"), std::string::npos) << lines[0].text;
      EXPECT_NE(lines[0].text.find(std::string("\"") + c.field + "\""), std::string::npos) << lines[0].text;
      EXPECT_EQ(c.read(g), c.defaultValue);
    }
  }
}

// Four fields have the wrong type: sizeDelta, text, fontSize and wrap. Each gives one line, and
// counting by item and by path shows that all four lines name the file.
TEST_F(LayoutInput, WrongTypedWidgetFieldsAreLoggedAndKeepTheirDefaults) {
  Template t(Json::parse(R"({"name": "n", "components": [{"type": "RectTransform", "sizeDelta": "wide"},
      {"type": "Label", "text": 5, "fontSize": "big", "wrap": "yes"}]})"),
             &eng.resources, "ui/test/label_fields");
  LogCapture log;
  GameObject* g = t.Instantiate(eng.scene, root);
  EXPECT_EQ(log.count(LogItem::TemplateBadField), 4);
  EXPECT_EQ(log.count("ui/test/label_fields"), 4);
  Label* label = g->GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  // A Label that no template has touched supplies the expected defaults, so the test need not
  // repeat them as numbers.
  Label fresh;
  EXPECT_EQ(label->text(), fresh.text());
  EXPECT_EQ(label->fontSize(), fresh.fontSize());
  EXPECT_EQ(RectTransform::of(g)->sizeDelta(), Vector2(100, 100));
}

// A value that is no list leaves the options empty, while a bad entry inside a list costs only
// itself and the rest keep their order. Both cases log a single line.
TEST_F(LayoutInput, DropdownOptionsThatAreNotTextAreLoggedAndLeftOut) {
  struct Case {
    const char* what;
    const char* options;
    std::vector<std::string> kept;
  } cases[] = {
      {"not a list", R"("Easy")", {}},
      {"one entry not text", R"(["Easy", 2, "Hard"])", {"Easy", "Hard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The options are pasted in as JSON source, so a case has to be valid JSON by itself: the
    // quotes around "Easy" belong to the value.
    Template t(Json::parse(std::string(R"({"name": "n", "components": [{"type": "RectTransform"},
        {"type": "Dropdown", "options": )") +
                           c.options + "}]}"),
               &eng.resources, "ui/test/dropdown_fields");
    LogCapture log;
    GameObject* g = t.Instantiate(eng.scene, root);
    Dropdown* d = g->GetComponent<Dropdown>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(log.count(LogItem::TemplateBadField), 1);
    EXPECT_EQ(log.count("ui/test/dropdown_fields field \"options\""), 1);
    EXPECT_EQ(d->options(), c.kept);
  }
}

}  // namespace
}  // namespace engine::ui::test
