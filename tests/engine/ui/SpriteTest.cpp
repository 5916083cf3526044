/*
 * Loads sprite atlases from a picture and a JSON file and checks what survives bad entries. The
 * first test follows a sprite from the atlas through an Image to its mesh, and the second writes a
 * faulty atlas to a temporary folder and loads it from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine::ui::test {
namespace {

TEST_F(UiFixture, AtlasSpritesByNameWithBadRectsLeftOut) {
  LogCapture log;
  auto atlas = eng.resources.load<SpriteAtlas>("ui/test/test_atlas");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->sprites().size(), 2u);
  EXPECT_EQ(log.count("outside the picture"), 1);
  auto red = atlas->find("red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->rect, Rect(0, 0, 8, 8));  // the first of a name wins
  EXPECT_EQ(red->border, Vector4(2, 2, 2, 2));
  // Blue covers the right half of the picture. It is 8 units wide, so the picture is 16 wide and u
  // starts at 8 / 16 = 0.5.
  EXPECT_EQ(atlas->find("blue")->uvRect(), Rect(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(atlas->find("missing"), nullptr);
  // A layout names the atlas and the sprite.
  auto blue = LoadSprite(eng.resources, "ui/test/test_atlas", "blue");
  Image* img = ImageNode("icon", nullptr);
  img->setSprite(blue);
  EXPECT_EQ(img->mainTexture(), std::shared_ptr<Texture>(atlas->texture()));
  EXPECT_EQ(img->mesh().vertices[0].uv, Vector2(0.5f, 0));
  EXPECT_EQ(img->nativeSize(), Vector2(8, 8));
}

// An atlas whose numbers are of the wrong kind loads with defaults instead of throwing.
TEST(SpriteAtlasFile, FieldsOfTheWrongKindFallBackToDefaults) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "ui_bad_atlas";
  fs::create_directories(dir);
  // Overwriting lets the test run again in a temporary folder that still holds the earlier copy.
  fs::copy_file("resources/ui/test/test_atlas.png", dir / "bad_atlas.png",
                fs::copy_options::overwrite_existing);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the atlas is loaded.
  std::ofstream(dir / "bad_atlas.json") << R"({"pixelsPerUnit": "many", "sprites": [
      {"name": "a", "rect": [0, 0, 8, 8], "pivot": "middle", "border": [1, 2]}]})";
  Resources resources(dir);
  LogCapture log;
  auto atlas = resources.load<SpriteAtlas>("bad_atlas");
  ASSERT_NE(atlas, nullptr);
  auto a = atlas->find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->pixelsPerUnit, 100.0f);
  EXPECT_EQ(a->pivot, Vector2(0.5f, 0.5f));
  EXPECT_EQ(a->border, Vector4(0, 0, 0, 0));
  // pixelsPerUnit and pivot are text, and border has two numbers where four are needed.
  EXPECT_EQ(log.count("Sprite atlas"), 3);  // each bad field is named
}

}  // namespace
}  // namespace engine::ui::test
