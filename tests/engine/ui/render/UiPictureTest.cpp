// UI pictures drawn headless on llvmpipe through the renderer, compared with references in
// tests/engine/ui/render/references/. A missing reference, or UPDATE_REFERENCES=1, writes the
// picture there and fails, so every new reference is looked at before it is committed.

#include <gtest/gtest.h>

#include "tests/support/ScreenCheck.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui::test {
namespace {

// Both the window and the UI's screen size come from these two numbers, so layout and pixels
// agree; changing either one puts the stored references out of date.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

GraphicsDevice& Device() {
  // Created on the first call and kept for the whole program, so the tests share one device while
  // each builds its own engine, UI and renderer on it.
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = kWidth, .height = kHeight, .title = "ui pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

::testing::AssertionResult MatchesReference(const std::string& name) {
  // Compares what is on the device's screen now, so a test calls Draw() first.
  return test_support::ScreenMatches(Device().backend(), "tests/engine/ui/render/references", name);
}

// A test makes a camera, hangs a canvas root on it, adds its nodes, calls Draw() once everything
// is set up and then compares the screen by name.
class UiPictures : public ::testing::Test {
 protected:
  UiPictures() : eng({.resourcesRoot = "resources"}), ui(eng.scene), renderer(Device().backend()) {
    // The components are registered before a test can load a layout or add UI nodes.
    registerUiComponents(eng.scene.registry());
    ui.setScreenSize(kWidth, kHeight);
    ui.attachRenderer(renderer);
  }

  // Members die in reverse order, renderer before ui. This body runs before that, so the UI lets
  // go of the renderer while both are still alive.
  ~UiPictures() override { ui.detachRenderer(); }  // the renderer goes first

  // The flag picks the projection: orthographicSize matters when it is true, fieldOfView when it
  // is false. The values are set here rather than left to the defaults, so the references don't
  // move when a default does.
  Camera* MakeCamera(bool orthographic) {
    GameObject* go = eng.scene.CreateObject("UICamera");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = orthographic;
    cam->orthographicSize = 5;
    cam->fieldOfView = 60;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 1000;
    cam->backgroundColor = Color(0.08f, 0.09f, 0.12f, 1);
    return cam;
  }
  GameObject* MakeRoot(Camera* cam) {
    GameObject* root = eng.scene.CreateObject("uiroot");
    // The tests that build their nodes by hand put each one on this same layer.
    root->layer = Layers::UI;
    root->AddComponent<Canvas>()->setWorldCamera(cam);
    return root;
  }
  // The UI batches its canvases in the frame's before-render step; drawn outside a frame,
  // the test does that step itself.
  void Draw() {
    ui.Rebuild();
    renderer.renderFrame(eng.scene.roots());
    Device().Present();
  }

  // The order of these three matters: ui is built from eng.scene and attached to renderer, so eng
  // must be built first and destroyed last.
  Engine eng;
  UiSystem ui;
  Renderer renderer;
};

// One run of the popup test. The keys of texts are the strings the layout asks for, and name ends
// up in both the test's name and its reference's name.
struct Language {
  const char* name;
  HanVariant han;
  std::map<std::string, std::string> texts;
};

// Only the two Chinese entries contain Han characters, so only there does the variant matter.
// Their "Notice" is the same pair of code points in both, so just the variant can make the two
// titles look different.
const Language kLanguages[] = {
    {"english",
     HanVariant::Korean,
     {{"Notice", "Notice"},
      {"Body",
       "The server will be under maintenance soon. Collect your <color=#FFCC00>daily reward</color> "
       "before it starts, then try again."},
      {"Try Again", "Try Again"}}},
    {"korean",
     HanVariant::Korean,
     {{"Notice", "공지"},
      {"Body",
       "곧 서버 점검이 시작됩니다. 시작 전에 <color=#FFCC00>일일 보상</color>을 받은 뒤 다시 시도해 주세요."},
      {"Try Again", "다시 시도"}}},
    {"traditional_chinese",
     HanVariant::TraditionalChinese,
     {{"Notice", "公告"},
      {"Body", "伺服器即將進行維護。請在開始前領取<color=#FFCC00>每日獎勵</color>，然後再試一次。"},
      {"Try Again", "再試一次"}}},
    {"simplified_chinese",
     HanVariant::SimplifiedChinese,
     {{"Notice", "公告"},
      {"Body", "服务器即将进行维护。请在开始前领取<color=#FFCC00>每日奖励</color>，然后再试一次。"},
      {"Try Again", "再试一次"}}},
    {"vietnamese",
     HanVariant::Korean,
     {{"Notice", "Thông báo"},
      {"Body",
       "Máy chủ sắp được bảo trì. Hãy nhận <color=#FFCC00>phần thưởng hằng ngày</color> trước khi bắt "
       "đầu, rồi thử lại."},
      {"Try Again", "Thử lại"}}},
};

class PopupPictures : public UiPictures, public ::testing::WithParamInterface<Language> {};

// The font variant and the text lookup are both set before the layout is loaded, so the popup
// never sees another language's texts or glyph shapes.
TEST_P(PopupPictures, PopupInEveryLanguage) {
  const Language& lang = GetParam();
  ui.fonts().setHanVariant(lang.han);
  // A key without a translation comes back unchanged, so a string missing from the table shows up
  // in the picture as its key. The captured reference is to the suite's parameter, which outlives
  // the drawing.
  ui.localize = [&lang](const std::string& key) {
    auto it = lang.texts.find(key);
    return it == lang.texts.end() ? key : it->second;
  };
  GameObject* root = MakeRoot(MakeCamera(true));
  GameObject* popup =
      loadLayout(eng.resources, eng.scene, "ui/test/popup_notice", root, LayoutPlacement::Stretch);
  ASSERT_NE(popup, nullptr);
  Draw();
  EXPECT_TRUE(MatchesReference("popup_" + std::string(lang.name)));
}

// GoogleTest allows only ASCII letters, digits and underscores in these names, so Language::name
// must keep to them. For "korean" the test ends in /korean and its picture is popup_korean.
INSTANTIATE_TEST_SUITE_P(Languages, PopupPictures, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The upright blue panel is there to compare with the turned orange card: under perspective the
// card's far side shrinks, while the panel keeps its rectangle.
TEST_F(UiPictures, RotatedCardUnderAPerspectiveCamera) {
  GameObject* root = MakeRoot(MakeCamera(false));
  auto place = [&](const char* name, GameObject* parent, Vector2 size) {
    GameObject* go = eng.scene.CreateObject(name, parent);
    go->layer = Layers::UI;
    auto* rt = RectTransform::ensure(go);
    rt->setSizeDelta(size);
    return go;
  };
  GameObject* flat = place("flat", root, {500, 700});
  RectTransform::of(flat)->setAnchoredPosition({-260, 300});
  flat->AddComponent<Image>()->setColor(Color(0.25f, 0.45f, 0.8f));
  GameObject* card = place("card", root, {500, 700});
  RectTransform::of(card)->setAnchoredPosition({200, -200});
  // The card turns about two axes, 15 degrees on x and 40 on y. The label is its child and has no
  // rotation of its own, so its text must lean with the card.
  card->transform()->localRotation = Quaternion::Euler({15, 40, 0});
  card->AddComponent<Image>()->setColor(Color(0.9f, 0.55f, 0.2f));
  GameObject* label = place("Label", card, {440, 200});
  auto* text = label->AddComponent<Label>();
  text->setFontSize(72);
  text->setAlignment(TextAnchor::MiddleCenter);
  // The tag colours just the "42"; the rest takes the label's own white.
  text->setText("Card <color=#1A3A8C>42</color>");
  text->setColor(Color::white());
  Draw();
  EXPECT_TRUE(MatchesReference("rotated_card"));
}

// A chest opening's title: the grade name larger and coloured over the item's name, both
// centred; the tags drawn as nothing.
TEST_F(UiPictures, TitleWithALargerColouredFirstLine) {
  GameObject* root = MakeRoot(MakeCamera(true));
  GameObject* go = eng.scene.CreateObject("Label", root);
  go->layer = Layers::UI;
  RectTransform::ensure(go)->setSizeDelta({500, 300});
  auto* text = go->AddComponent<Label>();
  text->setFontSize(36);
  text->setAlignment(TextAnchor::MiddleCenter);
  // Three sizes in one label: "Epic" at 72, "Iron Sword" at the label's own 36 and "x2" at 24. The
  // size tag sits inside the colour tag, so closing it must restore 36 while the colour's own end
  // tag follows.
  text->setText("<color=#B266FFFF><size=72>Epic</size></color>\nIron Sword <size=24>x2</size>");
  Draw();
  EXPECT_TRUE(MatchesReference("sized_title"));
}

// A lobby list in Korean and Chinese with more distinct glyphs than one atlas page holds
// (pages kept small here so one screen fills them): every glyph drawn from its own page, and
// the second frame draws the same without laying anything out again.
TEST_F(UiPictures, ListWithMoreDistinctGlyphsThanOneAtlasPage) {
  GameObject* root = MakeRoot(MakeCamera(true));
  // Done before any label exists, so every glyph goes into the small pages. At about 14 x 14
  // pixels a 128 x 256 page has room for at most some 167 glyphs, and the list needs 456.
  ui.fonts().atlas().resize(128, 256);  // the glyphs here are about 14 pixels
  std::vector<Label*> rows;
  for (int r = 0; r < 24; ++r) {
    GameObject* go = eng.scene.CreateObject("row" + std::to_string(r), root);
    go->layer = Layers::UI;
    auto* rt = RectTransform::ensure(go);
    rt->setSizeDelta({520, 36});
    // Rows are 36 high and 38 apart, which leaves a gap of 2: row 0 is at 440 and row 23 at -434.
    rt->setAnchoredPosition({0, 440.0f - 38 * r});
    auto* text = go->AddComponent<Label>();
    text->setFontSize(26);
    // Without wrapping, each row stays a single line and can't run into the next.
    text->setWrap(false);
    text->setColor(r % 2 ? Color(1, 0.85f, 0.4f) : Color::white());
    std::string line;
    for (int k = 0; k < 19; ++k) {
      // Numbers the characters 0 to 455 across all rows, so none repeats. The largest values are
      // 0x651B for Han and 0xD32C for Hangul, both still inside their Unicode blocks.
      int i = r * 19 + k;
      char32_t c = r % 2 ? 0x4E00 + 13 * i : 0xAC00 + 23 * i;  // Han on odd rows, Hangul on even
      // UTF-8 by hand, in the three-byte form that covers 0x0800 to 0xFFFF, where all these
      // characters lie. The first one, 0xAC00, becomes EA B0 80.
      line += static_cast<char>(0xE0 | (c >> 12));
      line += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      line += static_cast<char>(0x80 | (c & 0x3F));
    }
    text->setText(line);
    rows.push_back(text);
  }
  eng.runFrame(1.0f / 60);
  Draw();
  // Guards the premise: if everything fitted on one page, the picture could match without a second
  // page ever being drawn from.
  EXPECT_GE(ui.fonts().atlas().pageCount(), 2);
  EXPECT_TRUE(MatchesReference("cjk_atlas_pages"));
  // Read after the first draw, so pages added while the list first appears don't count; only a
  // change during the second frame fails the test.
  uint64_t generation = ui.fonts().generation();
  eng.runFrame(1.0f / 60);
  Draw();
  EXPECT_EQ(ui.fonts().generation(), generation) << "the atlas was not rebuilt";
  EXPECT_TRUE(MatchesReference("cjk_atlas_pages"));
}

TEST_F(UiPictures, ClippedListAndFilledImages) {
  GameObject* root = MakeRoot(MakeCamera(true));
  auto place = [&](const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = eng.scene.CreateObject(name, parent);
    go->layer = Layers::UI;
    auto* rt = RectTransform::ensure(go);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return go;
  };
  // A list of rows in a masked viewport, scrolled so the first and last visible rows are cut.
  GameObject* view = place("Scroll View", root, {0, 350}, {700, 560});
  view->AddComponent<Image>()->setColor(Color(0.18f, 0.2f, 0.26f));
  view->AddComponent<RectMask>();
  GameObject* content = place("Content", view, {0, 0}, {0, 100});
  auto* crt = RectTransform::of(content);
  // Anchored to both top corners with a width delta of 0, the content is as wide as the viewport.
  // The pivot on its top edge makes it grow downwards as rows are added.
  crt->setAnchors({0, 1}, {1, 1});
  crt->setPivot({0.5f, 1});
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  group->spacing = 12;
  group->padding = {20, 20, 20, 20};
  group->childControlHeight = true;
  group->childControlWidth = true;
  group->childForceExpandHeight = false;
  // Replaces the starting height of 100 with what the rows need: 8 rows of 110, 7 gaps of 12 and
  // 20 of padding at either end make 1004. The viewport is 560 high, so 444 are left to scroll.
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  const char* names[] = {"Sword", "검", "長劍", "长剑", "Kiếm", "Shield", "방패", "盾牌"};
  for (int i = 0; i < 8; ++i) {
    GameObject* row = place("row" + std::to_string(i), content, {}, {100, 100});
    // The group controls the row heights, so this 110 wins over the 100 passed to place().
    row->AddComponent<LayoutElement>()->preferredHeight = 110;
    row->AddComponent<Image>()->setColor(i % 2 ? Color(0.32f, 0.36f, 0.48f) : Color(0.4f, 0.3f, 0.45f));
    GameObject* text = place("Label", row, {}, {0, 0});
    // The label stretches with its row, inset by 30 on the left and right, so it follows whatever
    // width the group gives the row.
    RectTransform::of(text)->setAnchors({0, 0}, {1, 1});
    RectTransform::of(text)->setOffsets({30, 0}, {-30, 0});
    auto* l = text->AddComponent<Label>();
    l->setFontSize(52);
    l->setAlignment(TextAnchor::MiddleLeft);
    l->setText(std::string(names[i]) + "  <color=#FFD34D>+" + std::to_string(i + 1) + "</color>");
  }
  auto* sv = view->AddComponent<ScrollRect>();
  sv->content = content;
  sv->horizontal = false;
  // A normalized position is a share of the scrollable height, which is known only once the fitter
  // has sized the content. The layout therefore has to run before the position is set.
  ui.updateLayout();
  sv->setVerticalNormalizedPosition(0.6f);
  // A sliced frame and two fills below it.
  auto frame = LoadSprite(eng.resources, "ui/test/test_atlas", "red");
  ASSERT_NE(frame, nullptr);
  auto* sliced = place("frame", root, {-250, -350}, {300, 300})->AddComponent<Image>();
  sliced->setSprite(frame);
  sliced->setType(ImageType::Sliced);
  // Leaves the middle of the frame undrawn, so the background must show through it.
  sliced->fillCenter = false;
  auto* radial = place("cooldown", root, {130, -350}, {260, 260})->AddComponent<Image>();
  radial->setColor(Color(0.3f, 0.8f, 0.5f));
  radial->setType(ImageType::Filled);
  radial->setFillMethod(FillMethod::Radial360);
  radial->setFillOrigin(2);
  // 0.65 of a full turn is a sector of 234 degrees.
  radial->setFillAmount(0.65f);
  auto* bar = place("gauge", root, {0, -620}, {800, 60})->AddComponent<Image>();
  bar->setColor(Color(0.95f, 0.6f, 0.2f));
  // No fill method is set here, so this image also covers the default one.
  bar->setType(ImageType::Filled);
  bar->setFillAmount(0.4f);
  Draw();
  EXPECT_TRUE(MatchesReference("clipped_list_and_fills"));
}

// A disc, opaque inside and see-through outside: a mask of that shape.
std::shared_ptr<Texture2D> Disc(int size) {
  auto t = std::make_shared<Texture2D>(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measures from pixel centres, which keeps the disc symmetric: at size 256 the offsets run
      // from -127.5 to 127.5 against a radius of 128. Outside pixels are white with zero alpha, so
      // filtering at the rim doesn't pull in a dark colour.
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      t->SetPixel(x, y, dx * dx + dy * dy <= r * r ? Color::white() : Color(1, 1, 1, 0));
    }
  t->Apply();
  return t;
}

std::shared_ptr<Texture2D> Checker(int size, int cell) {
  auto t = std::make_shared<Texture2D>(size, size);
  // Point filtering keeps the cell edges sharp when the small texture is drawn much larger. The
  // colour follows the parity of the cell indices: with cells of 8, pixel (0, 0) is blue, (8, 0)
  // yellow and (8, 8) blue again.
  t->filterMode = FilterMode::Point;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->SetPixel(x, y, (x / cell + y / cell) % 2 ? Color(0.95f, 0.8f, 0.2f) : Color(0.2f, 0.5f, 0.9f));
  t->Apply();
  return t;
}

TEST_F(UiPictures, RoundAndNestedMasksByTheirGraphics) {
  GameObject* root = MakeRoot(MakeCamera(true));
  auto place = [&](const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = eng.scene.CreateObject(name, parent);
    go->layer = Layers::UI;
    auto* rt = RectTransform::ensure(go);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return go;
  };
  std::shared_ptr<Texture2D> disc = Disc(256), checker = Checker(64, 8);
  // Top: a hidden round mask over a larger, turned checker: a round checker.
  GameObject* portrait = place("portrait", root, {0, 420}, {600, 600});
  portrait->AddComponent<RawImage>()->setTexture(disc);
  // The disc still shapes the mask but isn't drawn itself, so no white may show.
  portrait->AddComponent<Mask>()->showMaskGraphic = false;
  // Even when turned, a 900 square reaches at least 450 from its centre. That is beyond the disc's
  // radius of 300, so the checker fills the whole circle.
  GameObject* photo = place("photo", portrait, {0, 0}, {900, 900});
  photo->transform()->localRotation = Quaternion::Euler({0, 0, 20});
  photo->AddComponent<RawImage>()->setTexture(checker);
  // A later sibling across the disc's edge is drawn whole: the mask is over.
  place("badge", root, {300, 200}, {240, 120})->AddComponent<Image>()->setColor(Color(0.85f, 0.2f, 0.3f));
  // Bottom: a shown green disc mask holding a turned square mask holding a large orange
  // image: orange only where the square and the disc overlap, the disc's green elsewhere.
  GameObject* outer = place("outer", root, {0, -450}, {600, 600});
  auto* ring = outer->AddComponent<RawImage>();
  ring->setTexture(disc);
  ring->setColor(Color(0.3f, 0.75f, 0.4f));
  outer->AddComponent<Mask>();
  // Turned by 45 degrees, the square's corners lie about 297 from its centre at x = 150. The right
  // one reaches about 447, outside the disc's radius of 300, so a nested mask that forgot its
  // outer one would show at once.
  GameObject* inner = place("inner", outer, {150, 0}, {420, 420});
  inner->transform()->localRotation = Quaternion::Euler({0, 0, 45});
  inner->AddComponent<Image>()->setColor(Color(0.1f, 0.15f, 0.3f));
  inner->AddComponent<Mask>();
  // Large enough to cover the inner mask completely, so the edges seen are the masks' own. At an
  // alpha of 0.7 the inner square's dark blue tints the orange.
  place("fill", inner, {0, 0}, {1000, 1000})
      ->AddComponent<Image>()
      ->setColor(Color(0.95f, 0.55f, 0.15f, 0.7f));
  Draw();
  EXPECT_TRUE(MatchesReference("round_and_nested_masks"));
}

}  // namespace
}  // namespace engine::ui::test
