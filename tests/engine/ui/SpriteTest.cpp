#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine::ui::test
